#include "platform/EditorSettings.h"

#include "platform/FolderFunctions.h"
#include "platform/RegistryKey.h"
#include "platform/SettingsStore.h"

#include <cstdlib>

namespace korvane {

namespace {

constexpr const char* kSettingsKey = "Software\\Velmora\\Korvane";

std::string g_fallbackInstallFolder;

// The install folder's value without a word when it is missing.
std::string QuietInstallFolder()
{
    CRegistryKey key;
    key.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!key.SetKey(kInstallKey, false, true))
        return {};
    return key.ReadString(kInstallFolderValue, {});
}

} // namespace

EditorSettings::EditorSettings()
{
    const char* home = std::getenv("HOME");
    m_pluginsFolder = std::string(home && *home ? home : "") + "/.vst";
    if (const std::string install = QuietInstallFolder(); !install.empty())
        m_exeFolder = install + "\\Executables";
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
    m_linksOnTop = readInt("Links on top", m_linksOnTop ? 1 : 0) != 0;
    m_memoryOverSpeed = readInt("Memory over speed", m_memoryOverSpeed ? 1 : 0) != 0;
    m_fileCompression = readInt("File Compression", m_fileCompression ? 1 : 0) != 0;
    m_launchExeOnCompletion = readInt("Launch Exe on Completion", m_launchExeOnCompletion ? 1 : 0) != 0;
    m_pluginsFolder = key.ReadString("Plugins Folder", m_pluginsFolder);
    m_exeFolder = key.ReadString("Exe Folder", m_exeFolder);
    m_lastPluginName = key.ReadString("Last Plugin Name", m_lastPluginName);
    m_lastExeName = key.ReadString("Last Exe Name", m_lastExeName);
    m_lastPluginsId = key.ReadString("Last Plugins ID", m_lastPluginsId);
    m_lastVendorName = key.ReadString("Last Vendor Name", m_lastVendorName);
    m_lastPluginVersion = readInt("Last Plugin Version", m_lastPluginVersion);
    m_lastExeVersion = readInt("Last Exe Version", m_lastExeVersion);
}

void EditorSettings::SaveExportSettings() const
{
    SettingsStore::CreateKey(HKEY_CURRENT_USER, kSettingsKey);
    const auto text = [](const char* name, const std::string& value) {
        SettingsStore::SetValue(HKEY_CURRENT_USER, kSettingsKey, name, SettingsValue::String(value));
    };
    const auto number = [](const char* name, std::int32_t value) {
        SettingsStore::SetValue(HKEY_CURRENT_USER, kSettingsKey, name,
                                SettingsValue::Dword(static_cast<std::uint32_t>(value)));
    };
    text("Plugins Folder", m_pluginsFolder);
    text("Exe Folder", m_exeFolder);
    text("Last Plugin Name", m_lastPluginName);
    text("Last Exe Name", m_lastExeName);
    text("Last Plugins ID", m_lastPluginsId);
    text("Last Vendor Name", m_lastVendorName);
    number("Last Plugin Version", m_lastPluginVersion);
    number("Last Exe Version", m_lastExeVersion);
    number("Save SSE with plugin", m_saveSseWithPlugin ? 1 : 0);
    number("Launch Exe on Completion", m_launchExeOnCompletion ? 1 : 0);
}

std::string GetEditorInstallFolder()
{
    if (std::string folder = QuietInstallFolder(); !folder.empty())
        return folder;
    if (!g_fallbackInstallFolder.empty())
        return g_fallbackInstallFolder;
    return GetInstallFolder();
}

void SetFallbackInstallFolder(const std::string& folder)
{
    g_fallbackInstallFolder = folder;
}

EditorSettings& GetEditorSettings()
{
    static EditorSettings settings;
    return settings;
}

} // namespace korvane
