// The engine's requests reach any window that shows it through SchematicWindow, with no editor behind it: each
// front-panel repaint, connector redraw and buffer rebuild names the component it is about, the navigation strip
// follows as "Navigator Updates" says, a hidden window takes nothing, and an engine that ends first lets go of it.
// A request from another thread reaches the window on the window thread only, once the window has the engine paint
// what was kept; the request of a component that has gone meanwhile is dropped.
#include "engine/CSynth.h"
#include "model/SchematicContainer.h"
#include "model/SchematicWindow.h"
#include "model/modules/CInstModule.h"
#include "platform/EditorSettings.h"
#include "platform/graphics/Region.h"
#include "platform/window/CWnd.h"
#include "platform/window/HeadlessSession.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace korvane {
namespace {

// Writes down every call, the components by the names it was told.
class RecordingWindow : public SchematicWindow {
public:
    CWnd& GetWnd() override { return m_wnd; }
    bool IsPlainBackground() const override { return false; }
    RECT GetItemsRect(bool) override { return {}; }
    void RedrawRect(const RECT& rect) override { Log("rect" + Text(rect)); }
    void Repaint() override { Log("repaint"); }
    // The flag becomes part of the text, so a wrong value fails the comparison like a wrong
    // component would.
    void RedrawComponent(CInstCustom* component, bool wide) override
    {
        Log("strips " + Name(component) + (wide ? " wide" : ""));
    }
    void RedrawComponentView(CInstCustom* component) override { Log("view " + Name(component)); }
    void RedrawComponentViewRect(CInstCustom* component, const RECT& rect) override
    {
        Log("view " + Name(component) + Text(rect));
    }
    void RedrawNavigator(bool keepPosition) override { Log(keepPosition ? "navigator all" : "navigator cell"); }
    void InvalidateBuffers() override { Log("render buffers"); }
    void ShowBuffers() override { Log("show buffers"); }
    // Counted apart from the logged calls, because a request from another thread has to schedule a
    // paint while the log stays empty.
    bool ScheduleEngineRepaints() override
    {
        ++m_schedules;
        return true;
    }
    void SetPopupCallback(PopupCommandCallback, void*) override { Log("popup"); }
    void ClearPopupCallback() override { Log("no popup"); }
    void RecordComponentText(CInstCustom*, const std::string&, const std::string&, std::uint8_t) override {}
    void RecordComponentState(CInstCustom*, std::uint32_t, std::uint32_t, std::uint8_t) override {}
    void SetStatusText(const std::string&) override {}
    void LetGoOfEngine() override { Log("let go"); }

    std::vector<std::string> m_calls;
    // The threads the calls came on.
    std::set<std::thread::id> m_threads;
    int m_schedules = 0;
    // The pointers are only compared and not followed, so an entry may stay after its component
    // has been destroyed.
    std::vector<std::pair<const CInstCustom*, std::string>> m_names;
    CWnd m_wnd;

private:
    // The thread is noted with each call, so a call that comes on the wrong one shows even when
    // its text is right.
    void Log(const std::string& call)
    {
        m_calls.push_back(call);
        m_threads.insert(std::this_thread::get_id());
    }
    // A component that was not named gives "?" and null gives "none", so the two cannot be
    // confused in a failed comparison.
    std::string Name(const CInstCustom* component) const
    {
        for (const auto& [known, name] : m_names) {
            if (known == component)
                return name;
        }
        return component ? "?" : "none";
    }
    // Starts with a space so that it can follow a word or name directly, as in "view C 1 2 3 4".
    static std::string Text(const RECT& r)
    {
        return " " + std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
               std::to_string(r.bottom);
    }
};

class SynthWindowRequestsTest : public ::testing::Test {
protected:
    SynthWindowRequestsTest()
    {
        m_window.m_wnd.Create(nullptr, {0, 0, 400, 300}, WS_VISIBLE);
        m_session.System().PumpMessages();
        // The zoom and origin matter to the region case, whose expected pixels are worked out from
        // 8 and (4, 8).
        m_schematic.Root().SetZoom(8.0f);
        m_schematic.Root().SetViewOrigin(4.0f, 8.0f);
        m_window.m_names = {{m_component, "C"}, {&m_module, "M"}};
        // Attached last, once the window exists and its names are known.
        Synth().SetEditorWindow(&m_window);
    }
    // The window is declared after the schematic and so is destroyed first. Detaching it here
    // keeps the engine from calling a dead window while it ends.
    ~SynthWindowRequestsTest() override
    {
        Synth().SetEditorWindow(nullptr);
        // The settings are shared by the whole program, so the value found at the start is put
        // back.
        GetEditorSettings().m_navigatorUpdates = m_navigatorUpdates;
    }
    CSynth& Synth() { return m_schematic.Synth(); }

    test::HeadlessSession m_session;
    test::SchematicBuilder m_schematic;
    CInstCustom* m_component = &m_schematic.Add({}, {}, 2, 3);
    CInstModule& m_module = m_schematic.AddModule(5, 6);
    RecordingWindow m_window;
    // Read while the fixture is built, before a test body can change the setting.
    const int m_navigatorUpdates = GetEditorSettings().m_navigatorUpdates;
};

TEST_F(SynthWindowRequestsTest, EachRequestReachesTheWindowWithItsComponent)
{
    const graphics::Region region(graphics::RectF{1.5f, 0.25f, 2.3f, 1.1f});
    struct Case {
        const char* what;
        int navigatorUpdates;
        // Held as a function so that the same request can be made on this thread or on another.
        std::function<void(CSynth&)> request;
        std::vector<std::string> calls;
    };
    // Setting 2 keeps the strip out, even in the first case, which passes true for it. Setting 1
    // redraws the current cell and 0 the whole strip, but only if the request asks for the strip,
    // which the second connector case does not.
    const Case cases[] = {
        {"a component's whole view", 2,
         [&](CSynth& s) { s.InvalidateArea(m_component, false, 0, 0, 0, 0, true); }, {"view C"}},
        {"a rectangle of a component", 2,
         [&](CSynth& s) { s.InvalidateArea(m_component, true, 1, 2, 3, 4, false); }, {"view C 1 2 3 4"}},
        {"neither: the whole window", 2, [](CSynth& s) { s.InvalidateArea(nullptr, false, 0, 0, 0, 0, false); },
         {"repaint"}},
        // ((5 + 1.5) * 8 - 4, (6 + 0.25) * 8 - 8) = (48, 42); sizes 2.3 * 8 + 2 and 1.1 * 8 + 2, truncated.
        {"a front-panel region, the strip's current cell following", 1,
         [&](CSynth& s) { s.InvalidateRegion(&m_module, &region); }, {"view M 48 42 68 52", "navigator cell"}},
        {"a component's connectors, the whole strip following", 0,
         [&](CSynth& s) { s.RedrawComponentInEditor(m_component, true, true); }, {"strips C wide", "navigator all"}},
        {"connectors without the strip", 0,
         [&](CSynth& s) { s.RedrawComponentInEditor(m_component, false, false); }, {"strips C"}},
        {"the buffers: rendered, then shown", 2, [](CSynth& s) { s.InvalidateEditorBuffers(); },
         {"render buffers", "show buffers"}},
    };
    // Each case runs twice against the same expected calls: made directly on the window thread,
    // then made elsewhere and painted later.
    for (const bool elsewhere : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (elsewhere ? ", from another thread" : ""));
            GetEditorSettings().m_navigatorUpdates = c.navigatorUpdates;
            m_window.m_calls.clear();
            m_window.m_threads.clear();
            m_window.m_schedules = 0;
            if (elsewhere) {
                // Joined at once, so the request is complete before the checks and the recorder is
                // not read while another thread uses it.
                std::thread([&] { c.request(Synth()); }).join();
                EXPECT_TRUE(m_window.m_calls.empty());
                // One paint is scheduled even where the request leads to two window calls, as with
                // the buffers.
                EXPECT_EQ(m_window.m_schedules, 1);
                // This thread plays the window thread. Only now do the kept requests become calls.
                Synth().PaintDeferredRepaints();
            } else {
                c.request(Synth());
            }
            EXPECT_EQ(m_window.m_calls, c.calls);
            // A set with this thread alone proves that no call was made from the requesting
            // thread.
            EXPECT_EQ(m_window.m_threads, std::set{std::this_thread::get_id()});
        }
    }
}

// Asked many times before the window thread comes to it, a request is made once; the requests of a component that
// left the design meanwhile, or made while the window let go of the engine, are not made.
TEST_F(SynthWindowRequestsTest, RequestsFromAnotherThreadMergeAndDropWhatWent)
{
    GetEditorSettings().m_navigatorUpdates = 2;
    std::thread([&] {
        for (int i = 0; i < 3; ++i) {
            Synth().InvalidateArea(m_component, false, 0, 0, 0, 0, false);
            Synth().InvalidateArea(&m_module, false, 0, 0, 0, 0, false);
        }
    }).join();
    // Six requests before the first paint schedule it once.
    EXPECT_EQ(m_window.m_schedules, 1);
    Synth().PaintDeferredRepaints();
    // One call for each component, in the order in which they were first asked for.
    EXPECT_EQ(m_window.m_calls, (std::vector<std::string>{"view C", "view M"}));

    m_window.m_calls.clear();
    std::thread([&] {
        Synth().InvalidateArea(m_component, false, 0, 0, 0, 0, false);
        Synth().InvalidateArea(&m_module, false, 0, 0, 0, 0, false);
    }).join();
    // The component is destroyed between the request and the paint. The paint must notice that it
    // has gone without touching it, and still serve the module's request.
    SchematicContainer::Destroy(m_schematic.Container().RemoveComponent(m_component));
    Synth().PaintDeferredRepaints();
    EXPECT_EQ(m_window.m_calls, std::vector<std::string>{"view M"});

    m_window.m_calls.clear();
    std::thread([&] { Synth().InvalidateArea(&m_module, false, 0, 0, 0, 0, false); }).join();
    // The same window comes back at once, yet the kept request is gone: detaching drops what was
    // waiting, whichever window is attached next.
    Synth().SetEditorWindow(nullptr);
    Synth().SetEditorWindow(&m_window);
    Synth().PaintDeferredRepaints();
    EXPECT_TRUE(m_window.m_calls.empty());
}

TEST_F(SynthWindowRequestsTest, AHiddenWindowTakesNoRepaintAndAnEndingEngineLetsGoOfIt)
{
    m_window.m_wnd.ShowWindow(false);
    m_session.System().PumpMessages();
    // Made on the window thread, where a visible window would have been called at once, so the
    // empty log is due to the hiding.
    Synth().InvalidateArea(m_component, false, 0, 0, 0, 0, false);
    EXPECT_TRUE(m_window.m_calls.empty());

    // Lives outside the block so that it is still there to record what the ending engine does.
    RecordingWindow window;
    {
        test::SchematicBuilder other;
        other.Synth().m_pEditorWnd = &window;
        // The engine holds the interface, and this getter answers the plain window behind it.
        EXPECT_EQ(other.Synth().GetEditorWindow(), &window.m_wnd);
    }
    // Letting go is the one call made: the engine asks for no repaint while it ends.
    EXPECT_EQ(window.m_calls, std::vector<std::string>{"let go"});
}

} // namespace
} // namespace korvane
