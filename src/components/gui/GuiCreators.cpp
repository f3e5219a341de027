#include "components/gui/GuiCreators.h"

#include "components/gui/AreaComponents.h"
#include "components/gui/CInstModuleGui.h"
#include "components/gui/MouseComponents.h"

namespace korvane {

namespace {

constexpr ComponentCreatorEntry kCreators[] = {
    {16, CreateComponent<CInstModuleGui>},
    {54, CreateComponent<CInstFloatToArea>},
    {55, CreateComponent<CInstMouseDrag>},
    {65, CreateComponent<CInstMouseArea>},
    {89, CreateComponent<CInstMouseLDown>},
    {102, CreateComponent<CInstMouseDragA>},
    {129, CreateComponent<CInstAreaSampleHold>},
    {130, CreateComponent<CInstAreaToFloat>},
    {133, CreateComponent<CInstAreaUnion>},
    {146, CreateComponent<CInstGuiObject>},
    {209, CreateComponent<CInstMouseRDown>},
    {213, CreateComponent<CInstMouseLUp>},
    {222, CreateComponent<CInstMouseMove>},
    {225, CreateComponent<CInstMouseOver>},
    {333, CreateComponent<CInstMouseRUp>},
    {334, CreateComponent<CInstMouseLDblClick>},
    {335, CreateComponent<CInstMouseRDblClick>},
    {370, CreateComponent<CInstDrawCustom>},
    {400, CreateComponent<CInstModulePropertiesGui>},
    {426, CreateComponent<CInstMouseCapture>},
    {442, CreateComponent<CInstMouseMoveBlocker>},
};

} // namespace

ComponentFactorySlice GuiCreators()
{
    return kCreators;
}

} // namespace korvane
