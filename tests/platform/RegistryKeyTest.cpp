/*
 * Checks a file-backed store that is used like the Windows registry, and the folder functions
 * built on it. Values are written through SettingsStore and read back through CRegistryKey, which
 * returns the caller's default when a value is missing or does not fit the type asked for. Tests
 * that use the store create a ScopedSettingsFolder first, so each starts without keys. The message
 * list, the fallback folder and the module path outlive a test, so the tests drain or reset them.
 */
#include "platform/EditorSettings.h"
#include "platform/FolderFunctions.h"
#include "platform/RegistryKey.h"
#include "platform/MessageBox.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>

using namespace korvane;
using korvane::test::ScopedSettingsFolder;
using korvane::test::TempFolder;

namespace {
const std::string kKey = "Software\\Velmora\\Korvane";

// Opens a key that must already exist: with these flags SetKey returns 0 for a missing one. The
// EXPECT only records that failure, and the key is still returned.
CRegistryKey KeyAt(const std::string& path, HKEY root = HKEY_CURRENT_USER)
{
    CRegistryKey key;
    key.SetRootKey(root);
    EXPECT_EQ(key.SetKey(path, false, true), 1);
    return key;
}
} // namespace

TEST(RegistryKeyTest, ReadsEveryTypeBackAndFallsBackToTheDefault)
{
    ScopedSettingsFolder settings;
    ASSERT_TRUE(SettingsStore::SetValue(HKEY_CURRENT_USER, kKey, "Zoom", SettingsValue::Dword(12)));
    ASSERT_TRUE(SettingsStore::SetValue(HKEY_CURRENT_USER, kKey, "Folder", SettingsValue::String("C:\\Data \"x\"\n")));
    ASSERT_TRUE(SettingsStore::SetValue(HKEY_CURRENT_USER, kKey, "Expand",
                                        SettingsValue::String("%HOME%\\x", REG_EXPAND_SZ)));
    ASSERT_TRUE(SettingsStore::SetValue(HKEY_CURRENT_USER, kKey, "Gain",
                                        SettingsValue::Binary({0x00, 0x00, 0xC0, 0x3F})));
    const double ratio = 0.3;
    const auto bits = std::bit_cast<std::uint64_t>(ratio);
    std::vector<std::uint8_t> bytes;
    // Shifting puts the lowest byte first whatever the byte order of the machine, which is the
    // order ReadDouble expects.
    for (int i = 0; i < 8; ++i)
        bytes.push_back(std::uint8_t(bits >> (8 * i)));
    ASSERT_TRUE(SettingsStore::SetValue(HKEY_CURRENT_USER, kKey, "Ratio", SettingsValue::Binary(bytes)));
    ASSERT_TRUE(SettingsStore::SetValue(HKEY_CURRENT_USER, kKey, "Long", SettingsValue::String(std::string(300, 'a'))));
    // 254 characters still fit the read buffer, unlike the 300 above.
    ASSERT_TRUE(SettingsStore::SetValue(HKEY_CURRENT_USER, kKey, "Edge", SettingsValue::String(std::string(254, 'e'))));

    const CRegistryKey key = KeyAt("software\\velmora\\KORVANE"); // keys ignore case
    EXPECT_EQ(key.GetValueType("Zoom"), REG_DWORD);
    EXPECT_EQ(key.GetValueType("Folder"), REG_SZ);
    EXPECT_EQ(key.GetValueType("Gain"), REG_BINARY);
    // 0 is also the number of REG_NONE, so it does not clash with the types above.
    EXPECT_EQ(key.GetValueType("Missing"), 0u);

    EXPECT_EQ(key.ReadDword("Zoom", 7), 12u);
    EXPECT_EQ(std::bit_cast<float>(key.ReadBinary4("Gain", 0)), 1.5f);
    EXPECT_EQ(key.ReadDouble("Ratio", 1.0), 0.3);
    EXPECT_EQ(key.ReadString("Folder", "d"), "C:\\Data \"x\"\n");
    EXPECT_EQ(key.ReadString("Expand", "d"), "%HOME%\\x"); // returned unexpanded
    EXPECT_EQ(key.ReadString("Edge", "d"), std::string(254, 'e'));

    EXPECT_EQ(key.ReadDword("Missing", 7), 7u);
    EXPECT_EQ(key.ReadDword("Ratio", 7), 7u);         // longer than 4 bytes
    EXPECT_EQ(key.ReadDouble("Missing", 2.5), 2.5);
    EXPECT_EQ(key.ReadString("Zoom", "d"), "d");       // a dword is no text
    EXPECT_EQ(key.ReadString("Long", "d"), "d");       // 300 characters do not fit the buffer
    EXPECT_EQ(key.ReadString("Missing", "d"), "d");
}

TEST(RegistryKeyTest, ShortBinaryValuesFillTheLeadingBytes)
{
    ScopedSettingsFolder settings;
    SettingsStore::SetValue(HKEY_CURRENT_USER, kKey, "Two", SettingsValue::Binary({0x34, 0x12}));
    // The bytes 34 12 fill the low half and the rest is zero, giving 0x00001234. The default is
    // all ones so that any of its bytes mixed into the result would show.
    EXPECT_EQ(KeyAt(kKey).ReadDword("Two", 0xFFFFFFFF), 0x1234u);
}

TEST(RegistryKeyTest, RootsAndKeysAreChecked)
{
    ScopedSettingsFolder settings;
    CRegistryKey key;
    EXPECT_EQ(key.GetRootKey(), HKEY_CURRENT_USER);
    EXPECT_EQ(key.SetRootKey(HKEY_LOCAL_MACHINE), 1);
    // A root that is refused leaves the one set before in place.
    EXPECT_EQ(key.SetRootKey(HKEY_PERFORMANCE_DATA), 0);
    EXPECT_EQ(key.GetRootKey(), HKEY_LOCAL_MACHINE);

    EXPECT_EQ(key.SetKey("Software\\Nowhere", false, true), 0);
    EXPECT_EQ(key.GetLastError(), CRegistryKey::ERROR_FILE_NOT_FOUND);
    // After a failed SetKey the object names no sub key.
    EXPECT_EQ(key.GetSubKey(), "");
    // With true as the second argument the missing key is created, and the next call finds it.
    EXPECT_EQ(key.SetKey("Software\\Somewhere", true, false), 1);
    EXPECT_EQ(key.SetKey("Software\\Somewhere", false, true), 1);
    EXPECT_EQ(key.GetLastError(), CRegistryKey::ERROR_SUCCESS);
    EXPECT_EQ(key.SetKey("Software", false, true), 1); // a parent of a key exists with it
    // An empty path stands for the root itself, which exists.
    EXPECT_EQ(key.SetKey("", false, true), 1);
    EXPECT_EQ(key.GetSubKey(), "");

    // Roots are kept apart.
    CRegistryKey user;
    // A new key object starts at HKEY_CURRENT_USER, while the key was created under
    // HKEY_LOCAL_MACHINE.
    EXPECT_EQ(user.SetKey("Software\\Somewhere", false, true), 0);
}

TEST(RegistryKeyTest, StoreSurvivesStrayLinesInItsFile)
{
    ScopedSettingsFolder settings;
    SettingsStore::SetValue(HKEY_CURRENT_USER, kKey, "Zoom", SettingsValue::Dword(3));
    {
        // Appended after the only key in the file, so the well-formed \"Good\" line counts as a
        // value of that key. The inner block closes the stream, and so writes the lines out,
        // before the key is read.
        std::ofstream out(SettingsStore::FileOf(HKEY_CURRENT_USER), std::ios::app);
        out << "garbage line\n\"Bad\"=dword:xyz\n\"Good\"=hex:01,02\n";
    }
    const CRegistryKey key = KeyAt(kKey);
    EXPECT_EQ(key.ReadDword("Zoom", 0), 3u);
    EXPECT_EQ(key.ReadDword("Bad", 9), 9u);
    // The bytes 01 02, lowest first. The two bad lines before it did not stop the reading.
    EXPECT_EQ(key.ReadDword("Good", 0), 0x0201u);
}

TEST(FolderFunctionsTest, InstallFolderComesFromTheMachineKey)
{
    ScopedSettingsFolder settings;
    SetMessageEcho(false);
    // Throws away messages left by earlier tests, so that the count below covers this call alone.
    TakeShownMessages();
    EXPECT_EQ(GetInstallFolder(), "");
    const auto shown = TakeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "The install folder could not be found. Try re-installing the software");

    SettingsStore::CreateKey(HKEY_LOCAL_MACHINE, kInstallKey);
    EXPECT_EQ(GetInstallFolder(), ""); // key without the value: no message
    EXPECT_TRUE(TakeShownMessages().empty());

    SettingsStore::SetValue(HKEY_LOCAL_MACHINE, kInstallKey, "Install Folder", SettingsValue::String("/opt/korvane"));
    EXPECT_EQ(GetInstallFolder(), "/opt/korvane");
    SetMessageEcho(true);
}

TEST(FolderFunctionsTest, TheInstallFolderFallsBackToTheGivenFolderWithoutAMessage)
{
    ScopedSettingsFolder settings;
    SetMessageEcho(false);
    TakeShownMessages();
    EXPECT_EQ(GetInstallFolder(), "");
    // Taking the messages also empties the list, so the check at the end sees only what came after
    // the fallback was set.
    EXPECT_EQ(TakeShownMessages().size(), 1u);
    SetFallbackInstallFolder("/build/templates");
    EXPECT_EQ(GetInstallFolder(), "/build/templates");
    SettingsStore::CreateKey(HKEY_LOCAL_MACHINE, kInstallKey);
    EXPECT_EQ(GetInstallFolder(), "/build/templates"); // key without the value
    SettingsStore::SetValue(HKEY_LOCAL_MACHINE, kInstallKey, "Install Folder", SettingsValue::String("/opt/korvane"));
    // The stored value wins over the fallback, which is still set here.
    EXPECT_EQ(GetInstallFolder(), "/opt/korvane");
    EXPECT_TRUE(TakeShownMessages().empty());
    // The fallback holds for the whole process and would hide the missing-folder message from
    // later tests.
    SetFallbackInstallFolder({});
    SetMessageEcho(true);
}

TEST(FolderFunctionsTest, CreateFolderPathCreatesEveryMissingLevel)
{
    TempFolder temp;
    std::filesystem::create_directory(temp.Path() / "a");
    const std::string path = temp.Path().string() + "\\a\\b\\c"; // Windows-style separators in the text
    // The result tells whether the folder was there already: false for the call that makes \"b\"
    // and \"c\", true for the second one, which finds them.
    EXPECT_FALSE(CreateFolderPath(path));
    EXPECT_TRUE(std::filesystem::is_directory(temp.Path() / "a" / "b" / "c"));
    EXPECT_TRUE(CreateFolderPath(path));
}

TEST(FolderFunctionsTest, FolderOfPath)
{
    // Both kinds of separator end the folder, and the last one is cut off. A bare file name has no
    // folder and gives an empty string.
    EXPECT_EQ(GetFolderOfPath("C:\\x\\y.dll"), "C:\\x");
    EXPECT_EQ(GetFolderOfPath("/usr/lib/korvane.so"), "/usr/lib");
    EXPECT_EQ(GetFolderOfPath("y.dll"), "");
    SetModuleFilePath("C:\\Plugins\\synth.dll");
    EXPECT_EQ(GetModuleFileFolder(), "C:\\Plugins");
    // The module path is shared by the whole process, so it is cleared again.
    SetModuleFilePath("");
}
