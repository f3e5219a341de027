// The editor host's navigation strip window beside a schematic window: a resize keeps the strip's bitmaps at the
// client size and its layout current, a click on a cell shows that module of the path, and a click on a shown scroll
// button scrolls the cells by one.
#include "editor/CSchematicWnd.h"
#include "editor/ComponentHandle.h"
#include "editor/host/NavigatorStripWnd.h"
#include "engine/CSynth.h"
#include "model/modules/CInstModule.h"
#include "platform/graphics/Bitmap.h"
#include "support/EditorFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvane {
namespace {

// The owner's input goes through the window layer's pointer: the press and release at the strip's client point.
class NavigatorStripWndTest : public ::testing::Test {
protected:
    NavigatorStripWndTest()
    {
        CInstModule* parent = &m_bench.Schematic().Root();
        m_path.push_back(parent);
        for (int depth = 1; depth < kDepth; ++depth) {
            parent = &m_bench.Schematic().AddModule(2 * depth, 2, parent);
            m_path.push_back(parent);
        }
        EXPECT_TRUE(m_window.CreateEditor(m_bench.Schematic().Synth(), m_bench.Owner(), {0, 40, 600, 400}));
        // Cells of 36 x 30: five on screen, the last one partly.
        EXPECT_TRUE(m_strip.Create(&m_bench.Owner(), {0, 0, 150, 30}, WS_CHILD | WS_VISIBLE));
        Controller().EnterModule(ComponentHandle(m_path.back()));
        Controller().AttachNavigator(&m_strip);
        m_bench.System().PumpMessages();
    }
    CSchematicModifier& Controller() { return m_window.GetModifier(); }
    CInstModule* Shown() { return m_bench.Schematic().Synth().m_pCurrentModule; }
    void Click(POINT client)
    {
        m_bench.System().MoveMouse(m_strip.ClientToScreen(client));
        m_bench.System().Press(1);
        m_bench.System().Release(1);
        m_bench.System().PumpMessages();
    }
    // The centres of the scroll buttons' circles.
    POINT LeftButton() const { return {7, m_strip.GetClientRect().Height() - 10}; }
    POINT RightButton() const { return {m_strip.GetClientRect().Width() - 11, m_strip.GetClientRect().Height() - 10}; }

    static constexpr int kDepth = 6;
    test::EditorFixture m_bench;
    std::vector<CInstModule*> m_path;
    CSchematicWnd m_window;
    NavigatorStripWnd m_strip;
};

TEST_F(NavigatorStripWndTest, AResizeKeepsTheBitmapsAtTheClientSizeAndLaysTheCellsOutAgain)
{
    ASSERT_EQ(m_strip.GetPath(), m_path);
    EXPECT_EQ(m_strip.GetCurrent(), 5);
    EXPECT_EQ(m_strip.GetFirst(), 2);
    // Painted on WM_PAINT: the current cell (the fourth on screen) is the lighter one.
    EXPECT_EQ(m_bench.Pixel(m_strip, 3 * 36 + 6, 15), 0xFFE6E6E6u);
    EXPECT_EQ(m_bench.Pixel(m_strip, 2 * 36 + 6, 15), 0xFFD3D3D3u);
    struct Case {
        RECT rect;
        int cellWidth;
        int visibleCells;
        int first;
    };
    const Case cases[] = {
        // Wider and taller: seven cells of 48, all entries from the root on.
        {{0, 0, 300, 40}, 48, 7, 0},
        // Narrow: three cells; the current one is the last fully visible one.
        {{0, 0, 100, 30}, 36, 3, 4},
        // No height: no cells and empty bitmaps, which nothing draws into; the cells stay where they were.
        {{0, 0, 100, 0}, 0, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rect.Width());
        m_strip.MoveWindow(c.rect);
        m_bench.System().PumpMessages();
        EXPECT_EQ(m_strip.GetCellWidth(), c.cellWidth);
        EXPECT_EQ(m_strip.GetCellHeight(), c.rect.Height());
        EXPECT_EQ(m_strip.GetVisibleCells(), c.visibleCells);
        EXPECT_EQ(m_strip.GetFirst(), c.first);
        EXPECT_EQ(m_strip.GetCurrent(), 5);
        for (const graphics::Bitmap* bitmap : {m_strip.GetFrameBitmap(), m_strip.GetCellLayer()}) {
            ASSERT_NE(bitmap, nullptr);
            EXPECT_EQ(bitmap->IsValid(), c.rect.Height() > 0);
            if (bitmap->IsValid()) {
                EXPECT_EQ(bitmap->GetWidth(), c.rect.Width());
                EXPECT_EQ(bitmap->GetHeight(), c.rect.Height());
            }
        }
    }
}

TEST_F(NavigatorStripWndTest, AClickOnACellShowsThatModuleWithTheWayOnSelected)
{
    // The second cell on screen holds position 3.
    Click({36 + 10, 10});
    EXPECT_EQ(Shown(), m_path[3]);
    EXPECT_EQ(m_strip.GetCurrent(), 3);
    EXPECT_EQ(m_strip.GetPath(), m_path) << "the forward entries stay";
    ASSERT_EQ(Controller().GetSelection().size(), 1u);
    EXPECT_EQ(Controller().GetSelection()[0], ComponentHandle(m_path[4]));

    // Back to the deepest module, then past the last cell: nothing.
    Click({3 * 36 + 10, 10});
    EXPECT_EQ(Shown(), m_path[5]);
    EXPECT_TRUE(Controller().GetSelection().empty());
    m_strip.MoveWindow({0, 0, 400, 30});
    m_bench.System().PumpMessages();
    Click({390, 5});
    EXPECT_EQ(Shown(), m_path[5]);
}

TEST_F(NavigatorStripWndTest, AShownScrollButtonScrollsOneCellAndNavigatesNowhere)
{
    ASSERT_EQ(m_strip.GetFirst(), 2);
    // The right button is not shown (four entries from the first one, five cells): a click there is on a cell.
    EXPECT_EQ(m_strip.ScrollButtonAt(RightButton()), 0);
    EXPECT_EQ(m_strip.ScrollButtonAt(LeftButton()), -1);
    Click(LeftButton());
    EXPECT_EQ(m_strip.GetFirst(), 1);
    EXPECT_EQ(m_strip.GetCurrent(), 5);
    EXPECT_EQ(Shown(), m_path[5]);

    // Now five entries from the first one: the right button shows and scrolls back.
    EXPECT_EQ(m_strip.ScrollButtonAt(RightButton()), 1);
    Click(RightButton());
    EXPECT_EQ(m_strip.GetFirst(), 2);
    EXPECT_EQ(Shown(), m_path[5]);

    // Scrolled to the start, the left corner is the root's cell again.
    Click(LeftButton());
    Click(LeftButton());
    ASSERT_EQ(m_strip.GetFirst(), 0);
    EXPECT_EQ(m_strip.ScrollButtonAt(LeftButton()), 0);
    Click(LeftButton());
    EXPECT_EQ(Shown(), m_path[0]);
    EXPECT_EQ(m_strip.GetCurrent(), 0);
}

} // namespace
} // namespace korvane
