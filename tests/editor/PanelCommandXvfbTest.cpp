// korvane panel as a user runs it, on a throwaway X server (Xvfb) driven by xdotool: a click on the panel opens the
// DHtml Dialog's helper program from any working folder; it opens the File Dialog's chooser at once, without a
// message about the install folder, in the start folder the schematic's own folder gives; the tool ends when its
// window goes, closed by a window manager or destroyed by another X client, also while the Custom Dialog is open.
#include "components/gui/CInstModuleGui.h"
#include "model/modules/CInstModule.h"
#include "model/persistence/SchematicFile.h"
#include "support/PanelFixture.h"
#include "support/PanelValues.h"
#include "support/TempFolder.h"
#include "support/WindowManagerClose.h"
#include "support/XvfbToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace korvane {
namespace {

using namespace std::chrono_literals;

constexpr int kViewArea = 420, kMouseArea = 65, kMouseLDown = 89, kFileDialog = 103, kHtmlDialog = 371,
              kCustomDialog = 285;
// The Custom Dialog's input that shows it.
constexpr int kShowDialog = 3;

// The message box's title.
const std::string kMessageBox = "^Korvane$";

// A panel module captioned "Clicks" whose whole panel is a Mouse Area; answers the Mouse LDown below it, whose
// output 2 triggers on a left press.
CInstCustom& BuildClickPanel(test::PanelSchematic& panel)
{
    panel.Module().SetCaption("Clicks");
    panel.SizePanel(14, 10, 10.0f);
    CInstCustom& gui = panel.Gui();
    CInstCustom& viewArea = panel.Create(kViewArea, 4, 12);
    CInstCustom& mouseArea = panel.Create(kMouseArea, 8, 12);
    CInstCustom& down = panel.Create(kMouseLDown, 12, 12);
    panel.Link(gui, 0, viewArea, 0);
    panel.Link(gui, 0, mouseArea, 0);
    panel.Link(viewArea, 0, mouseArea, 1);
    panel.Link(mouseArea, 0, down, 0);
    return down;
}

// The click panel whose press triggers input `input` of a component of the type, answered to take its other inputs.
CInstCustom& BuildClickPanel(test::PanelSchematic& panel, int typeId, int input)
{
    CInstCustom& down = BuildClickPanel(panel);
    CInstCustom& target = panel.Create(typeId, 18, 12);
    panel.Link(down, 2, target, input);
    return target;
}

class PanelCommandXvfbTest : public ::testing::Test {
protected:
    std::string Save(test::PanelSchematic& panel)
    {
        const std::string path = m_folder / "clicks.kvs";
        SaveSchematicFile(path, panel.Synth(), panel.Module(), false);
        return path;
    }
    // The tool's panel window on the schematic, started in the folder.
    std::string Show(const std::string& path, const std::vector<std::string>& environment = {},
                     const std::string& workingFolder = {})
    {
        if (!m_run.Start({"panel", path}, environment, workingFolder))
            return {};
        return m_run.FindWindow("^Clicks$");
    }
    // No --sync: relative to a window, xdotool waits for a motion it does not see and gives up after 15 s; it
    // syncs with the server as it closes anyway.
    void ClickOn(const std::string& window)
    {
        EXPECT_EQ(m_server.Run({"xdotool", "mousemove", "--window", window, "50", "40", "click", "1"}), 0);
    }
    // The first of the titles to show, or empty when none did in time.
    std::string FirstShown(const std::vector<std::string>& titles)
    {
        const auto limit = std::chrono::steady_clock::now() + test::XvfbToolRun::kPatience;
        while (std::chrono::steady_clock::now() < limit) {
            for (const std::string& title : titles)
                if (m_run.IsShown(title))
                    return title;
            std::this_thread::sleep_for(100ms);
        }
        return {};
    }
    // The command line of the program that shows the window, its arguments separated by new lines.
    std::string CommandLineOf(const std::string& title)
    {
        std::string ids, pid;
        m_server.Run({"xdotool", "search", "--onlyvisible", "--name", title}, &ids);
        m_server.Run({"xdotool", "getwindowpid", ids.substr(0, ids.find('\n'))}, &pid);
        std::ifstream in("/proc/" + pid.substr(0, pid.find('\n')) + "/cmdline");
        std::stringstream text;
        text << in.rdbuf();
        std::string line = text.str();
        std::replace(line.begin(), line.end(), '\0', '\n');
        return line;
    }
    void Keys(const std::string& title, const std::string& keys)
    {
        std::string ids;
        m_server.Run({"xdotool", "search", "--onlyvisible", "--name", title}, &ids);
        const std::string window = ids.substr(0, ids.find('\n'));
        m_server.Run({"xdotool", "windowfocus", "--sync", window});
        m_server.Run({"xdotool", "key", keys});
    }

    test::TempFolder m_folder;
    test::XvfbServer m_server;
    test::XvfbToolRun m_run{m_server, KORVANE_TOOL, m_folder.Path()};
};

TEST_F(PanelCommandXvfbTest, TheHtmlDialogFindsItsHelperFromAnyWorkingFolder)
{
    test::PanelSchematic panel;
    CInstCustom& html = BuildClickPanel(panel, kHtmlDialog, 1);
    test::TextInto(panel, "<html><head><title>Page</title></head><body>Hello</body></html>", html, 0, 18, 16);
    const std::string elsewhere = m_folder / "elsewhere";
    std::filesystem::create_directory(elsewhere);
    const std::string window = Show(Save(panel), {"KORVANE_HTMLVIEW="}, elsewhere);
    ASSERT_FALSE(window.empty()) << m_run.Errors();
    ClickOn(window);
    EXPECT_EQ(FirstShown({"^Dialog$", kMessageBox}), "^Dialog$") << m_run.Errors();
    EXPECT_FALSE(m_run.IsShown(kMessageBox));
}

TEST_F(PanelCommandXvfbTest, TheFileDialogOpensInItsStartFolderWithoutAskingForTheInstallFolder)
{
    std::filesystem::create_directory(m_folder.Path() / "takes");
    const struct {
        const char* folder; // nullptr: the input is not linked
        std::string expected;
    } cases[] = {
        {nullptr, "--filename=filename"},
        {"takes", "--filename=" + (m_folder.Path() / "takes" / "filename").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder ? c.folder : "no start folder");
        test::PanelSchematic panel;
        CInstCustom& dialog = BuildClickPanel(panel, kFileDialog, 0);
        if (c.folder)
            test::TextInto(panel, c.folder, dialog, 4, 18, 16);
        test::XvfbToolRun run(m_server, KORVANE_TOOL, m_folder.Path());
        ASSERT_TRUE(run.Start({"panel", Save(panel)}));
        const std::string window = run.FindWindow("^Clicks$");
        ASSERT_FALSE(window.empty()) << run.Errors();
        ClickOn(window);
        const std::string chooser = "^Choose File$";
        std::string first;
        const auto limit = std::chrono::steady_clock::now() + test::XvfbToolRun::kPatience;
        while (first.empty() && std::chrono::steady_clock::now() < limit) {
            for (const std::string& title : {chooser, kMessageBox})
                if (first.empty() && run.IsShown(title))
                    first = title;
            std::this_thread::sleep_for(100ms);
        }
        ASSERT_EQ(first, chooser) << run.Errors();
        const std::string command = CommandLineOf(chooser);
        EXPECT_NE(command.find("\n" + c.expected + "\n"), std::string::npos) << command;
        Keys(chooser, "Escape");
    }
}

TEST_F(PanelCommandXvfbTest, TheToolEndsWhenItsWindowIsClosedOrDestroyed)
{
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "destroyed by another client" : "closed by a window manager");
        test::PanelSchematic panel;
        BuildClickPanel(panel);
        test::XvfbToolRun run(m_server, KORVANE_TOOL, m_folder.Path());
        ASSERT_TRUE(run.Start({"panel", Save(panel)}));
        const std::string window = run.FindWindow("^Clicks$");
        ASSERT_FALSE(window.empty()) << run.Errors();
        // Used first, as a user does: a click and a key.
        ClickOn(window);
        EXPECT_EQ(m_server.Run({"xdotool", "windowfocus", "--sync", window, "key", "a"}), 0);
        if (destroyed)
            EXPECT_EQ(m_server.Run({"xdotool", "windowclose", window}), 0);
        else
            EXPECT_TRUE(test::SendDeleteWindow(m_server.Display(), std::stoul(window)));
        EXPECT_EQ(run.ExitStatus(), 0) << run.Errors();
    }
}

// The Custom Dialog that a click on the panel opens goes with the panel's window: destroyed by another X client
// (xdotool windowclose), the dialog ends with it and so does the tool. A window manager's close of the dialog
// alone closes the dialog and leaves the panel, which goes on with its own close.
TEST_F(PanelCommandXvfbTest, TheCustomDialogGoesWithItsPanelAndOnAWindowManagersClose)
{
    for (const bool panelDestroyed : {true, false}) {
        SCOPED_TRACE(panelDestroyed ? "the panel destroyed by another client" : "the dialog closed by a window manager");
        test::PanelSchematic panel;
        BuildClickPanel(panel, kCustomDialog, kShowDialog);
        test::XvfbToolRun run(m_server, KORVANE_TOOL, m_folder.Path());
        ASSERT_TRUE(run.Start({"panel", Save(panel)}));
        const std::string window = run.FindWindow("^Clicks$");
        ASSERT_FALSE(window.empty()) << run.Errors();
        ClickOn(window);
        const std::string dialog = run.FindWindow("^Dialog$");
        ASSERT_FALSE(dialog.empty()) << run.Errors();
        if (panelDestroyed) {
            EXPECT_EQ(m_server.Run({"xdotool", "windowclose", window}), 0);
            EXPECT_EQ(run.ExitStatus(), 0) << run.Errors();
            continue;
        }
        EXPECT_TRUE(test::SendDeleteWindow(m_server.Display(), std::stoul(dialog)));
        // The dialog's window is destroyed: xdotool no longer finds it at all, shown or not.
        const auto limit = std::chrono::steady_clock::now() + test::XvfbToolRun::kPatience;
        std::string ids = dialog;
        while (!ids.empty() && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(100ms);
            ids.clear();
            m_server.Run({"xdotool", "search", "--name", "^Dialog$"}, &ids);
        }
        EXPECT_EQ(ids, "") << run.Errors();
        EXPECT_FALSE(run.HasEnded());
        EXPECT_TRUE(test::SendDeleteWindow(m_server.Display(), std::stoul(window)));
        EXPECT_EQ(run.ExitStatus(), 0) << run.Errors();
    }
}

} // namespace
} // namespace korvane
