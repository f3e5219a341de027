// The engine's front-panel repaint requests: straight to the editor window (seen in the window's update rectangle),
// queued for the plug-in editor while the host changes parameters, and regions converted to window pixels.
#include "editor/CSchematicWnd.h"
#include "engine/CSynth.h"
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

    test::HeadlessSession m_session;
    test::SchematicBuilder m_schematic;
    CSchematicWnd m_window;
    test::TestComponent* m_component = nullptr;
    std::vector<int> m_kinds;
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
        m_session.System().PumpMessages();
        ASSERT_TRUE(Dirty().IsEmpty());
        Synth().InvalidateArea(c.component ? m_component : nullptr, c.hasRect, c.rect.left, c.rect.top,
                               c.rect.right, c.rect.bottom, false);
        EXPECT_EQ(Dirty(), c.dirty);
    }
    EXPECT_TRUE(m_kinds.empty());
}

TEST_F(SynthRepaintTest, NothingWithoutAVisibleWindowOrWhileHeld)
{
    Synth().m_redrawHold = 1;
    Synth().InvalidateArea(nullptr, false, 0, 0, 0, 0, false);
    EXPECT_TRUE(Dirty().IsEmpty());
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
    HostChangePending = true;
    Synth().InvalidateArea(m_component, true, 20, 20, 24, 24, false);
    Synth().InvalidateArea(m_component, true, 30, 28, 32, 30, false);
    EXPECT_EQ(m_kinds, std::vector<int>{CSynth::kEditorRedraw});
    EXPECT_EQ(Synth().GetInvalidRects(), (std::vector<RECT>{{20, 20, 24, 24}, {30, 28, 32, 30}}));
    EXPECT_TRUE(Dirty().IsEmpty());

    // The editor's update draws the union, grown by a pixel and cut to the block, and empties the queue.
    Synth().RedrawPendingViews(m_component);
    EXPECT_EQ(Dirty(), (RECT{19, 19, 33, 31}));
    EXPECT_TRUE(Synth().GetInvalidRects().empty());

    // A whole-view request empties the queue and asks again; later requests add nothing.
    m_session.System().PumpMessages();
    Synth().InvalidateArea(m_component, true, 20, 20, 24, 24, false);
    Synth().InvalidateArea(m_component, false, 0, 0, 0, 0, false);
    Synth().InvalidateArea(m_component, true, 1, 1, 2, 2, false);
    EXPECT_EQ(m_kinds, (std::vector<int>{CSynth::kEditorRedraw, CSynth::kEditorRedraw, CSynth::kEditorRedraw}));
    EXPECT_TRUE(Synth().IsWholeViewInvalid());
    EXPECT_TRUE(Synth().GetInvalidRects().empty());
    Synth().RedrawPendingViews(m_component);
    EXPECT_EQ(Dirty(), (RECT{10, 14, 42, 34}));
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

} // namespace
} // namespace korvane
