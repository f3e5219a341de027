/*
 * Creates the settings object on the first call, handing it PluginMode at that moment; later calls
 * return the same object.
 */
#include "platform/EditorSettings.h"
#include "runtime/PluginMode.h"

namespace korvane {

EditorSettings& GetEditorSettings()
{
    static EditorSettings settings(PluginMode);
    return settings;
}

} // namespace korvane
