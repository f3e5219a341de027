/*
 * Checks how EditorSettings fills itself from the settings store when it is constructed. A test
 * takes a ScopedSettingsFolder first, stores raw values under one key, then constructs an
 * EditorSettings and compares its members with the stored values or the built-in defaults.
 * Construction is the moment of reading, so values have to be stored before it, and a changed
 * value needs a new object. The later tests cover values of odd type or length, the window
 * position, the read-only store file, and the defaults that depend on the install folder or on
 * HOME.
 */
#include "platform/EditorSettings.h"
#include "platform/FolderFunctions.h"
#include "platform/SettingsStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace korvane;
using korvane::test::ScopedSettingsFolder;

namespace {

// The one key under HKEY_CURRENT_USER that Store writes to and the tests ask about.
const std::string kKey = "Software\\Velmora\\Korvane";

// The ASSERT ends only this helper when storing fails; the calling test is marked as failed but
// runs on.
void Store(const std::string& name, const SettingsValue& value)
{
    ASSERT_TRUE(SettingsStore::SetValue(HKEY_CURRENT_USER, kKey, name, value));
}

// The eight bytes of a double, low byte first, as the zoom and curvature are stored. For example
// 1.0 has the bits 0x3FF0000000000000 and gives six zero bytes, then F0 3F.
std::vector<std::uint8_t> DoubleBytes(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 8; ++i)
        bytes.push_back(std::uint8_t(bits >> (8 * i)));
    return bytes;
}

// Every value against the built-in default, written out from the settings table.
void ExpectDefaults(const EditorSettings& s, const std::string& pluginsFolder, const std::string& exeFolder)
{
    EXPECT_EQ(s.m_windowPlacementRead, 0);
    // The whole structure is compared with a zeroed one, so that a placement that was not read is
    // known to hold nothing in any field.
    const WINDOWPLACEMENT zero{};
    EXPECT_EQ(std::memcmp(&s.m_windowPlacement, &zero, sizeof zero), 0);
    EXPECT_EQ(s.m_toolboxWidth, 285);
    EXPECT_EQ(s.m_toolboxPrevWidth, -1);
    EXPECT_EQ(s.m_navigatorWidth, 170);
    EXPECT_EQ(s.m_navigatorPrevWidth, -1);
    EXPECT_TRUE(s.m_orderByGroup);
    EXPECT_TRUE(s.m_showModules);
    EXPECT_TRUE(s.m_showPrimitives);
    EXPECT_TRUE(s.m_advancedMode);
    EXPECT_TRUE(s.m_dragSelectEnclose);
    EXPECT_FALSE(s.m_rightClickOutOfModule);
    EXPECT_FALSE(s.m_enableAutoRecovery);
    EXPECT_EQ(s.m_recoverySaveFrequency, 5);
    EXPECT_TRUE(s.m_enableAutoLink);
    EXPECT_TRUE(s.m_autoComplete);
    EXPECT_EQ(s.m_completeDelay, 350);
    EXPECT_EQ(s.m_defaultZoom, 8.0f);
    EXPECT_EQ(s.m_autoLinkProximity, 8);
    // The two folder defaults depend on the environment and the install key, so the caller passes
    // what it expects.
    EXPECT_EQ(s.m_pluginsFolder, pluginsFolder);
    EXPECT_EQ(s.m_outputDevice, 0);
    EXPECT_EQ(s.m_linkCurvature, 0.5f);
    EXPECT_EQ(s.m_navigatorUpdates, 2);
    EXPECT_FALSE(s.m_showBetaComponents);
    EXPECT_TRUE(s.m_showMeasurementsInPixels);
    EXPECT_EQ(s.m_lastPluginName, "");
    EXPECT_EQ(s.m_lastPluginsId, "");
    EXPECT_EQ(s.m_startupOption, 0);
    EXPECT_EQ(s.m_pgupOutOfModule, 0);
    EXPECT_EQ(s.m_pcKeyboardMidiChannel, 1);
    EXPECT_EQ(s.m_mruListSize, 4);
    EXPECT_TRUE(s.m_compileAsYouType);
    EXPECT_TRUE(s.m_animateModules);
    EXPECT_TRUE(s.m_autoCloseProperties);
    EXPECT_EQ(s.m_moduleAnimationSpeed, 3);
    EXPECT_FALSE(s.m_linksOnTop);
    EXPECT_EQ(s.m_lastVendorName, "Korvane");
    EXPECT_EQ(s.m_lastPluginVersion, 1);
    EXPECT_TRUE(s.m_fileCompression);
    EXPECT_EQ(s.m_internal, 0);
    EXPECT_FALSE(s.m_memoryOverSpeed);
    EXPECT_FALSE(s.m_showModuleStatistics);
    EXPECT_EQ(s.m_exeFolder, exeFolder);
    EXPECT_EQ(s.m_lastExeName, "");
    EXPECT_EQ(s.m_lastExeVersion, 1);
    EXPECT_TRUE(s.m_launchExeOnCompletion);
    EXPECT_FALSE(s.m_saveSseWithSchematic);
    EXPECT_TRUE(s.m_saveSseWithPlugin);
    EXPECT_EQ(s.m_recoveryCount, 0);
}

// The expected default plugins folder. HOME is looked up at each call, so the result follows the
// value in force at that moment, and the variable must be set, because a std::string cannot be
// made from a null pointer.
std::string HomeVst()
{
    return std::string(std::getenv("HOME")) + "/.vst";
}

// Sets an environment variable for the lifetime of the object.
class ScopedEnvironment {
public:
    // A null value removes the variable for the object's lifetime. Only the pointer to the name is
    // kept, so the name has to outlive the object, as a literal does.
    ScopedEnvironment(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied before the change below, because the pointer from getenv may no
        // longer be valid after setenv or unsetenv.
        if (const char* previous = std::getenv(name))
            m_previous = previous;
        // Kept apart from the text, since a variable that is set but empty and one that is not set
        // both leave m_previous empty.
        m_had = std::getenv(name) != nullptr;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        // Puts back the exact former state: a variable that did not exist is removed again, not
        // set to "".
        if (m_had)
            ::setenv(m_name, m_previous.c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::string m_previous;
    bool m_had = false;
};

} // namespace

TEST(EditorSettingsTest, WithoutTheKeyEveryValueKeepsItsDefault)
{
    ScopedSettingsFolder folder;
    const EditorSettings settings;
    ExpectDefaults(settings, HomeVst(), "");
    EXPECT_FALSE(SettingsStore::KeyExists(HKEY_CURRENT_USER, kKey)); // reading made no key
}

TEST(EditorSettingsTest, AnEmptyKeyKeepsTheDefaultsToo)
{
    ScopedSettingsFolder folder;
    // The key exists here but holds no values, so each value has to fall back by itself and not
    // only because the key is missing.
    ASSERT_TRUE(SettingsStore::CreateKey(HKEY_CURRENT_USER, kKey));
    ExpectDefaults(EditorSettings(), HomeVst(), "");
}

TEST(EditorSettingsTest, EveryValueIsReadInItsForm)
{
    ScopedSettingsFolder folder;
    // One stored value with a predicate that tells whether it reached its member. The stored
    // values differ from the defaults, so a value that is not read fails its row; the MIDI channel
    // is the exception, as 65537 reads as 1, its default, and has its own test below.
    struct Row {
        const char* name;
        SettingsValue value;
        std::function<bool(const EditorSettings&)> read;
    };
    // Signed numbers are stored by their 32 bits: -5 goes in as 0xFFFFFFFB, and "Recovery Count"
    // has to read back as -5.
    const auto dword = [](std::int32_t v) { return SettingsValue::Dword(static_cast<std::uint32_t>(v)); };
    // The names are the literal keys in the store, odd spellings included; "correcting" one here
    // would store a value that is never looked up. The 7 for "Right-click Out of Module" shows
    // that a flag is true for numbers other than 1.
    const std::vector<Row> rows = {
        {"Toolbox Width", dword(300), [](auto& s) { return s.m_toolboxWidth == 300; }},
        {"Toolbox Prev Width", dword(12), [](auto& s) { return s.m_toolboxPrevWidth == 12; }},
        {"Navigator Width", dword(99), [](auto& s) { return s.m_navigatorWidth == 99; }},
        {"Navigator Prev Width", dword(98), [](auto& s) { return s.m_navigatorPrevWidth == 98; }},
        {"Order by Group", dword(0), [](auto& s) { return !s.m_orderByGroup; }},
        {"Show Modules", dword(0), [](auto& s) { return !s.m_showModules; }},
        {"Show Primitives", dword(0), [](auto& s) { return !s.m_showPrimitives; }},
        {"Advanced Mode", dword(0), [](auto& s) { return !s.m_advancedMode; }},
        {"Drag Select Enclose", dword(0), [](auto& s) { return !s.m_dragSelectEnclose; }},
        {"Right-click Out of Module", dword(7), [](auto& s) { return s.m_rightClickOutOfModule; }},
        {"Enable Auto Recovery", dword(1), [](auto& s) { return s.m_enableAutoRecovery; }},
        {"Recovery Save Frequency", dword(15), [](auto& s) { return s.m_recoverySaveFrequency == 15; }},
        {"Enable Auto Link", dword(0), [](auto& s) { return !s.m_enableAutoLink; }},
        {"Auto Complete", dword(0), [](auto& s) { return !s.m_autoComplete; }},
        {"Complete Delay", dword(500), [](auto& s) { return s.m_completeDelay == 500; }},
        {"Default Zoom", SettingsValue::Binary(DoubleBytes(12.25)), [](auto& s) { return s.m_defaultZoom == 12.25f; }},
        {"Auto Link Proximity", dword(20), [](auto& s) { return s.m_autoLinkProximity == 20; }},
        {"Plugins Folder", SettingsValue::String("C:\\Program Files\\Steinberg\\VstPlugins"),
         [](auto& s) { return s.m_pluginsFolder == "C:\\Program Files\\Steinberg\\VstPlugins"; }},
        {"Output Device", dword(3), [](auto& s) { return s.m_outputDevice == 3; }},
        {"Link Curvature", SettingsValue::Binary(DoubleBytes(0.1)), [](auto& s) { return s.m_linkCurvature == 0.1f; }},
        {"Navigator Updates", dword(0), [](auto& s) { return s.m_navigatorUpdates == 0; }},
        {"Show Beta Components", dword(1), [](auto& s) { return s.m_showBetaComponents; }},
        {"Show Measurements in Pixels", dword(0), [](auto& s) { return !s.m_showMeasurementsInPixels; }},
        {"Last Plugin Name", SettingsValue::String("Chorus"), [](auto& s) { return s.m_lastPluginName == "Chorus"; }},
        {"Last Plugins ID", SettingsValue::String("Chrs"), [](auto& s) { return s.m_lastPluginsId == "Chrs"; }},
        {"Startup Option", dword(2), [](auto& s) { return s.m_startupOption == 2; }},
        {"Pgup Out of Module", dword(1), [](auto& s) { return s.m_pgupOutOfModule == 1; }},
        {"PC Kekbd MIDI Channel", dword(65537), [](auto& s) { return s.m_pcKeyboardMidiChannel == 1; }},
        {"MRU List Size", dword(9), [](auto& s) { return s.m_mruListSize == 9; }},
        {"Compile as you type", dword(0), [](auto& s) { return !s.m_compileAsYouType; }},
        {"Animate modules", dword(0), [](auto& s) { return !s.m_animateModules; }},
        {"Auto close properties", dword(0), [](auto& s) { return !s.m_autoCloseProperties; }},
        {"Module animation speed", dword(6), [](auto& s) { return s.m_moduleAnimationSpeed == 6; }},
        {"Links on top", dword(1), [](auto& s) { return s.m_linksOnTop; }},
        {"Last Vendor Name", SettingsValue::String("Acme", REG_EXPAND_SZ),
         [](auto& s) { return s.m_lastVendorName == "Acme"; }},
        {"Last Plugin Version", dword(1200), [](auto& s) { return s.m_lastPluginVersion == 1200; }},
        {"File Compression", dword(0), [](auto& s) { return !s.m_fileCompression; }},
        {"Internal", dword(5827), [](auto& s) { return s.m_internal == EditorSettings::kInternalModeCode; }},
        {"Memory over speed", dword(1), [](auto& s) { return s.m_memoryOverSpeed; }},
        {"Show Module Statistics", dword(1), [](auto& s) { return s.m_showModuleStatistics; }},
        {"Exe Folder", SettingsValue::String("D:\\Apps"), [](auto& s) { return s.m_exeFolder == "D:\\Apps"; }},
        {"Last Exe Name", SettingsValue::String("Player"), [](auto& s) { return s.m_lastExeName == "Player"; }},
        {"Last Exe Version", dword(3), [](auto& s) { return s.m_lastExeVersion == 3; }},
        {"Launch Exe on Completion", dword(0), [](auto& s) { return !s.m_launchExeOnCompletion; }},
        {"Save SSE with schematic", dword(1), [](auto& s) { return s.m_saveSseWithSchematic; }},
        {"Save SSE with plugin", dword(0), [](auto& s) { return !s.m_saveSseWithPlugin; }},
        {"Recovery Count", dword(-5), [](auto& s) { return s.m_recoveryCount == -5; }},
    };
    // Guards the table against losing a row unnoticed. "Window Position" is not among the 47, as
    // it has its own test.
    ASSERT_EQ(rows.size(), 47u);
    for (const Row& row : rows)
        Store(row.name, row.value);
    // One object is read after all values are stored, so a name wired to the wrong member shows up
    // as a failing row.
    const EditorSettings settings;
    for (const Row& row : rows)
        EXPECT_TRUE(row.read(settings)) << row.name;
}

// "Default Zoom" is kept as a view keeps any zoom: NaN, zero and a negative one read as 1.0, a huge one and infinity
// as 1000 (before, NaN gave every new module a NaN zoom and zero divided the Ctrl+arrow nudge by zero).
TEST(EditorSettingsTest, TheDefaultZoomIsReadAsAViewKeepsAnyZoom)
{
    ScopedSettingsFolder folder;
    const double inf = std::numeric_limits<double>::infinity();
    // The limits are 1 and 1000: 0.5 is raised to 1.0 and 1e30 lowered to 1000, while 999.5 lies
    // between them and passes unchanged. It is exact as a float, so plain equality works. Infinity
    // follows its sign, so -inf ends at the lower limit.
    const std::pair<double, float> cases[] = {{std::numeric_limits<double>::quiet_NaN(), 1.0f},
                                              {0.0, 1.0f},
                                              {-3.0, 1.0f},
                                              {0.5, 1.0f},
                                              {1.0, 1.0f},
                                              {999.5, 999.5f},
                                              {1e30, 1000.0f},
                                              {inf, 1000.0f},
                                              {-inf, 1.0f}};
    for (const auto& [stored, read] : cases) {
        SCOPED_TRACE(stored);
        // Each round overwrites the same value, and the new EditorSettings below reads it afresh.
        Store("Default Zoom", SettingsValue::Binary(DoubleBytes(stored)));
        EXPECT_EQ(EditorSettings().m_defaultZoom, read);
    }
}

TEST(EditorSettingsTest, ValuesOfTheWrongTypeOrLengthKeepTheirDefault)
{
    ScopedSettingsFolder folder;
    // For numbers the stored type does not matter, only the length: bytes that fit the target are
    // copied in from the low end, and longer data keeps the default. Text members need a text type
    // and at most 255 bytes with the closing zero, so 254 characters are read and 255 are not.
    std::vector<std::uint8_t> twelve(12, 0x11);
    Store("Complete Delay", SettingsValue::Binary(DoubleBytes(1.0)));        // 8 bytes do not fit 4
    Store("Auto Link Proximity", SettingsValue::Binary({0x2A, 0, 0, 0}));  // 4 binary bytes are an integer
    Store("Toolbox Width", SettingsValue::Binary({0x34, 0x12}));           // 2 bytes fill the low bytes
    Store("Navigator Width", SettingsValue::String("7"));                  // 2 text bytes fit the buffer
    Store("Default Zoom", SettingsValue::Binary(twelve));                   // 12 bytes do not fit 8
    Store("Link Curvature", SettingsValue::String("0.7"));                  // 4 text bytes fill the low bytes
    Store("Last Plugin Name", SettingsValue::String(std::string(300, 'n'))); // longer than 255 bytes
    Store("Last Plugins ID", SettingsValue::String(std::string(254, 'i'))); // exactly 255 bytes with the zero
    Store("Last Exe Name", SettingsValue::String(std::string(255, 'e')));   // 256 bytes
    Store("Plugins Folder", SettingsValue::Binary({'C', ':', 0}));          // not a text type
    Store("Last Vendor Name", SettingsValue::Dword(65));
    // The lowest byte of 0x100 is zero, so a flag read from that byte alone would wrongly be
    // false.
    Store("Show Modules", SettingsValue::Dword(0x100));                     // any non-zero bit is true
    Store("Order by Group", SettingsValue::Binary({0, 0, 0, 0, 0}));        // 5 bytes keep true

    const EditorSettings settings;
    EXPECT_EQ(settings.m_completeDelay, 350);
    EXPECT_EQ(settings.m_autoLinkProximity, 42);
    // The bytes 34 12 land in the two low bytes and the upper two are zero, giving 0x00001234.
    EXPECT_EQ(settings.m_toolboxWidth, 0x1234);
    // The text "7" is stored as 0x37 and a zero byte, so the width becomes 55, the character code
    // and not the number 7.
    EXPECT_EQ(settings.m_navigatorWidth, '7');
    EXPECT_EQ(settings.m_defaultZoom, 8.0f);
    // The text "0.7" with its closing zero fills four of the eight bytes, and the other four have
    // to be zero, not left over from the default 0.5. The bytes form a double so tiny that it
    // becomes 0 as a float: the text is not parsed as a number.
    std::uint8_t bytes[8] = {'0', '.', '7', 0, 0, 0, 0, 0};
    EXPECT_EQ(settings.m_linkCurvature, static_cast<float>(std::bit_cast<double>(bytes)));
    EXPECT_EQ(settings.m_lastPluginName, "");
    EXPECT_EQ(settings.m_lastPluginsId, std::string(254, 'i'));
    EXPECT_EQ(settings.m_lastExeName, "");
    EXPECT_EQ(settings.m_pluginsFolder, HomeVst());
    EXPECT_EQ(settings.m_lastVendorName, "Korvane");
    EXPECT_TRUE(settings.m_showModules);
    EXPECT_TRUE(settings.m_orderByGroup);
}

TEST(EditorSettingsTest, TheMidiChannelKeepsTheLow16Bits)
{
    ScopedSettingsFolder folder;
    // The channel is a signed 16-bit number: 65537 is 0x10001 and leaves 1, 0x12340002 leaves 2,
    // and 0xFFFF turns into -1. The cases other than the first also differ from the default 1, so
    // they prove that the value was read.
    const std::pair<std::uint32_t, std::int16_t> cases[] = {{65537, 1}, {16, 16}, {0xFFFF, -1}, {0x12340002, 2}};
    for (const auto& [stored, channel] : cases) {
        Store("PC Kekbd MIDI Channel", SettingsValue::Dword(stored));
        EXPECT_EQ(EditorSettings().m_pcKeyboardMidiChannel, channel) << stored;
    }
}

TEST(EditorSettingsTest, TheWindowPositionIsRead44BytesAtMost)
{
    ScopedSettingsFolder folder;
    // 44 bytes is the full size of a WINDOWPLACEMENT. Numbering them from 1 makes each field show
    // its place.
    std::vector<std::uint8_t> record(44);
    for (std::size_t i = 0; i < record.size(); ++i)
        record[i] = std::uint8_t(i + 1);
    Store("Window Position", SettingsValue::Binary(record));
    EditorSettings settings;
    ASSERT_EQ(settings.m_windowPlacementRead, 1);
    // The first field takes bytes 1 to 4 and the last takes bytes 41 to 44, 0x29 to 0x2C, both low
    // byte first. Together they show that the record is copied whole and without a shift.
    EXPECT_EQ(settings.m_windowPlacement.length, 0x04030201u);
    EXPECT_EQ(settings.m_windowPlacement.rcNormalPosition.bottom, 0x2C2B2A29);

    // With one byte too many the record is refused as a whole and not cut to 44 bytes.
    record.push_back(45);
    Store("Window Position", SettingsValue::Binary(record));
    EXPECT_EQ(EditorSettings().m_windowPlacementRead, 0);

    // LoadWindowPlacement applies the same limit to the 45-byte record that is still stored.
    WINDOWPLACEMENT placement{};
    EXPECT_FALSE(LoadWindowPlacement(placement));
}

TEST(EditorSettingsTest, LoadingTheWindowPositionMakesTheMissingKey)
{
    ScopedSettingsFolder folder;
    WINDOWPLACEMENT placement{};
    // The call returns false as there is no position to load, yet it leaves the key behind.
    // Constructing an EditorSettings does not, as the first test shows, so the two are not
    // interchangeable where the key must stay absent.
    EXPECT_FALSE(LoadWindowPlacement(placement));
    EXPECT_TRUE(SettingsStore::KeyExists(HKEY_CURRENT_USER, kKey));
}

TEST(EditorSettingsTest, AKeyTheUserMayOnlyReadIsStillRead)
{
    ScopedSettingsFolder folder;
    Store("Default Zoom", SettingsValue::Binary(DoubleBytes(4.0)));
    Store("Last Vendor Name", SettingsValue::String("Reader"));
    // The values are stored first, because the file must exist before its permissions can be
    // changed and cannot be written by an ordinary user afterwards.
    const std::filesystem::path file = SettingsStore::FileOf(HKEY_CURRENT_USER);
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    const EditorSettings settings;
    // Write access comes back right after the load, so that only the load runs against the
    // read-only file.
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    EXPECT_EQ(settings.m_defaultZoom, 4.0f);
    EXPECT_EQ(settings.m_lastVendorName, "Reader");
}

TEST(EditorSettingsTest, TheExeFolderDefaultsToTheInstallFoldersExecutablesOutsideAPlugin)
{
    ScopedSettingsFolder folder;
    ASSERT_TRUE(SettingsStore::SetValue(HKEY_LOCAL_MACHINE, kInstallKey, kInstallFolderValue,
                                        SettingsValue::String("/opt/korvane")));
    // The argument tells whether the settings are read inside a plugin. Outside one, the default
    // is the install folder plus "/Executables"; inside, it stays empty even though the install
    // folder is known.
    EXPECT_EQ(EditorSettings(false).m_exeFolder, "/opt/korvane/Executables");
    EXPECT_EQ(EditorSettings(true).m_exeFolder, "");
    // A stored folder wins over the default, inside a plugin too.
    Store("Exe Folder", SettingsValue::String("E:\\Out"));
    EXPECT_EQ(EditorSettings(true).m_exeFolder, "E:\\Out");
}

TEST(EditorSettingsTest, ThePluginsFolderDefaultIsInTheHomeFolderNeverTheRoot)
{
    ScopedSettingsFolder folder;
    {
        // Each block restores HOME at its closing brace, so the second one starts from the real
        // value.
        ScopedEnvironment home("HOME", "/home/someone");
        EXPECT_EQ(EditorSettings().m_pluginsFolder, "/home/someone/.vst");
    }
    {
        // Without HOME the folder comes from elsewhere and depends on the machine, so only its
        // ending is checked. An empty home folder joined with "/.vst" would give "/.vst" in the
        // root, which is the result ruled out here.
        ScopedEnvironment home("HOME", nullptr);
        const std::string folderName = EditorSettings().m_pluginsFolder;
        EXPECT_NE(folderName, "/.vst");
        EXPECT_TRUE(folderName.ends_with(".vst")) << folderName;
    }
}
