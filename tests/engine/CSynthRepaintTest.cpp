// The engine's front-panel repaint requests: painted at once on the editor window (seen in the rectangle the window
// shows), queued for the plug-in editor while the host changes parameters, regions converted to window pixels, a
// second window invalidated whole, and the navigator following as the setting "Navigator Updates" says.
#include "editor/CSchematicWnd.h"
#include "editor/NavigatorStrip.h"
#include "engine/CSynth.h"
#include "platform/EditorSettings.h"
#include "platform/graphics/Region.h"
#include "platform/window/HeadlessSession.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

class SynthRepaintTest : public ::testing::Test {
protected:
    SynthRepaintTest()
    {
        m_window.Create(nullptr, {0, 0, 400, 300}, WS_VISIBLE);
        m_session.System().PumpMessages();
        Synth().m_pEditorWnd = &m_window;
        m_window.GetModifier().SetSynth(&Synth());
        m_schematic.Root().SetZoom(8.0f);
        m_schematic.Root().SetViewOrigin(4.0f, 8.0f);
        ComponentTypeRecord* record = m_schematic.Record(500, {}, {});
        record->m_x = 0.0;
        record->m_y = 0.0;
        record->m_width = 3.0;
        record->m_height = 2.0;
        m_component = &m_schematic.Place(record, 2, 3); // block (16, 24, 24 x 16) at zoom 8
        Synth().SetCallback(&SynthRepaintTest::OnCallback, this);
    }
    ~SynthRepaintTest() override
    {
        HostChangePending = false;
        Synth().m_pEditorWnd = nullptr;
    }
    static void OnCallback(void* user, int kind, void*) { static_cast<SynthRepaintTest*>(user)->m_kinds.push_back(kind); }

    CSynth& Synth() { return m_schematic.Synth(); }
    RECT Dirty() const { return m_window.GetUpdateRect(); }
    HeadlessWindowSystem& System() { return m_session.System(); }
    // The rectangle shown since the last call, empty when nothing was shown.
    RECT Painted()
    {
        const int presents = System().PresentCount();
        const RECT painted = presents == m_presents ? RECT{} : System().LastPresented();
        m_presents = presents;
        return painted;
    }

    test::HeadlessSession m_session;
    test::SchematicBuilder m_schematic;
    CSchematicWnd m_window;
    test::TestComponent* m_component = nullptr;
    std::vector<int> m_kinds;
    int m_presents = 0;
};

TEST_F(SynthRepaintTest, DirectRequestsReachTheWindow)
{
    struct Case {
        const char* what;
        bool component;
        bool hasRect;
        RECT rect;
        RECT dirty;
    };
    const Case cases[] = {
        // Block (16, 24)-(40, 40) less the origin (4, 8) is (12, 16)-(36, 32); grown by 2, widened by 4.
        {"whole view of the component", true, false, {}, {10, 14, 42, 34}},
        {"rectangle inside the block grows by one pixel", true, true, {20, 20, 30, 30}, {19, 19, 31, 31}},
        {"rectangle across the block edge is cut to it", true, true, {30, 10, 50, 20}, {29, 16, 36, 21}},
        {"rectangle outside the block draws nothing", true, true, {100, 100, 110, 110}, {}},
        {"rectangle without a component", false, true, {5, 5, 10, 10}, {4, 4, 11, 11}},
        {"neither: the whole window", false, false, {}, {0, 0, 400, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        System().PumpMessages();
        Painted();
        Synth().InvalidateArea(c.component ? m_component : nullptr, c.hasRect, c.rect.left, c.rect.top,
                               c.rect.right, c.rect.bottom, false);
        // Painted at once, with nothing left for the next pump.
        EXPECT_EQ(Painted(), c.dirty);
        EXPECT_TRUE(Dirty().IsEmpty());
    }
    EXPECT_TRUE(m_kinds.empty());
}

TEST_F(SynthRepaintTest, NothingWithoutAVisibleWindowOrWhileHeld)
{
    Painted();
    Synth().m_redrawHold = 1;
    Synth().InvalidateArea(nullptr, false, 0, 0, 0, 0, false);
    EXPECT_TRUE(Painted().IsEmpty());
    Synth().m_redrawHold = 0;

    m_window.ShowWindow(false);
    m_session.System().PumpMessages();
    HostChangePending = true;
    Synth().InvalidateArea(nullptr, false, 0, 0, 0, 0, false);
    EXPECT_FALSE(Synth().IsWholeViewInvalid());
    HostChangePending = false;

    Synth().m_pEditorWnd = nullptr;
    Synth().InvalidateArea(m_component, false, 0, 0, 0, 0, false);
    EXPECT_TRUE(m_kinds.empty());
}

TEST_F(SynthRepaintTest, HostChangesQueueRequestsAndAskForOneUpdate)
{
    Painted();
    HostChangePending = true;
    Synth().InvalidateArea(m_component, true, 20, 20, 24, 24, false);
    Synth().InvalidateArea(m_component, true, 30, 28, 32, 30, false);
    EXPECT_EQ(m_kinds, std::vector<int>{CSynth::kEditorRedraw});
    EXPECT_EQ(Synth().GetInvalidRects(), (std::vector<RECT>{{20, 20, 24, 24}, {30, 28, 32, 30}}));
    EXPECT_TRUE(Painted().IsEmpty());

    // The editor's update draws the union, grown by a pixel and cut to the block, and empties the queue.
    Synth().RedrawPendingViews(m_component);
    EXPECT_EQ(Painted(), (RECT{19, 19, 33, 31}));
    EXPECT_TRUE(Synth().GetInvalidRects().empty());

    // A whole-view request empties the queue and asks again; later requests add nothing.
    System().PumpMessages();
    Synth().InvalidateArea(m_component, true, 20, 20, 24, 24, false);
    Synth().InvalidateArea(m_component, false, 0, 0, 0, 0, false);
    Synth().InvalidateArea(m_component, true, 1, 1, 2, 2, false);
    EXPECT_EQ(m_kinds, (std::vector<int>{CSynth::kEditorRedraw, CSynth::kEditorRedraw, CSynth::kEditorRedraw}));
    EXPECT_TRUE(Synth().IsWholeViewInvalid());
    EXPECT_TRUE(Synth().GetInvalidRects().empty());
    Synth().RedrawPendingViews(m_component);
    EXPECT_EQ(Painted(), (RECT{10, 14, 42, 34}));
    EXPECT_FALSE(Synth().IsWholeViewInvalid());
}

TEST_F(SynthRepaintTest, RegionsBecomeWindowRectanglesTruncatedTowardZero)
{
    HostChangePending = true;
    CInstModule& module = m_schematic.AddModule(5, 6);
    // ((5 + 1.5) * 8 - 4, (6 + 0.25) * 8 - 8) = (48, 42); sizes 2.3 * 8 + 2 = 20.4 and 1.1 * 8 + 2 = 10.8.
    const graphics::Region region(graphics::RectF{1.5f, 0.25f, 2.3f, 1.1f});
    Synth().InvalidateRegion(&module, &region);
    // Left of the origin: (5 - 5.4375) * 8 - 4 = -7.5 becomes -7, not -8.
    const graphics::Region left(graphics::RectF{-5.4375f, 0.0f, 1.0f, 1.0f});
    Synth().InvalidateRegion(&module, &left);
    EXPECT_EQ(Synth().GetInvalidRects(), (std::vector<RECT>{{48, 42, 68, 52}, {-7, 40, 3, 50}}));

    Synth().InvalidateRegion(&module, nullptr);
    Synth().InvalidateRegion(nullptr, &region);
    EXPECT_EQ(Synth().GetInvalidRects().size(), 2u);
}

TEST_F(SynthRepaintTest, ASecondWindowIsInvalidatedWholeByEveryRequest)
{
    CWnd second;
    second.Create(nullptr, {500, 0, 600, 50}, WS_VISIBLE);
    System().PumpMessages();
    Synth().m_pSecondWnd = &second;
    // Even a request the editor window does not take.
    Synth().m_redrawHold = 1;
    Synth().InvalidateArea(m_component, true, 1, 1, 2, 2, false);
    EXPECT_EQ(second.GetUpdateRect(), (RECT{0, 0, 100, 50}));
    Synth().m_redrawHold = 0;
    Synth().m_pSecondWnd = nullptr;
}

class NavigatorRepaintTest : public SynthRepaintTest {
protected:
    NavigatorRepaintTest()
    {
        Synth().m_pCurrentModule = &m_schematic.Root();
        m_window.GetModifier().SetSynth(&Synth());
        // One cell, 36 x 30, at the left of a 100 x 30 strip.
        m_strip.Create(nullptr, {0, 400, 100, 430}, WS_VISIBLE);
        m_window.GetModifier().AttachNavigator(&m_strip);
        System().PumpMessages();
    }
    ~NavigatorRepaintTest() override { GetEditorSettings().m_navigatorUpdates = 2; }

    // Whether a request with the setting and the navigator flag had the strip paint itself.
    bool StripPainted(int setting, bool flag)
    {
        GetEditorSettings().m_navigatorUpdates = setting;
        const int before = System().PresentCount();
        Synth().InvalidateArea(m_component, true, 20, 20, 24, 24, flag);
        // The schematic window shows its part first (unless the request was queued); the strip's comes after.
        const RECT last = System().LastPresented();
        return System().PresentCount() > before && last == RECT{0, 0, 100, 30};
    }

    NavigatorStrip m_strip;
};

TEST_F(NavigatorRepaintTest, TheSettingDecidesWhetherTheNavigatorFollows)
{
    ASSERT_EQ(m_strip.GetPath(), std::vector<CInstModule*>{&m_schematic.Root()});
    ASSERT_EQ(m_strip.GetCellWidth(), 36);
    EXPECT_TRUE(StripPainted(0, true));
    EXPECT_TRUE(StripPainted(1, true));
    EXPECT_FALSE(StripPainted(2, true));
    EXPECT_FALSE(StripPainted(0, false));
    // A request queued for the plug-in editor leaves the strip alone.
    HostChangePending = true;
    EXPECT_FALSE(StripPainted(0, true));
}

} // namespace
} // namespace korvane
