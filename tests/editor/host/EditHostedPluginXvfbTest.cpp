// korvane edit of designs that host a fixture plug-in, run as a user runs it on a throwaway X server (Xvfb) with a
// JACK server of the test's own on the dummy backend: the design's Direct Sound Out selects PortAudio's JACK device,
// in the internal mode, where the sound card's render drives the hosted plug-ins itself under the engine lock. The
// plug-ins call the host while they hold their mutex, which their process calls take too, from a thread of their own
// or from inside the editor's idle call on the window thread.
#include "support/HostedPluginDesign.h"
#include "support/JackServer.h"
#include "support/TempFolder.h"
#include "support/WaitUntil.h"
#include "support/XvfbServer.h"
#include "support/XvfbToolRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace korvane {
namespace {

using namespace std::chrono_literals;

// Generous: the editor, the plug-in's thread and the JACK server share a loaded, emulated machine.
constexpr auto kPatience = 240s;

class EditHostedPluginJackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.IsRunning()) << "Xvfb did not start";
        ASSERT_TRUE(m_jack.Ready()) << "jackd with the dummy backend did not start";
        ASSERT_TRUE(test::WaitUntil([&] { return (m_device = test::JackDeviceIndex()) >= 0; }))
            << "PortAudio lists no JACK device";
    }

    // The folder of a run of the editor, holding the tool's settings for hosted plug-ins.
    std::filesystem::path RunFolder(const std::string& name)
    {
        const std::filesystem::path folder = m_folder.Path() / name;
        const test::ScopedSettingsFolder settings;
        EXPECT_TRUE(test::StoreHostedPluginSettings());
        std::filesystem::create_directories(folder);
        std::filesystem::copy(settings.Folder().Path(), folder / "config", std::filesystem::copy_options::recursive);
        return folder;
    }

    test::XvfbServer m_server;
    test::JackServer m_jack;
    int m_device = -1;
    test::TempFolder m_folder;
};

// A design whose plug-in's thread asks for display updates flat out, cut short (StoreCutFloodingDesign): the editor
// refuses the file with the load's message, run after run.
TEST_F(EditHostedPluginJackTest, ACutDesignWhosePluginThreadCallsTheHostIsRefused)
{
    const std::string design = (m_folder.Path() / "cut.kvs").string();
    test::StoreCutFloodingDesign(design, m_device);
    if (HasFatalFailure())
        return;
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const std::filesystem::path folder = RunFolder("run" + std::to_string(run));
        test::XvfbToolRun edit(m_server, KORVANE_TOOL, folder);
        ASSERT_TRUE(edit.Start({"edit", design}, {"FLOODCALLER_REPORT=" + (folder / "sent").string()}));
        EXPECT_EQ(edit.ExitStatus(), 1) << edit.Errors();
        EXPECT_NE(edit.Errors().find("korvane edit: " + design + ": archive: unexpected end of file"),
                  std::string::npos)
            << edit.Errors();
    }
}

// A plug-in that, inside the editor's idle call on the window thread, takes its mutex, waits until a process call
// waits for it under the engine lock, asks for a display update and sends a note (mutexcaller.so); output 0's
// trigger starts a Timer, which takes the engine lock. The calls return at once and reach the design once the idle
// call has returned: the note and output 0's trigger come back to the plug-in, and Ctrl+Q quits the editor.
TEST_F(EditHostedPluginJackTest, ThePluginsCallsFromInsideItsEditorsIdleWaitForNoEngineLock)
{
    const std::string design = (m_folder.Path() / "idle.kvs").string();
    test::StoreLoopedPluginDesign(design, m_device, "mutexcaller.so");
    if (HasFatalFailure())
        return;
    const std::filesystem::path folder = RunFolder("idle");
    test::XvfbToolRun edit(m_server, KORVANE_TOOL, folder);
    ASSERT_TRUE(edit.Start({"edit", design}, {"MUTEXCALLER_REPORT=" + (folder / "report").string(),
                                              "MUTEXCALLER_FROM=idle"}));
    const std::string window = edit.FindWindow("^idle.kvs - Korvane$");
    ASSERT_FALSE(window.empty()) << edit.Errors();
    const auto report = [&] { return m_folder.Text("idle/report"); };
    const auto arrived = [&] {
        const std::string text = report();
        return text.find("calls returned\n") != std::string::npos &&
               text.find("event 90 3c 64\n") != std::string::npos && text.find("event b0 00 00\n") != std::string::npos;
    };
    EXPECT_TRUE(test::WaitUntil([&] { return arrived() || edit.HasEnded(); }, kPatience));
    ASSERT_TRUE(arrived()) << "the idle call's calls did not return, or what they asked did not arrive\n"
                           << report() << edit.Errors();
    EXPECT_EQ(m_server.Run({"xdotool", "windowfocus", "--sync", window, "key", "ctrl+q"}), 0);
    EXPECT_EQ(edit.ExitStatus(), 0) << edit.Errors();
}

} // namespace
} // namespace korvane
