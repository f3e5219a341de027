/*
 * Holds the table that ties the type numbers of the GUI components to the functions that create
 * them, and hands it out as one slice. Each entry pairs a number with an instantiation of
 * CreateComponent for one class, so the code that builds a component can start from the number
 * alone and needs no header of this family. The instantiations are the reason for the long include
 * list: a template that constructs a class needs its full definition. The table is a compile-time
 * constant, so there is no state to set up and no order of calls to keep.
 */
#include "components/gui/GuiCreators.h"

#include "components/gui/AreaComponents.h"
#include "components/gui/CInstColour.h"
#include "components/gui/CInstColourDialog.h"
#include "components/gui/CInstCustomDialog.h"
#include "components/gui/CInstDHtmlDialog.h"
#include "components/gui/CInstEditControl.h"
#include "components/gui/CInstEnvelope.h"
#include "components/gui/CInstFileDialog.h"
#include "components/gui/CInstFloatArrayDraw.h"
#include "components/gui/CInstModuleGui.h"
#include "components/gui/CInstPolyDisplay.h"
#include "components/gui/CInstShowCursor.h"
#include "components/gui/CInstSystemFonts.h"
#include "components/gui/CInstText.h"
#include "components/gui/CInstTextData.h"
#include "components/gui/CInstTooltipHelp.h"
#include "components/gui/ColourComponents.h"
#include "components/gui/ColourMatrixComponents.h"
#include "components/gui/DragAccumulators.h"
#include "components/gui/DrawingTools.h"
#include "components/gui/GradientComponents.h"
#include "components/gui/GraphComponents.h"
#include "components/gui/KeyComponents.h"
#include "components/gui/MouseComponents.h"
#include "components/gui/PixelComponents.h"
#include "components/gui/RedrawComponents.h"
#include "components/gui/ShapeComponents.h"
#include "components/gui/SignalDisplays.h"
#include "components/gui/SubModulePanels.h"
#include "components/gui/ViewQueries.h"
#include "components/gui/ViewTransforms.h"
#include "components/gui/ViewUtilities.h"

namespace korvane {

namespace {

// The numbers rise strictly from 16 to 618, so a new entry goes at its place in that order and a
// duplicate shows up beside its twin. Gaps are normal: 211 is followed by 213, and 212 has no
// creator here. A number is bound to its class, not to its position, so 163 makes CInstGraphLines
// and 230 makes CInstGraphLinesCL however many rows are added between them. Shared bases such as
// CInstKeyBase and CInstMouseButton have no row, because their constructors take further
// arguments; the classes derived from them, such as CInstKeyDown, supply those arguments and have
// rows.
constexpr ComponentCreatorEntry kCreators[] = {
    {16, CreateComponent<CInstModuleGui>},
    {21, CreateComponent<CInstPolyDisplay>},
    {26, CreateComponent<CInstFFTDisplay>},
    {48, CreateComponent<CInstFFTDisplayLog>},
    {49, CreateComponent<CInstEnvelope>},
    {51, CreateComponent<CInstWaveDisplay>},
    {53, CreateComponent<CInstFilledRoundRectangle>},
    {54, CreateComponent<CInstFloatToArea>},
    {55, CreateComponent<CInstMouseDrag>},
    {62, CreateComponent<CInstLine>},
    {64, CreateComponent<CInstIntToColour>},
    {65, CreateComponent<CInstMouseArea>},
    {84, CreateComponent<CInstTranslate>},
    {89, CreateComponent<CInstMouseLDown>},
    {96, CreateComponent<CInstText>},
    {98, CreateComponent<CInstRoundRectangle>},
    {102, CreateComponent<CInstMouseDragA>},
    {103, CreateComponent<CInstFileDialog>},
    {107, CreateComponent<CInstRotate>},
    {108, CreateComponent<CInstYDragAccumulate>},
    {109, CreateComponent<CInstArc>},
    {110, CreateComponent<CInstXDragAccumulate>},
    {111, CreateComponent<CInstXYDragAccumulate>},
    {116, CreateComponent<CInstDrawLoop>},
    {129, CreateComponent<CInstAreaSampleHold>},
    {130, CreateComponent<CInstAreaToFloat>},
    {131, CreateComponent<CInstRedrawArea>},
    {132, CreateComponent<CInstRedraw>},
    {133, CreateComponent<CInstAreaUnion>},
    {146, CreateComponent<CInstGuiObject>},
    {162, CreateComponent<CInstScale>},
    {163, CreateComponent<CInstGraphLines>},
    {170, CreateComponent<CInstTooltipHelp>},
    {171, CreateComponent<CInstColourDialog>},
    {187, CreateComponent<CInstToChildMGuis>},
    {188, CreateComponent<CInstToParentMGui>},
    {193, CreateComponent<CInstEditControl>},
    {209, CreateComponent<CInstMouseRDown>},
    {210, CreateComponent<CInstKeyDown>},
    {211, CreateComponent<CInstKeyUp>},
    {213, CreateComponent<CInstMouseLUp>},
    {214, CreateComponent<CInstPen>},
    {215, CreateComponent<CInstFont>},
    {216, CreateComponent<CInstStringFormat>},
    {218, CreateComponent<CInstFilledRectangle>},
    {219, CreateComponent<CInstRectangle>},
    {220, CreateComponent<CInstFilledEllipse>},
    {221, CreateComponent<CInstEllipse>},
    {222, CreateComponent<CInstMouseMove>},
    {223, CreateComponent<CInstColourToInt>},
    {224, CreateComponent<CInstSmooth>},
    {225, CreateComponent<CInstMouseOver>},
    {230, CreateComponent<CInstGraphLinesCL>},
    {236, CreateComponent<CInstTextData>},
    {241, CreateComponent<CInstPALines>},
    {242, CreateComponent<CInstGraphToPointArray>},
    {253, CreateComponent<CInstIsKeyPressed>},
    {285, CreateComponent<CInstCustomDialog>},
    {329, CreateComponent<CInstShowCursor>},
    {333, CreateComponent<CInstMouseRUp>},
    {334, CreateComponent<CInstMouseLDblClick>},
    {335, CreateComponent<CInstMouseRDblClick>},
    {370, CreateComponent<CInstDrawCustom>},
    {371, CreateComponent<CInstDHtmlDialog>},
    {373, CreateComponent<CInstColourMatrix>},
    {374, CreateComponent<CInstColourMatrixSet>},
    {375, CreateComponent<CInstGetPixel>},
    {376, CreateComponent<CInstSetPixel>},
    {400, CreateComponent<CInstModulePropertiesGui>},
    {403, CreateComponent<CInstColour>},
    {404, CreateComponent<CInstColourSwitch>},
    {405, CreateComponent<CInstDeveloper>},
    {420, CreateComponent<CInstViewArea>},
    {421, CreateComponent<CInstViewSize>},
    {422, CreateComponent<CInstGridToPixelFloat>},
    {423, CreateComponent<CInstGridToPixelArea>},
    {424, CreateComponent<CInstPixelToGridFloat>},
    {425, CreateComponent<CInstPixelToGridArea>},
    {426, CreateComponent<CInstMouseCapture>},
    {428, CreateComponent<CInstClip>},
    {442, CreateComponent<CInstMouseMoveBlocker>},
    {443, CreateComponent<CInstSystemFonts>},
    {446, CreateComponent<CInstLinearGradient>},
    {447, CreateComponent<CInstRadialGradient>},
    {613, CreateComponent<CInstFloatArrayDraw>},
    {618, CreateComponent<CInstGraphDots>},
};

} // namespace

ComponentFactorySlice GuiCreators()
{
    // The return relies on the array converting to the slice, with no count written out that a new
    // row would have to update. The array lives for the whole run of the program, so a slice that
    // refers to its rows stays valid after the return; being constant-initialised, it can be read
    // even while static objects elsewhere are still being constructed.
    return kCreators;
}

} // namespace korvane
