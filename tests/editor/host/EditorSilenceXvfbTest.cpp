// The status bar's silence text can be read in the editor's default window, on a throwaway X server (Xvfb) without a
// JACK server: a design whose ASIO Out selects the JACK driver shows in the text pane one line that fits it, what is
// silent and the first thing to do; the pane's tooltip shows the whole text, as standard error does.
#include "editor/CKVToolTipCtrl.h"
#include "editor/CSchematicWnd.h"
#include "editor/host/EditorFrame.h"
#include "editor/host/EditorHost.h"
#include "engine/CInstASIOSoundOut.h"
#include "model/persistence/SchematicFile.h"
#include "platform/EditorSettings.h"
#include "platform/window/StatusBar.h"
#include "support/QuietMessages.h"
#include "support/ScreenPixels.h"
#include "support/TempFolder.h"
#include "support/TestComponent.h"
#include "support/XvfbServer.h"
#include "support/XvfbSession.h"
#include "support/XvfbToolRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

namespace korvane {
namespace {

using namespace std::chrono_literals;

constexpr int kAsioOutType = 160;
// The editor frame's status bar: three panes of this width right of the text pane.
constexpr int kPaneWidth = 120;
constexpr int kOtherPanes = 3;
// A pane's frame lies this far inside its rectangle; the text inside the frame.
constexpr int kFrameInset = 2;

// A JACK server name that no server has: the JACK driver finds none.
std::string NoJackServer()
{
    return "korvane-none-" + std::to_string(::getpid());
}

const std::string kWhole = "no sound: ASIO Out's driver \"JACK\" does not open; the JACK driver needs a running JACK "
                           "server: start one, for example with \"jackd -d alsa\" (or \"jackd -d dummy\" without a "
                           "sound card)";
const std::string kGist = "no sound: ASIO Out's driver \"JACK\" does not open: start a JACK server";

// Where dark pixels (text) lie inside a pane's frame: columns and rows counted from the frame's inside; empty
// (right < left) when there are none.
struct Ink {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
    bool Empty() const { return right < left; }
};

Ink FindInk(const std::vector<unsigned long>& pixels, int width, int height)
{
    Ink ink{width, height, -1, -1};
    for (int row = kFrameInset + 1; row < height - kFrameInset - 1; ++row)
        for (int column = kFrameInset + 1; column < width - kFrameInset - 1; ++column) {
            const unsigned long pixel = pixels[static_cast<std::size_t>(row * width + column)];
            const unsigned long green = (pixel >> 8) & 0xFF;
            if (green >= 0x90)
                continue;
            ink.left = std::min(ink.left, column - kFrameInset - 1);
            ink.right = std::max(ink.right, column - kFrameInset - 1);
            ink.top = std::min(ink.top, row - kFrameInset - 1);
            ink.bottom = std::max(ink.bottom, row - kFrameInset - 1);
        }
    return ink;
}

// The design: an ASIO Out whose list selects the driver "JACK", as the file in the folder.
std::string StoreSilent(const std::filesystem::path& folder)
{
    test::QuietMessages quiet;
    test::SchematicBuilder schematic;
    static_cast<CInstASIOSoundOut&>(schematic.Create(kAsioOutType, 4, 4)).m_selected = 0;
    const std::string path = folder / "silent.kvs";
    SaveSchematicFile(path, schematic.Synth(), schematic.Root(), false);
    return path;
}

// The tooltip on the screen, or null.
const CKVToolTipCtrl* ShownToolTip(WindowSystem& system)
{
    for (CWnd* window : system.Windows())
        if (auto* tip = dynamic_cast<const CKVToolTipCtrl*>(window); tip && tip->IsWindowVisible())
            return tip;
    return nullptr;
}

class EditorSilenceXvfbTest : public ::testing::Test {
protected:
    test::TempFolder m_folder;
};

// korvane edit in its default window: the text pane shows the silence in one line, whole, within its frame.
TEST_F(EditorSilenceXvfbTest, TheSilenceTextFitsItsPaneInTheDefaultWindow)
{
    test::XvfbServer server;
    ASSERT_TRUE(server.IsRunning()) << "Xvfb did not start";
    test::XvfbToolRun run(server, KORVANE_TOOL, m_folder.Path());
    const std::string path = StoreSilent(m_folder.Path());
    ASSERT_TRUE(run.Start({"edit", path}, {"JACK_DEFAULT_SERVER=" + NoJackServer()}));
    const std::string window = run.FindWindow("^silent.kvs - Korvane$");
    ASSERT_FALSE(window.empty()) << run.Errors();
    std::string geometry;
    ASSERT_EQ(server.Run({"xdotool", "getwindowgeometry", "--shell", window}, &geometry), 0);
    const auto value = [&](const std::string& name) {
        const std::size_t at = geometry.find(name + "=");
        return at == std::string::npos ? 0 : std::atoi(geometry.c_str() + at + name.size() + 1);
    };
    const int paneWidth = value("WIDTH") - kOtherPanes * kPaneWidth;
    ASSERT_GT(paneWidth, 0) << geometry;
    const int left = value("X");
    const int top = value("Y") + value("HEIGHT") - CStatusBar::kHeight;
    // The pane once it shows its text, the same a second later.
    Ink ink;
    const auto limit = std::chrono::steady_clock::now() + test::XvfbToolRun::kPatience;
    std::vector<unsigned long> pixels;
    while (std::chrono::steady_clock::now() < limit) {
        const std::vector<unsigned long> now = test::ScreenPixels(server.Display(), left, top, paneWidth,
                                                                  CStatusBar::kHeight);
        if (!now.empty() && now == pixels && !FindInk(now, paneWidth, CStatusBar::kHeight).Empty())
            break;
        pixels = now;
        std::this_thread::sleep_for(1s);
    }
    ink = FindInk(pixels, paneWidth, CStatusBar::kHeight);
    ASSERT_FALSE(ink.Empty()) << "the text pane stayed empty";
    const int innerWidth = paneWidth - 2 * (kFrameInset + 1);
    const int innerHeight = CStatusBar::kHeight - 2 * (kFrameInset + 1);
    // One line, not cut: a free row above and below it, and free columns right of it.
    EXPECT_GT(ink.top, 0) << "the text is cut at the top (rows " << ink.top << " to " << ink.bottom << ")";
    EXPECT_LT(ink.bottom, innerHeight - 1) << "the text is cut at the bottom (rows " << ink.top << " to "
                                           << ink.bottom << ")";
    EXPECT_LT(ink.right, innerWidth - 8) << "the text reaches the pane's end (" << ink.right << " of " << innerWidth
                                         << ")";
    EXPECT_NE(run.Errors().find("could not be opened"), std::string::npos) << run.Errors();
}

// The pane's tooltip, once the pointer rests on the pane, shows the whole text; the pane its gist.
TEST_F(EditorSilenceXvfbTest, ThePanesTooltipShowsTheWholeSilenceText)
{
    const std::string path = StoreSilent(m_folder.Path());
    test::ScopedSettingsFolder settings;
    test::XvfbSession session;
    ASSERT_TRUE(session.IsReady());
    setenv("JACK_DEFAULT_SERVER", NoJackServer().c_str(), 1);
    EditorHost host;
    {
        test::QuietMessages quiet;
        host.Open(path);
    }
    unsetenv("JACK_DEFAULT_SERVER");
    ASSERT_TRUE(host.CreateFrame({20, 20, 1220, 820}));
    session.Settle();
    EXPECT_EQ(host.GetSilenceReason(), kWhole.substr(std::string("no sound: ").size()));
    CStatusBar& bar = host.GetFrame()->GetStatusBar();
    EXPECT_EQ(bar.GetPaneText(CSchematicWnd::kTextPane), kGist);

    const RECT pane = bar.GetPaneRect(CSchematicWnd::kTextPane);
    const POINT rest = bar.ClientToScreen({(pane.left + pane.right) / 2, (pane.top + pane.bottom) / 2});
    session.Xdotool({"mousemove", "--sync", std::to_string(rest.x - 5), std::to_string(rest.y)});
    session.Settle();
    session.Xdotool({"mousemove", "--sync", std::to_string(rest.x), std::to_string(rest.y)});
    const CKVToolTipCtrl* tip = nullptr;
    EXPECT_TRUE(session.PumpUntil([&] { return (tip = ShownToolTip(session.System())) != nullptr; }))
        << "no tooltip came";
    if (tip) {
        EXPECT_EQ(tip->m_text, kWhole);
    }
}

} // namespace
} // namespace korvane
