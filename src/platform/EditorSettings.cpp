/*
 * Loads the editor's settings from the current user's registry key and writes the export-related
 * ones back. Construction first puts computed defaults in place, then Load lays the stored values
 * over them by walking a table that pairs each stored name with a member pointer, so a value that
 * is missing leaves its default standing. SaveExportSettings does not use that table but spells
 * its names out again, so a name changed in one place must be changed in the other too.
 */
#include "platform/EditorSettings.h"

#include "platform/FolderFunctions.h"
#include "platform/RegistryKey.h"
#include "platform/SettingsStore.h"
#include "platform/ViewZoom.h"

#include <cstdlib>
#include <iterator>
#include <pwd.h>
#include <type_traits>
#include <unistd.h>
#include <variant>

namespace korvane {

namespace {

// Loading and SaveExportSettings both use this path under HKEY_CURRENT_USER; the install folder is
// looked up under a different key.
constexpr const char* kSettingsKey = "Software\\Velmora\\Korvane";

// The install folder's value without a word when it is missing.
std::string QuietInstallFolder()
{
    CRegistryKey key;
    // The install folder is a machine-wide value, unlike the settings, which belong to the user.
    key.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!key.SetKey(kInstallKey, false, true))
        return {};
    // A missing value gives the same empty text as a missing key, and the constructor takes either
    // as no install folder.
    return key.ReadString(kInstallFolderValue, {});
}

// The user's home folder: $HOME, else the password database's entry; empty when neither names one.
std::string HomeFolder()
{
    // A HOME that is set but empty counts as not set.
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    // The entry lives in storage that the C library reuses; returning a std::string copies the
    // folder out of it.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir)
        return entry->pw_dir;
    return {};
}

// The folder where VST hosts on this system look for plug-ins; never the file-system root.
std::string DefaultPluginsFolder()
{
    const std::string home = HomeFolder();
    // With a home of "/home/user" this gives "/home/user/.vst". Without a home, or with "/" as
    // home, it is the relative ".vst".
    return home.empty() || home == "/" ? std::string(".vst") : home + "/.vst";
}

// One setting: its stored name and the field it fills; the field's type gives the form it is read in.
using SettingField = std::variant<std::int32_t EditorSettings::*, bool EditorSettings::*, float EditorSettings::*,
                                  std::int16_t EditorSettings::*, std::string EditorSettings::*>;
// The member pointer's own type selects the variant's alternative, so a row needs no separate type
// tag, and a field of a type outside the variant does not compile.
struct SettingRow {
    const char* name;
    SettingField field;
};

// The settings in the order they are read.
const SettingRow kSettingRows[] = {
    {"Toolbox Width", &EditorSettings::m_toolboxWidth},
    {"Toolbox Prev Width", &EditorSettings::m_toolboxPrevWidth},
    {"Navigator Width", &EditorSettings::m_navigatorWidth},
    {"Navigator Prev Width", &EditorSettings::m_navigatorPrevWidth},
    {"Order by Group", &EditorSettings::m_orderByGroup},
    {"Show Modules", &EditorSettings::m_showModules},
    {"Show Primitives", &EditorSettings::m_showPrimitives},
    {"Advanced Mode", &EditorSettings::m_advancedMode},
    {"Drag Select Enclose", &EditorSettings::m_dragSelectEnclose},
    {"Right-click Out of Module", &EditorSettings::m_rightClickOutOfModule},
    {"Enable Auto Recovery", &EditorSettings::m_enableAutoRecovery},
    {"Recovery Save Frequency", &EditorSettings::m_recoverySaveFrequency},
    {"Enable Auto Link", &EditorSettings::m_enableAutoLink},
    {"Auto Complete", &EditorSettings::m_autoComplete},
    {"Complete Delay", &EditorSettings::m_completeDelay},
    {"Default Zoom", &EditorSettings::m_defaultZoom},
    {"Auto Link Proximity", &EditorSettings::m_autoLinkProximity},
    {"Plugins Folder", &EditorSettings::m_pluginsFolder},
    {"Output Device", &EditorSettings::m_outputDevice},
    {"Link Curvature", &EditorSettings::m_linkCurvature},
    {"Navigator Updates", &EditorSettings::m_navigatorUpdates},
    {"Show Beta Components", &EditorSettings::m_showBetaComponents},
    {"Show Measurements in Pixels", &EditorSettings::m_showMeasurementsInPixels},
    {"Last Plugin Name", &EditorSettings::m_lastPluginName},
    {"Last Plugins ID", &EditorSettings::m_lastPluginsId},
    {"Startup Option", &EditorSettings::m_startupOption},
    {"Pgup Out of Module", &EditorSettings::m_pgupOutOfModule},
    {"PC Kekbd MIDI Channel", &EditorSettings::m_pcKeyboardMidiChannel},
    {"MRU List Size", &EditorSettings::m_mruListSize},
    {"Compile as you type", &EditorSettings::m_compileAsYouType},
    {"Animate modules", &EditorSettings::m_animateModules},
    {"Auto close properties", &EditorSettings::m_autoCloseProperties},
    {"Module animation speed", &EditorSettings::m_moduleAnimationSpeed},
    {"Links on top", &EditorSettings::m_linksOnTop},
    {"Last Vendor Name", &EditorSettings::m_lastVendorName},
    {"Last Plugin Version", &EditorSettings::m_lastPluginVersion},
    {"File Compression", &EditorSettings::m_fileCompression},
    {"Internal", &EditorSettings::m_internal},
    {"Memory over speed", &EditorSettings::m_memoryOverSpeed},
    {"Show Module Statistics", &EditorSettings::m_showModuleStatistics},
    {"Exe Folder", &EditorSettings::m_exeFolder},
    {"Last Exe Name", &EditorSettings::m_lastExeName},
    {"Last Exe Version", &EditorSettings::m_lastExeVersion},
    {"Launch Exe on Completion", &EditorSettings::m_launchExeOnCompletion},
    {"Save SSE with schematic", &EditorSettings::m_saveSseWithSchematic},
    {"Save SSE with plugin", &EditorSettings::m_saveSseWithPlugin},
    {"Recovery Count", &EditorSettings::m_recoveryCount},
};
// Adding or removing a row means changing this number too, so that a row lost by accident stops
// the build.
static_assert(std::size(kSettingRows) == 47);

// Opens the settings key for reading; false when it is missing.
bool OpenSettingsKey(CRegistryKey& key)
{
    key.SetRootKey(HKEY_CURRENT_USER);
    return key.SetKey(kSettingsKey, false, true) != 0;
}

// Reads one value into its field in the field's form; a value that cannot be read leaves the field as it is.
void ReadSetting(EditorSettings& settings, const SettingRow& row)
{
    // The key is opened afresh for each row, so every row stands alone: if the key cannot be
    // opened, just that field keeps its value.
    CRegistryKey key;
    if (!OpenSettingsKey(key))
        return;
    // The lambda is compiled once for each field type. The branches must be if constexpr, because
    // the string branch, for one, would not compile for a number.
    std::visit(
        [&](auto field) {
            using Type = std::remove_reference_t<decltype(settings.*field)>;
            Type& target = settings.*field;
            if constexpr (std::is_same_v<Type, std::string>) {
                // The field's present value goes in as the fallback, which is how a missing value
                // leaves it unchanged.
                target = key.ReadString(row.name, target);
            } else if constexpr (std::is_same_v<Type, float>) {
                // Floats are stored as 8-byte doubles and narrowed here. The local has no value
                // until ReadFixed succeeds, so it is used only then.
                double value;
                if (key.ReadFixed(row.name, &value, sizeof value))
                    target = static_cast<float>(value);
            } else if constexpr (std::is_same_v<Type, bool>) {
                // Any non-zero number reads as true; the fallback of 1 or 0 turns back into the
                // field's present value.
                target = key.ReadDword(row.name, target ? 1 : 0) != 0;
            } else {
                // 4-byte values; a 16-bit field keeps the low 16 bits.
                const auto stored = static_cast<std::uint32_t>(static_cast<std::int32_t>(target));
                target = static_cast<Type>(key.ReadDword(row.name, stored));
            }
        },
        row.field);
}

} // namespace

// The default plug-ins folder is set before Load runs, so a stored "Plugins Folder" replaces it.
EditorSettings::EditorSettings(bool pluginMode) : m_pluginsFolder(DefaultPluginsFolder())
{
    // In plug-in mode the install folder is not looked up, and m_exeFolder keeps its initial value
    // unless Load finds a stored one.
    if (!pluginMode) {
        if (const std::string install = QuietInstallFolder(); !install.empty())
            m_exeFolder = install + "/Executables";
    }
    // Must come last: run earlier, its stored "Exe Folder" would be overwritten by the computed
    // default.
    Load();
}

void EditorSettings::Load()
{
    CRegistryKey key;
    // Without the key nothing below runs, so the placement flag and the zoom also stay as they
    // were.
    if (!OpenSettingsKey(key))
        return;
    // The placement has its own reader, as a structure fits none of the table's field types; the
    // flag records whether it was read.
    m_windowPlacementRead = LoadWindowPlacement(m_windowPlacement) ? 1 : 0;
    for (const SettingRow& row : kSettingRows)
        ReadSetting(*this, row);
    // New views start at the default zoom and panel items are nudged by fractions of it: it is kept as a view keeps
    // any zoom (NaN, 0 or a negative one is 1.0, a huge one 1000).
    m_defaultZoom = KeptViewZoom(m_defaultZoom);
}

// Answers whether the placement was read. It opens the key itself, so it can be called without an
// EditorSettings object.
bool LoadWindowPlacement(WINDOWPLACEMENT& placement)
{
    CRegistryKey key;
    key.SetRootKey(HKEY_CURRENT_USER);
    const bool exists = key.SetKey(kSettingsKey, false, true) != 0;
    // Only when the first attempt fails is the key asked for again with both flags reversed; when
    // that fails too, there is nothing to read.
    if (!exists && !key.SetKey(kSettingsKey, true, false))
        return false;
    // The value is exchanged as the structure's raw bytes, so a change to the layout of
    // WINDOWPLACEMENT changes what a stored value means.
    return key.ReadFixed("Window Position", &placement, sizeof placement);
}

// Returns the text of the first failure, or an empty one when no write reported any. A failure
// does not stop the later writes, so some values can be stored while others are not.
std::string EditorSettings::SaveExportSettings(bool withFolders) const
{
    std::string why;
    const auto write = [&why](const char* name, const SettingsValue& value) {
        std::string failure;
        // Only an empty text is filled: if the second and the fifth write fail, the caller gets
        // the second one's reason.
        if (!SettingsStore::SetValue(HKEY_CURRENT_USER, kSettingsKey, name, value, &failure) && why.empty())
            why = failure;
    };
    const auto text = [&write](const char* name, const std::string& value) {
        write(name, SettingsValue::String(value));
    };
    const auto number = [&write](const char* name, std::int32_t value) {
        // A negative number is stored as its 32-bit pattern, -1 as 0xFFFFFFFF, which ReadSetting
        // turns back into -1.
        write(name, SettingsValue::Dword(static_cast<std::uint32_t>(value)));
    };
    // Without this flag the stored folders are not touched, even if the fields have changed since
    // loading.
    if (withFolders) {
        text("Plugins Folder", m_pluginsFolder);
        text("Exe Folder", m_exeFolder);
    }
    text("Last Plugin Name", m_lastPluginName);
    text("Last Exe Name", m_lastExeName);
    text("Last Plugins ID", m_lastPluginsId);
    text("Last Vendor Name", m_lastVendorName);
    number("Last Plugin Version", m_lastPluginVersion);
    number("Last Exe Version", m_lastExeVersion);
    // Switches are stored as 1 or 0, the number form in which ReadSetting expects a bool.
    number("Save SSE with plugin", m_saveSseWithPlugin ? 1 : 0);
    number("Launch Exe on Completion", m_launchExeOnCompletion ? 1 : 0);
    return why;
}

} // namespace korvane
