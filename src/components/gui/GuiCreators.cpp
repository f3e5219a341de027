#include "components/gui/GuiCreators.h"

#include "components/gui/AreaComponents.h"
#include "components/gui/CInstModuleGui.h"
#include "components/gui/DragAccumulators.h"
#include "components/gui/MouseComponents.h"
#include "components/gui/RedrawComponents.h"
#include "components/gui/SubModulePanels.h"
#include "components/gui/ViewQueries.h"
#include "components/gui/ViewTransforms.h"
#include "components/gui/ViewUtilities.h"

namespace korvane {

namespace {

constexpr ComponentCreatorEntry kCreators[] = {
    {16, CreateComponent<CInstModuleGui>},
    {54, CreateComponent<CInstFloatToArea>},
    {55, CreateComponent<CInstMouseDrag>},
    {65, CreateComponent<CInstMouseArea>},
    {84, CreateComponent<CInstTranslate>},
    {89, CreateComponent<CInstMouseLDown>},
    {102, CreateComponent<CInstMouseDragA>},
    {107, CreateComponent<CInstRotate>},
    {108, CreateComponent<CInstYDragAccumulate>},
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
    {187, CreateComponent<CInstToChildMGuis>},
    {188, CreateComponent<CInstToParentMGui>},
    {209, CreateComponent<CInstMouseRDown>},
    {213, CreateComponent<CInstMouseLUp>},
    {222, CreateComponent<CInstMouseMove>},
    {224, CreateComponent<CInstSmooth>},
    {225, CreateComponent<CInstMouseOver>},
    {333, CreateComponent<CInstMouseRUp>},
    {334, CreateComponent<CInstMouseLDblClick>},
    {335, CreateComponent<CInstMouseRDblClick>},
    {370, CreateComponent<CInstDrawCustom>},
    {400, CreateComponent<CInstModulePropertiesGui>},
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
};

} // namespace

ComponentFactorySlice GuiCreators()
{
    return kCreators;
}

} // namespace korvane
