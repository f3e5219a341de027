// The plug-in's editor: the rectangle fixed for the process, and on a real X server (Xvfb) the front panel as the
// child of a host's window: opened, closed, reopened (also after the host destroyed the old parent), and the
// repaints queued while the host changes parameters drawn by the host's idle call.
#include "editor/CSchematicWnd.h"
#include "engine/CSynth.h"
#include "platform/window/X11WindowSystem.h"
#include "support/PresetPlugin.h"
#include "support/PumpUntil.h"
#include "support/QuietMessages.h"
#include "support/StreamTestComponent.h"
#include "support/X11HostWindow.h"
#include "support/XvfbServer.h"
#include "vst/CPluginEditor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using namespace korvane;
using namespace korvane::test;

namespace {

XvfbServer& Server()
{
    static XvfbServer server;
    return server;
}

// Every test's panel is 20 by 10 at zoom 8: the first getRect in the process fixes the rectangle.
class CPluginEditorTest : public ::testing::Test {
protected:
    CPluginEditorTest() { m_schematic.AddFrontPanel(20, 10, 8.0f); }
    ~CPluginEditorTest() override
    {
        m_plugin.reset();
        if (m_system)
            WindowSystem::Install(nullptr);
    }

    bool OpenDisplay()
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
        m_plugin = m_schematic.Plugin();
        return true;
    }
    CPluginEditor& Editor() { return *static_cast<CPluginEditor*>(m_plugin->getEditor()); }
    vst::VstIntPtr Open(X11HostWindow& host)
    {
        return Dispatch(*m_plugin, vst::effEditOpen, 0, 0, reinterpret_cast<void*>(host.Window()));
    }
    // The host's idle calls until the condition holds or the window wait has passed.
    bool IdleUntil(const std::function<bool()>& condition)
    {
        const auto limit = std::chrono::steady_clock::now() + kWindowWait;
        while (!condition() && std::chrono::steady_clock::now() < limit) {
            Dispatch(*m_plugin, vst::effEditIdle);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return condition();
    }

    PluginModeScope m_mode;
    QuietMessages m_quiet;
    FakeVstHost m_host;
    PresetPlugin m_schematic;
    WindowSystem* m_system = nullptr;
    std::unique_ptr<CPluginEffect> m_plugin;
};

} // namespace

TEST_F(CPluginEditorTest, TheRectangleIsThePanelTimesItsZoomForEveryInstance)
{
    m_plugin = m_schematic.Plugin();
    EXPECT_TRUE(m_plugin->getAeffect()->flags & vst::effFlagsHasEditor);
    vst::ERect* rect = nullptr;
    EXPECT_EQ(Dispatch(*m_plugin, vst::effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 80);
    EXPECT_EQ(rect->right, 160);

    // Another instance of another size in the same process gets the same rectangle.
    PresetPlugin other;
    other.AddFrontPanel(30, 20, 4.0f);
    const auto second = other.Plugin();
    vst::ERect* secondRect = nullptr;
    EXPECT_EQ(Dispatch(*second, vst::effEditGetRect, 0, 0, &secondRect), 1);
    EXPECT_EQ(secondRect, rect);
    EXPECT_EQ(secondRect->bottom, 80);

    // Without a front panel there is no editor.
    PresetPlugin plain;
    const auto none = plain.Plugin();
    EXPECT_FALSE(none->getAeffect()->flags & vst::effFlagsHasEditor);
    EXPECT_EQ(none->getEditor(), nullptr);
    vst::ERect* noRect = nullptr;
    EXPECT_EQ(Dispatch(*none, vst::effEditGetRect, 0, 0, &noRect), 0);
    EXPECT_EQ(Dispatch(*none, vst::effEditOpen, 0, 0, nullptr), 0);
}

TEST_F(CPluginEditorTest, OpenCloseAndReopenAlsoAfterTheHostDestroyedTheParent)
{
    ASSERT_TRUE(OpenDisplay());
    X11HostWindow host(Server().Display());
    ASSERT_TRUE(host.IsOpen());
    EXPECT_EQ(Open(host), 1);
    CSchematicWnd* window = Editor().GetSchematicWnd();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->IsCreated());
    std::vector<std::uintptr_t> children = host.Children();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0], window->GetNativeWindow());
    EXPECT_EQ(host.Geometry(children[0]), (std::vector<int>{0, 0, 160, 80}));
    EXPECT_EQ(m_plugin->GetSynth()->m_pEditorWnd, window);
    // The root view's origin is on the panel: (panel left 1 + module x 10) * 8, (panel top 1 + module y 10) * 8.
    float x = 0, y = 0;
    m_plugin->GetSynth()->GetRootModule()->GetViewOrigin(x, y);
    EXPECT_EQ(x, 88.0f);
    EXPECT_EQ(y, 88.0f);

    Dispatch(*m_plugin, vst::effEditClose);
    EXPECT_FALSE(window->IsCreated());
    EXPECT_TRUE(host.Children().empty());
    EXPECT_EQ(m_plugin->GetSynth()->m_pEditorWnd, nullptr);

    // Reopened: the same window object, a new window.
    EXPECT_EQ(Open(host), 1);
    EXPECT_EQ(Editor().GetSchematicWnd(), window);
    ASSERT_EQ(host.Children().size(), 1u);
    EXPECT_TRUE(IdleUntil([&] { return window->GetUpdateRect().IsEmpty(); }));

    // The host destroys its window (and our child) without closing the editor, then opens it in a new window.
    host.Destroy();
    X11HostWindow second(Server().Display());
    ASSERT_TRUE(second.IsOpen());
    EXPECT_EQ(Open(second), 1);
    EXPECT_TRUE(window->IsCreated());
    EXPECT_EQ(second.Children().size(), 1u);
    EXPECT_TRUE(IdleUntil([&] { return window->GetUpdateRect().IsEmpty(); }));
    EXPECT_TRUE(window->IsCreated());
    EXPECT_EQ(second.Children().size(), 1u);

    // Closed after the host destroyed the parent: nothing fatal.
    second.Destroy();
    Dispatch(*m_plugin, vst::effEditIdle);
    Dispatch(*m_plugin, vst::effEditClose);
    EXPECT_FALSE(window->IsCreated());
}

TEST_F(CPluginEditorTest, IdleAfterAHostChangeDrawsTheQueuedViewsAndClearsBothFlags)
{
    ASSERT_TRUE(OpenDisplay());
    X11HostWindow host(Server().Display());
    ASSERT_TRUE(host.IsOpen());
    EXPECT_EQ(Open(host), 1);
    CSchematicWnd* window = Editor().GetSchematicWnd();
    ASSERT_TRUE(IdleUntil([&] { return window->GetUpdateRect().IsEmpty(); }));
    Dispatch(*m_plugin, vst::effMainsChanged, 0, 1);

    m_plugin->getAeffect()->setParameter(m_plugin->getAeffect(), 0, 0.3f);
    EXPECT_TRUE(m_plugin->IsHostChangePending());
    EXPECT_TRUE(HostChangePending);
    // A program change repaints the whole panel: while the host changes parameters, it waits in the queue.
    Dispatch(*m_plugin, vst::effSetProgram, 0, 1);
    CSynth& synth = *m_plugin->GetSynth();
    EXPECT_TRUE(synth.IsWholeViewInvalid());
    EXPECT_TRUE(Editor().IsUpdatePosted());
    EXPECT_TRUE(window->GetUpdateRect().IsEmpty());

    Dispatch(*m_plugin, vst::effEditIdle);
    EXPECT_FALSE(m_plugin->IsHostChangePending());
    EXPECT_FALSE(HostChangePending);
    EXPECT_FALSE(synth.IsWholeViewInvalid());
    EXPECT_FALSE(Editor().IsUpdatePosted());
    EXPECT_TRUE(window->GetUpdateRect().IsEmpty()) << "the queued view is painted at once";
}
