/*
 * Loads add-on libraries into the component and checks what the component makes of them: the pins
 * the library declares, the per-lane calls that reach it, the offsets it reads back and the
 * message a failed load gives. The fixture sets the install folder to a temporary one and copies
 * two libraries into its KVPlugins folder, where loads by plain file name look. The frame test
 * also opens the same library itself, so that it can read the log the add-on keeps of the
 * component's calls.
 */
#include "components/host/CInstAddOnPlugin.h"

#include "drawing/MouseMessage.h"
#include "engine/CSoundProcess.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "platform/FolderFunctions.h"
#include "platform/SettingsStore.h"
#include "platform/RegistryKey.h"
#include "registry/ConnectionKind.h"
#include "support/FixturePlugins.h"
#include "support/QuietMessages.h"
#include "support/StreamSchematic.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace korvane {
namespace {

constexpr int kAddOnId = 150;

class AddOnPluginTest : public ::testing::Test {
protected:
    // Runs after the members are built, so the component already exists here. What counts is that
    // the setting and the files are in place before a test's first load.
    AddOnPluginTest()
    {
        SettingsStore::SetValue(HKEY_LOCAL_MACHINE, kInstallKey, kInstallFolderValue,
                                SettingsValue::String(m_install.Path().string()));
        std::filesystem::create_directories(m_install.Path() / "KVPlugins");
        for (const char* file : {"addon.so", "noentry.so"})
            std::filesystem::copy_file(test::FixturePluginPath(file), m_install.Path() / "KVPlugins" / file);
    }

    std::string AddOnPath(const char* file) const { return (m_install.Path() / "KVPlugins" / file).string(); }

    test::ScopedSettingsFolder m_settings;
    test::TempFolder m_install;
    test::QuietMessages m_quiet;
    test::StreamSchematic m_schematic;
    // A reference into m_schematic, so it has to stay declared after it.
    CInstAddOnPlugin& m_addOn = m_schematic.Add<CInstAddOnPlugin>(kAddOnId);
};

TEST_F(AddOnPluginTest, TheAddOnDeclaresThePins)
{
    EXPECT_TRUE(m_addOn.HitTestControl(1.0f, 1.0f));
    EXPECT_FALSE(m_addOn.HitTestControl(0.5f, 3.0f));
    ASSERT_TRUE(m_addOn.LoadAddOnPlugin("addon.so"));
    ASSERT_EQ(2, m_addOn.GetInputCount());
    ASSERT_EQ(1, m_addOn.GetOutputCount());
    EXPECT_EQ(kKindFloat, m_addOn.m_inputs[0]->GetType());
    EXPECT_EQ(kKindTrigger, m_addOn.m_inputs[1]->GetType());
    EXPECT_EQ(kKindFrame, m_addOn.m_outputs[0]->GetType());
    EXPECT_EQ(0, m_addOn.m_inputs[1]->GetGridX());
    // Inputs start at row 3 and go down two rows at a time: 3, then 5.
    EXPECT_EQ(3, m_addOn.m_inputs[0]->GetGridY());
    EXPECT_EQ(5, m_addOn.m_inputs[1]->GetGridY());
    EXPECT_EQ(8, m_addOn.m_outputs[0]->GetGridX());
    EXPECT_EQ(3, m_addOn.m_outputs[0]->GetGridY());
    EXPECT_EQ("Gain", m_addOn.m_inputs[0]->m_name);
    EXPECT_EQ("Out", m_addOn.m_outputs[0]->m_name);
    int left, top, width, height;
    m_addOn.GetScreenRect(left, top, width, height, 10.0f);
    // At a scale of 10 the loaded block is 10 units wide and 8 high.
    EXPECT_EQ(100, width);
    EXPECT_EQ(80, height);
    // The same point was a hit before the load. With an add-on in place the component has no
    // control there.
    EXPECT_FALSE(m_addOn.HitTestControl(1.0f, 1.0f));
    // A component that already holds an add-on refuses a second load, even of the same file.
    EXPECT_FALSE(m_addOn.LoadAddOnPlugin("addon.so"));
}

TEST_F(AddOnPluginTest, FramesRunForTheActiveLanesOnlyAndTheCallsReachTheAddOn)
{
    ASSERT_TRUE(m_addOn.LoadAddOnPlugin("addon.so"));
    // Opening a library that is already loaded gives the same instance, so these exports see the
    // state that the component's calls change.
    const test::FixturePlugin library(AddOnPath("addon.so"));
    auto log = reinterpret_cast<const char* (*)()>(library.Symbol("FixtureLog"));
    auto offset = reinterpret_cast<int (*)(int, int)>(library.Symbol("FixtureOffset"));
    ASSERT_NE(nullptr, log);
    ASSERT_NE(nullptr, offset);

    // Lanes 0 and 2 active.
    alignas(16) static std::uint8_t data[8192];
    // The two active lanes hold different nonzero words, all bits set and 1, and both have to
    // count as active.
    const std::uint32_t mask[4] = {0xFFFFFFFF, 0, 1, 0};
    std::memcpy(data + CSoundProcess::kActiveMaskOffset, mask, sizeof mask);
    // FrameDataBase is global, so it is put back right after the call, before an assertion or
    // another test can use it.
    std::uint8_t* saved = FrameDataBase;
    FrameDataBase = data;
    m_addOn.ProcessFrame();
    FrameDataBase = saved;
    EXPECT_STREQ("frame 256 lane 0\nframe 256 lane 2\n", log());

    int counter = 100;
    m_addOn.AllocateFrameState(&counter);
    EXPECT_EQ(116, counter);
    m_addOn.InitFrameLane(data, 1);
    m_addOn.L2R_TriggerId(7, 1);
    // The log is not cleared in between, so the two frame lines still lead it.
    EXPECT_STREQ("frame 256 lane 0\nframe 256 lane 2\nallocate\ninit 1\ntrigger 1\n", log());

    // The callback record: outputs by their allocated offsets, 0 before and outside.
    const AddOnCallbacks* callbacks = m_addOn.GetCallbacks();
    ASSERT_NE(nullptr, callbacks);
    EXPECT_EQ(&m_addOn, callbacks->owner);
    EXPECT_EQ(0, offset(0, 0));
    m_addOn.m_outOffsets = {4352};
    EXPECT_EQ(4352, offset(0, 0));
    EXPECT_EQ(0, offset(0, 1));
    EXPECT_EQ(0, offset(0, -1));
    EXPECT_EQ(0, offset(1, 2));
}

TEST_F(AddOnPluginTest, LoadFailuresSayWhyAndLeaveTheComponentEmpty)
{
    const std::string folder = GetInstallFolder() + "\\KVPlugins\\";
    const struct {
        const char* file;
        std::string message;
    } cases[] = {
        {"missing.so", "error loading " + folder + "missing.so"},
        {"noentry.so", "error trying to find plugin's main"},
        {"..\\addon.so", "error loading " + folder + "..\\addon.so"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_FALSE(m_addOn.LoadAddOnPlugin(c.file));
        // One message for each failure. Taking the texts also empties the list, or the second case
        // would find two.
        EXPECT_EQ(std::vector<std::string>{c.message}, test::TakeMessageTexts());
        EXPECT_EQ(0, m_addOn.GetInputCount());
        EXPECT_FALSE(m_addOn.IsLoaded());
    }
    // Three failed loads leave nothing behind that stops a good one on the same component.
    EXPECT_TRUE(m_addOn.LoadAddOnPlugin("addon.so"));
}

} // namespace
} // namespace korvane
