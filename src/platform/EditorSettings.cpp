#include "platform/EditorSettings.h"

#include "platform/RegistryKey.h"

namespace korvane {

namespace {
constexpr const char* kSettingsKey = "Software\\Velmora\\Korvane";
} // namespace

EditorSettings::EditorSettings()
{
    Load();
}

void EditorSettings::Load()
{
    CRegistryKey key;
    key.SetRootKey(HKEY_CURRENT_USER);
    if (!key.SetKey(kSettingsKey, false, false))
        return;
    const auto readInt = [&key](const char* name, std::int32_t value) {
        return static_cast<std::int32_t>(key.ReadDword(name, static_cast<std::uint32_t>(value)));
    };
    m_defaultZoom = static_cast<float>(key.ReadDouble("Default Zoom", m_defaultZoom));
    m_linkCurvature = static_cast<float>(key.ReadDouble("Link Curvature", m_linkCurvature));
    m_navigatorUpdates = readInt("Navigator Updates", m_navigatorUpdates);
    m_internal = readInt("Internal", m_internal);
    // A 4-byte value of which the low 16 bits are kept.
    m_pcKeyboardMidiChannel = static_cast<std::int16_t>(readInt("PC Kekbd MIDI Channel", m_pcKeyboardMidiChannel));
    m_autoCloseProperties = readInt("Auto close properties", m_autoCloseProperties ? 1 : 0) != 0;
    m_compileAsYouType = readInt("Compile as you type", m_compileAsYouType ? 1 : 0) != 0;
    m_saveSseWithPlugin = readInt("Save SSE with plugin", m_saveSseWithPlugin ? 1 : 0) != 0;
    m_advancedMode = readInt("Advanced Mode", m_advancedMode ? 1 : 0) != 0;
    m_pluginsFolder = key.ReadString("Plugins Folder", m_pluginsFolder);
    m_memoryOverSpeed = readInt("Memory over speed", m_memoryOverSpeed ? 1 : 0) != 0;
}

EditorSettings& GetEditorSettings()
{
    static EditorSettings settings;
    return settings;
}

} // namespace korvane
