// The one place that sees every component family: each family's factory slice, registered with the registry's
// lookup. A new family adds its slice here; a new component only touches its own family's slice.
#include "factory/ComponentFamilies.h"

#include "components/code/CodeCreators.h"
#include "components/data/DataCreators.h"
#include "components/gui/GuiCreators.h"
#include "components/host/HostCreators.h"
#include "components/stream/StreamCreators.h"
#include "engine/DeviceCreators.h"
#include "engine/VoiceCreators.h"
#include "model/modules/ModuleCreators.h"
#include "model/wireless/WirelessCreators.h"
#include "registry/ComponentFactoryTable.h"

namespace korvane {

void RegisterComponentFamilies()
{
    static const ComponentFactorySlice slices[] = {
        ModuleCreators(),
        WirelessCreators(),
        StreamCreators(),
        VoiceCreators(),
        DeviceCreators(),
        DataCreators(),
        HostCreators(),
        CodeCreators(),
        GuiCreators(),
    };
    RegisterComponentFactorySlices(slices);
}

} // namespace korvane
