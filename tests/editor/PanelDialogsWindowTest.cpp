// Keys, dialogs and the HTML window on a real X server (Xvfb, driven by xdotool): a key held in the front-panel
// window fires Key Down per repeat; a panel click opens the Custom Dialog, whose pixel (12, 12) reaches a Mouse Area
// as a press at (1.5, 1.5); the zenity file chooser answers Return with the path the File Dialog computed; the
// htmlview helper shows a page without running its scripts, replaces it on a second trigger, refuses navigation and
// reports OK on a click on "ButtonOK".
#include "components/gui/CInstCustomDialog.h"
#include "components/gui/CInstDHtmlDialog.h"
#include "components/gui/CInstFileDialog.h"
#include "components/gui/KeyComponents.h"
#include "components/gui/MouseComponents.h"
#include "editor/CSchematicWnd.h"
#include "platform/window/HtmlViewProcess.h"
#include "platform/window/X11WindowSystem.h"
#include "registry/ConnectionKind.h"
#include "support/KeyAnswer.h"
#include "support/PanelFixture.h"
#include "support/PumpUntil.h"
#include "support/TempFolder.h"
#include "support/XvfbServer.h"
#include "support/XvfbSession.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

namespace korvane {
namespace {

test::XvfbServer& Server()
{
    static test::XvfbServer server;
    return server;
}

class PanelDialogsWindowTest : public ::testing::Test {
protected:
    PanelDialogsWindowTest() { m_panel.SizePanel(14, 10, 10.0f); }
    ~PanelDialogsWindowTest() override
    {
        if (m_worker.joinable())
            m_worker.join();
        m_window.reset();
        if (m_system)
            WindowSystem::Install(nullptr);
    }

    // The X window system on the server and the front panel's window.
    bool Open()
    {
        if (!Server().IsRunning()) {
            ADD_FAILURE() << "Xvfb did not start";
            return false;
        }
        auto system = X11WindowSystem::Open(Server().Display().c_str());
        if (!system) {
            ADD_FAILURE() << "the display did not open";
            return false;
        }
        m_system = system.get();
        WindowSystem::Install(std::move(system));
        m_window = std::make_unique<CSchematicWnd>();
        if (!m_window->CreateFrontPanel(m_panel.Synth(), m_panel.Module(), 0))
            return false;
        return PumpUntil([this] { return m_window->GetUpdateRect().IsEmpty(); });
    }
    bool PumpUntil(const std::function<bool()>& condition)
    {
        return test::PumpUntil(*m_system, condition, test::kWindowWait);
    }
    static int Xdotool(std::vector<std::string> arguments, std::string* output = nullptr)
    {
        arguments.insert(arguments.begin(), "xdotool");
        return Server().Run(arguments, output);
    }
    // The X window id of the first window with the exact name, waiting for it to appear; empty when none does.
    static std::string WaitForWindow(const std::string& name)
    {
        std::string output;
        const auto limit = std::chrono::steady_clock::now() + test::kWindowWait;
        while (std::chrono::steady_clock::now() < limit) {
            output.clear();
            if (Xdotool({"search", "--onlyvisible", "--name", "^" + name + "$"}, &output) == 0 && !output.empty())
                return output.substr(0, output.find('\n'));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return {};
    }
    std::vector<std::string> Screen(const char* command, POINT client)
    {
        const POINT screen = m_window->ClientToScreen(client);
        return {command, std::to_string(screen.x), std::to_string(screen.y)};
    }

    test::PanelSchematic m_panel;
    WindowSystem* m_system = nullptr;
    std::unique_ptr<CSchematicWnd> m_window;
    std::thread m_worker;
};

TEST_F(PanelDialogsWindowTest, AKeyHeldDownFiresKeyDownPerRepeat)
{
    auto& enable = m_panel.Builder().PlaceIn(m_panel.Module(), m_panel.Builder().Record(530, {}, {{kKindBoolean}}));
    enable.m_booleans[0] = true;
    auto& key = static_cast<CInstKeyBase&>(m_panel.Create(210));
    auto& sink = m_panel.Builder().PlaceIn(m_panel.Module(),
                                           m_panel.Builder().Record(531, {{kKindInt}, {kKindInt}, {kKindInt}}, {}));
    m_panel.Link(enable, 0, key, 0);
    m_panel.Link(key, 2, sink, 2);
    std::vector<int> flags;
    sink.m_onTrigger = [&](int, int) { flags.push_back(key.m_flags); };
    key.Initialise();
    ASSERT_TRUE(Open());
    m_window->SetFocus();
    m_system->PumpMessages();
    // The server has given the window the focus before the key comes.
    test::SyncWithServer(static_cast<X11WindowSystem&>(*m_system));

    EXPECT_EQ(Xdotool({"keydown", "a"}), 0);
    PumpUntil([&] { return flags.size() >= 4; });
    EXPECT_EQ(Xdotool({"keyup", "a"}), 0);
    m_system->PumpMessages();
    ASSERT_GE(flags.size(), 4u);
    EXPECT_EQ(key.m_key, 'A');
    // The first press was up before; every repeat was already down (bit 14 of the flags word).
    EXPECT_EQ(flags[0] & 0x4000, 0);
    for (std::size_t i = 1; i < flags.size(); ++i)
        EXPECT_EQ(flags[i] & 0x4000, 0x4000) << i;
}

TEST_F(PanelDialogsWindowTest, APanelClickOpensTheCustomDialogAndItsPixelReachesAMouseArea)
{
    // A press anywhere on the panel shows the dialog.
    auto& panelArea = m_panel.AddMouseArea({0, 0, 10, 8});
    auto& panelDown = m_panel.Below<CInstMouseLDown>(panelArea, 89);
    auto& dialog = static_cast<CInstCustomDialog&>(m_panel.Create(285));
    m_panel.Link(panelDown, 2, dialog, 3);
    // Inside the dialog: a Mouse Area over (1, 1, 2, 2) with a Mouse LDown below it.
    auto& area = m_panel.Create(65);
    auto& areaSource = m_panel.AddProbe();
    areaSource.m_rect = {1, 1, 2, 2};
    m_panel.Link(dialog, 0, area, 0);
    m_panel.Link(areaSource, 0, area, 1);
    auto& down = m_panel.Below<CInstMouseLDown>(area, 89);
    ASSERT_TRUE(Open());

    std::atomic<bool> done = false;
    std::string dialogWindow;
    auto click = Screen("mousemove", {30, 30});
    click.insert(click.end(), {"click", "1"});
    ASSERT_EQ(Xdotool(click), 0);
    m_worker = std::thread([&] {
        dialogWindow = WaitForWindow("Dialog");
        if (!dialogWindow.empty()) {
            Xdotool({"mousemove", "--window", dialogWindow, "12", "12", "click", "1"});
            // Escape closes it once the click has arrived.
            const auto limit = std::chrono::steady_clock::now() + test::kWindowWait;
            while (down.m_mouseX == 0.0f && std::chrono::steady_clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            Xdotool({"windowfocus", "--sync", dialogWindow});
            Xdotool({"key", "Escape"});
        }
        done = true;
    });
    // The dialog's modal loop runs inside this pump, from the press on the panel until Escape.
    ASSERT_TRUE(PumpUntil([&] { return done.load() && !m_panel.Synth().m_pOpenDialog; }));
    EXPECT_FALSE(dialogWindow.empty());
    EXPECT_FLOAT_EQ(down.m_mouseX, 1.5f);
    EXPECT_FLOAT_EQ(down.m_mouseY, 1.5f);
    EXPECT_EQ(dialog.m_pDialog, nullptr);
}

TEST_F(PanelDialogsWindowTest, TheZenityChooserAnswersReturnWithTheComputedPath)
{
    test::TempFolder folder;
    std::filesystem::create_directory(folder.Path() / "takes");
    m_panel.Synth().m_schematicPath = folder / "song.kvs";
    auto& fileDialog = static_cast<CInstFileDialog&>(m_panel.Create(103));
    const auto text = [&](int input, const std::string& value, int kind) -> test::TestComponent& {
        auto& source = m_panel.Builder().PlaceIn(m_panel.Module(),
                                                 m_panel.Builder().Record(540 + input, {}, {{kind}}));
        m_panel.Link(source, 0, fileDialog, input);
        source.m_strings[0] = value;
        return source;
    };
    text(2, "", kKindInt).m_ints[0] = 0; // save
    text(3, "Record to", kKindString);
    text(4, "takes", kKindString);
    text(5, "take1.wav", kKindString);
    EXPECT_EQ(fileDialog.BuildRequest(m_panel.Synth().NewUniqueId()).folder, (folder.Path() / "takes").string() + "/");
    ASSERT_TRUE(Open());

    {
        // The chooser may show late, or take a first key before it is ready: Return is pressed until it is over.
        test::KeyAnswer answer(Server(), "^Record to$", "Return");
        fileDialog.L2R_TriggerId(m_panel.Synth().NewUniqueId(), 0);
    }
    EXPECT_EQ(fileDialog.m_path, (folder.Path() / "takes" / "take1.wav").string());
}

TEST_F(PanelDialogsWindowTest, TheHtmlHelperShowsReplacesAndAnswersOk)
{
    const std::string helper = KORVANE_BINARY_DIR "/tools/htmlview";
    ASSERT_TRUE(std::filesystem::exists(helper)) << helper << " was not built";
    setenv("KORVANE_HTMLVIEW", helper.c_str(), 1);
    ASSERT_TRUE(Open());
    auto& html = static_cast<CInstDHtmlDialog&>(m_panel.Create(371));
    auto& page = m_panel.Builder().PlaceIn(m_panel.Module(), m_panel.Builder().Record(550, {}, {{kKindString}}));
    m_panel.Link(page, 0, html, 0);
    const std::string button = "<button id='ButtonOK' style='position:fixed;left:0;top:0;width:320px;height:200px'>"
                               "OK</button>";
    page.m_strings[0] = "<html><head><title>First</title></head><body>" + button +
                        "<script>document.title = 'Scripted';</script></body></html>";
    html.L2R_TriggerId(m_panel.Synth().NewUniqueId(), 1);
    auto* view = dynamic_cast<HtmlViewProcess*>(html.m_dialog.GetWindow());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->WaitForEvent("title", 20000), "title First");
    EXPECT_EQ(view->WaitForEvent("loaded", 20000), "loaded");

    // The second page replaces the first in the same window; its link leads nowhere.
    page.m_strings[0] = "<html><head><title>Second</title></head><body>" + button +
                        "<a id='away' href='data:text/html,<title>Away</title>' style='position:fixed;left:0;"
                        "top:220px;width:320px;height:100px;display:block'>away</a></body></html>";
    html.L2R_TriggerId(m_panel.Synth().NewUniqueId(), 1);
    EXPECT_EQ(view->WaitForEvent("title Second", 20000), "title Second");
    EXPECT_EQ(view->WaitForEvent("loaded", 20000), "loaded");
    const std::string window = WaitForWindow("Dialog");
    ASSERT_FALSE(window.empty());
    std::string all;
    Xdotool({"search", "--onlyvisible", "--name", "^Dialog$"}, &all);
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 1) << all;
    Xdotool({"mousemove", "--window", window, "100", "250", "click", "1"});
    EXPECT_EQ(view->WaitForEvent("title Away", 1500), "");

    Xdotool({"mousemove", "--window", window, "50", "50", "click", "1"});
    EXPECT_EQ(view->WaitForEvent("ok", 10000), "ok");
    for (const std::string& event : view->TakeEvents())
        EXPECT_NE(event, "title Scripted");
}

} // namespace
} // namespace korvane
