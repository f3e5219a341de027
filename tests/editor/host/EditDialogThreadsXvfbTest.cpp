// korvane edit, run as a user runs it on a throwaway X server (Xvfb) with the window thread check on: a trigger that
// comes from a thread of the engine's own (a Float Array, which fires as the design is initialised, -> Trigger
// Thread) shows a Custom Dialog, or, after a Sleep that lets the editor come up, a File Dialog whose choice is
// recorded in the editor's undo list; the window thread does it all. Made, pumped or recorded on the Trigger
// Thread's thread, the tool ends with the check's message instead.
#include "components/data/ValueComponents.h"
#include "model/persistence/SchematicFile.h"
#include "support/QuietMessages.h"
#include "support/TempFolder.h"
#include "support/TestComponent.h"
#include "support/WindowManagerClose.h"
#include "support/XvfbServer.h"
#include "support/XvfbToolRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace korvane {
namespace {

using namespace std::chrono_literals;

constexpr int kFileDialog = 103;
constexpr int kInt = 29;
constexpr int kFloatArray = 87;
constexpr int kSleep = 261;
constexpr int kTriggerThread = 262;
constexpr int kCustomDialog = 285;
// The inputs the trigger reaches: the Custom Dialog's Show and the File Dialog's open.
constexpr int kShowDialog = 3;
constexpr int kOpenFileDialog = 0;

class EditDialogThreadsXvfbTest : public ::testing::Test {
protected:
    // Float Array -> Trigger Thread -> (a Sleep of the milliseconds, when asked) -> the input of a component of the
    // type, stored as the file.
    std::string Store(const std::string& name, int typeId, int input, int sleepMs = 0)
    {
        test::QuietMessages quiet;
        test::SchematicBuilder schematic;
        auto& array = schematic.Create(kFloatArray, 2, 4);
        CInstCustom* thread = &schematic.Create(kTriggerThread, 14, 4);
        auto& target = schematic.Create(typeId, 38, 4);
        schematic.Link(array, 0, *thread, 0);
        if (sleepMs > 0) {
            auto& sleep = schematic.Create(kSleep, 26, 4);
            auto& time = static_cast<CInstInt&>(schematic.Create(kInt, 14, 20));
            time.SetValue(sleepMs);
            schematic.Link(*thread, 0, sleep, 0);
            schematic.Link(time, 0, sleep, 1);
            thread = &sleep;
        }
        schematic.Link(*thread, 0, target, input);
        const std::string path = m_folder / name;
        SaveSchematicFile(path, schematic.Synth(), schematic.Root(), false);
        return path;
    }
    // A zenity of the test's own, first on the path: it leaves the file "asked" with its arguments and chooses the
    // file "chosen.txt" in the test folder.
    std::string FakeZenityPath()
    {
        const std::filesystem::path bin = m_folder / "bin";
        std::filesystem::create_directory(bin);
        const std::filesystem::path program = bin / "zenity";
        std::ofstream(program) << "#!/bin/sh\necho \"$@\" > '" << (m_folder / "asked") << "'\necho '"
                               << (m_folder / "chosen.txt") << "'\n";
        ::chmod(program.c_str(), 0755);
        const char* path = std::getenv("PATH");
        return "PATH=" + bin.string() + ":" + (path ? path : "/usr/bin:/bin");
    }
    // Waits for the file; false when it did not come in time or the tool ended.
    bool Appears(test::XvfbToolRun& run, const std::filesystem::path& file)
    {
        const auto limit = std::chrono::steady_clock::now() + test::XvfbToolRun::kPatience;
        while (!std::filesystem::exists(file)) {
            if (std::chrono::steady_clock::now() > limit || run.HasEnded())
                return false;
            std::this_thread::sleep_for(100ms);
        }
        return true;
    }
    // Ctrl+S, and once the tool has said it saved (the File Dialog's choice left the design changed), Ctrl+Q.
    void SaveAndQuit(test::XvfbToolRun& run, const std::string& window, const std::string& path)
    {
        EXPECT_EQ(m_server.Run({"xdotool", "windowfocus", "--sync", window, "key", "ctrl+s"}), 0);
        const auto limit = std::chrono::steady_clock::now() + test::XvfbToolRun::kPatience;
        while (run.Output().find("saved " + path) == std::string::npos && !run.HasEnded() &&
               std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(100ms);
        EXPECT_NE(run.Output().find("saved " + path), std::string::npos) << run.Errors();
        EXPECT_EQ(m_server.Run({"xdotool", "windowfocus", "--sync", window, "key", "ctrl+q"}), 0);
    }

    test::TempFolder m_folder;
    test::XvfbServer m_server;
};

TEST_F(EditDialogThreadsXvfbTest, ACustomDialogShownFromAnEngineThreadIsTheWindowThreads)
{
    ASSERT_TRUE(m_server.IsRunning()) << "Xvfb did not start";
    const std::string path = Store("custom.kvs", kCustomDialog, kShowDialog);
    test::XvfbToolRun run(m_server, KORVANE_TOOL, m_folder.Path());
    ASSERT_TRUE(run.Start({"edit", "--geometry", "900x600+20+20", path}, {"KORVANE_CHECK_WINDOW_THREAD=1"}));
    const std::string window = run.FindWindow("^custom.kvs - Korvane$");
    ASSERT_FALSE(window.empty()) << run.Errors();
    const std::string dialog = run.FindWindow("^Dialog$");
    ASSERT_FALSE(dialog.empty()) << run.Errors();
    // A window manager's close ends the dialog; the editor goes on and quits as asked.
    EXPECT_TRUE(test::SendDeleteWindow(m_server.Display(), std::stoul(dialog)));
    const auto limit = std::chrono::steady_clock::now() + test::XvfbToolRun::kPatience;
    while (run.IsShown("^Dialog$") && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(run.IsShown("^Dialog$"));
    SaveAndQuit(run, window, path);
    EXPECT_EQ(run.ExitStatus(), 0) << run.Errors();
    EXPECT_EQ(run.Errors().find("off the window thread"), std::string::npos) << run.Errors();
}

TEST_F(EditDialogThreadsXvfbTest, AFileChosenFromAnEngineThreadIsRecordedByTheWindowThread)
{
    ASSERT_TRUE(m_server.IsRunning()) << "Xvfb did not start";
    // Long enough for the editor's window to be up under emulation.
    const std::string path = Store("file.kvs", kFileDialog, kOpenFileDialog, 15000);
    test::XvfbToolRun run(m_server, KORVANE_TOOL, m_folder.Path());
    ASSERT_TRUE(run.Start({"edit", "--geometry", "900x600+20+20", path},
                          {"KORVANE_CHECK_WINDOW_THREAD=1", FakeZenityPath()}));
    const std::string window = run.FindWindow("^file.kvs - Korvane$");
    ASSERT_FALSE(window.empty()) << run.Errors();
    ASSERT_TRUE(Appears(run, m_folder / "asked")) << run.Errors();
    SaveAndQuit(run, window, path);
    EXPECT_EQ(run.ExitStatus(), 0) << run.Errors();
    EXPECT_EQ(run.Errors().find("off the window thread"), std::string::npos) << run.Errors();
}

} // namespace
} // namespace korvane
