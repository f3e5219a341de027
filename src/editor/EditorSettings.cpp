/*
 * Keeps one shared settings object, which callers can change through the reference.
 */
#include "editor/EditorSettings.h"

namespace korvane {

EditorSettings& GetEditorSettings()
{
    static EditorSettings settings;
    return settings;
}

} // namespace korvane
