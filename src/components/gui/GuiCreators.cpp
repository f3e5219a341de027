#include "components/gui/GuiCreators.h"

#include "components/gui/AreaComponents.h"
#include "components/gui/CInstFloatArrayDraw.h"
#include "components/gui/CInstModuleGui.h"
#include "components/gui/CInstSystemFonts.h"
#include "components/gui/CInstText.h"
#include "components/gui/ColourMatrixComponents.h"
#include "components/gui/DrawingTools.h"
#include "components/gui/GradientComponents.h"
#include "components/gui/GraphComponents.h"
#include "components/gui/MouseComponents.h"
#include "components/gui/ShapeComponents.h"

namespace korvane {

namespace {

constexpr ComponentCreatorEntry kCreators[] = {
    {16, CreateComponent<CInstModuleGui>},
    {53, CreateComponent<CInstFilledRoundRectangle>},
    {54, CreateComponent<CInstFloatToArea>},
    {55, CreateComponent<CInstMouseDrag>},
    {62, CreateComponent<CInstLine>},
    {65, CreateComponent<CInstMouseArea>},
    {89, CreateComponent<CInstMouseLDown>},
    {96, CreateComponent<CInstText>},
    {98, CreateComponent<CInstRoundRectangle>},
    {102, CreateComponent<CInstMouseDragA>},
    {109, CreateComponent<CInstArc>},
    {129, CreateComponent<CInstAreaSampleHold>},
    {130, CreateComponent<CInstAreaToFloat>},
    {133, CreateComponent<CInstAreaUnion>},
    {146, CreateComponent<CInstGuiObject>},
    {163, CreateComponent<CInstGraphLines>},
    {209, CreateComponent<CInstMouseRDown>},
    {213, CreateComponent<CInstMouseLUp>},
    {214, CreateComponent<CInstPen>},
    {215, CreateComponent<CInstFont>},
    {216, CreateComponent<CInstStringFormat>},
    {218, CreateComponent<CInstFilledRectangle>},
    {219, CreateComponent<CInstRectangle>},
    {220, CreateComponent<CInstFilledEllipse>},
    {221, CreateComponent<CInstEllipse>},
    {222, CreateComponent<CInstMouseMove>},
    {225, CreateComponent<CInstMouseOver>},
    {230, CreateComponent<CInstGraphLinesCL>},
    {241, CreateComponent<CInstPALines>},
    {242, CreateComponent<CInstGraphToPointArray>},
    {333, CreateComponent<CInstMouseRUp>},
    {334, CreateComponent<CInstMouseLDblClick>},
    {335, CreateComponent<CInstMouseRDblClick>},
    {370, CreateComponent<CInstDrawCustom>},
    {373, CreateComponent<CInstColourMatrix>},
    {374, CreateComponent<CInstColourMatrixSet>},
    {400, CreateComponent<CInstModulePropertiesGui>},
    {426, CreateComponent<CInstMouseCapture>},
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
    return kCreators;
}

} // namespace korvane
