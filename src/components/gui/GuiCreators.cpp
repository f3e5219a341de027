#include "components/gui/GuiCreators.h"

#include "components/gui/AreaComponents.h"
#include "components/gui/CInstCustomDialog.h"
#include "components/gui/CInstDHtmlDialog.h"
#include "components/gui/CInstEnvelope.h"
#include "components/gui/CInstFileDialog.h"
#include "components/gui/CInstModuleGui.h"
#include "components/gui/CInstPolyDisplay.h"
#include "components/gui/CInstShowCursor.h"
#include "components/gui/CInstTooltipHelp.h"
#include "components/gui/KeyComponents.h"
#include "components/gui/MouseComponents.h"
#include "components/gui/SignalDisplays.h"

namespace korvane {

namespace {

constexpr ComponentCreatorEntry kCreators[] = {
    {16, CreateComponent<CInstModuleGui>},
    {21, CreateComponent<CInstPolyDisplay>},
    {26, CreateComponent<CInstFFTDisplay>},
    {48, CreateComponent<CInstFFTDisplayLog>},
    {49, CreateComponent<CInstEnvelope>},
    {51, CreateComponent<CInstWaveDisplay>},
    {54, CreateComponent<CInstFloatToArea>},
    {55, CreateComponent<CInstMouseDrag>},
    {65, CreateComponent<CInstMouseArea>},
    {89, CreateComponent<CInstMouseLDown>},
    {102, CreateComponent<CInstMouseDragA>},
    {103, CreateComponent<CInstFileDialog>},
    {129, CreateComponent<CInstAreaSampleHold>},
    {130, CreateComponent<CInstAreaToFloat>},
    {133, CreateComponent<CInstAreaUnion>},
    {146, CreateComponent<CInstGuiObject>},
    {170, CreateComponent<CInstTooltipHelp>},
    {209, CreateComponent<CInstMouseRDown>},
    {210, CreateComponent<CInstKeyDown>},
    {211, CreateComponent<CInstKeyUp>},
    {213, CreateComponent<CInstMouseLUp>},
    {222, CreateComponent<CInstMouseMove>},
    {225, CreateComponent<CInstMouseOver>},
    {253, CreateComponent<CInstIsKeyPressed>},
    {285, CreateComponent<CInstCustomDialog>},
    {329, CreateComponent<CInstShowCursor>},
    {333, CreateComponent<CInstMouseRUp>},
    {334, CreateComponent<CInstMouseLDblClick>},
    {335, CreateComponent<CInstMouseRDblClick>},
    {370, CreateComponent<CInstDrawCustom>},
    {371, CreateComponent<CInstDHtmlDialog>},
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
