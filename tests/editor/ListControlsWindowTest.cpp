// The list controls example (support/ListsPanel.h) in a front-panel window on Xvfb, driven by xdotool: a click on
// the button opens the drop list's menu in columns of three and a click on its fifth item pushes index 4, and the
// choice is on the screen at once; the popup list scrolls one step per timer tick while the pointer rests just below
// it within its width, stops when the pointer comes back into it, and a release inside chooses the row under the
// pointer.
#include "components/gui/CInstDropListControl.h"
#include "components/gui/CInstPopupListControl.h"
#include "platform/graphics/Bitmap.h"
#include "platform/window/CMenu.h"
#include "platform/window/PopupMenu.h"
#include "platform/window/WindowSystem.h"
#include "support/FrontPanelSession.h"
#include "support/ListsPanel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace korvane {
namespace {

using Clock = std::chrono::steady_clock;

class ListControlsWindowTest : public testing::Test {
protected:
    ListControlsWindowTest() : m_lists(test::BuildListsPanel(m_panel)) {}

    static std::vector<std::string> At(POINT screen)
    {
        return {"mousemove", std::to_string(screen.x), std::to_string(screen.y)};
    }
    void Xdotool(std::vector<std::string> first, const std::vector<std::string>& then)
    {
        first.insert(first.end(), then.begin(), then.end());
        m_session.Xdotool(first);
    }
    bool IsMenuAt(POINT screen)
    {
        CWnd* under = m_session.System().WindowFromPoint(screen);
        return under && std::string(under->GetRuntimeClassName()) == "PopupMenuWindow";
    }

    test::PanelSchematic m_panel;
    test::ListsPanel m_lists;
    test::FrontPanelSession m_session{m_panel};
};

TEST_F(ListControlsWindowTest, TheDropListMenuHasColumnsAndItsFifthItemPushesIndexFour)
{
    ASSERT_TRUE(m_session.Open());
    auto& drop = static_cast<CInstDropListControl&>(*m_lists.drop);
    // The menu opens at panel point (1, 5.5), client pixel (10, 55). In columns of three the fifth item is the
    // second column's second row; in one column it would lie below the menu's bottom.
    CMenu menu;
    drop.BuildMenu(menu, -1, "3", 1080);
    const MenuLayout layout = LayoutMenu(*menu.GetSubMenu(0));
    ASSERT_EQ(layout.items.size(), 7u);
    const POINT origin = m_session.Window().ClientToScreen({10, 55});
    const RECT& first = layout.items[0];
    const RECT& fifth = layout.items[4];
    const POINT target{origin.x + (fifth.left + fifth.right) / 2, origin.y + (fifth.top + fifth.bottom) / 2};
    const POINT oneColumn{origin.x + (first.left + first.right) / 2,
                          origin.y + first.top + 4 * first.Height() + first.Height() / 2};

    // The menu tracks in a loop of its own: a thread timer, run by that loop, looks at the shown menu and clicks
    // the fifth item once the menu is there (and dismisses it with Escape should it never show).
    WindowSystem& system = m_session.System();
    const auto start = Clock::now();
    // The callback may still be returning from xdotool when the menu has taken the click: wait for both.
    std::atomic<bool> clicked = false, columns = false;
    system.SetTimer(nullptr, 0, 100, [&](std::uintptr_t id) {
        if (IsMenuAt(target)) {
            system.KillTimer(nullptr, id);
            columns = !IsMenuAt(oneColumn);
            Xdotool(At(target), {"click", "1"});
            clicked = true;
        } else if (Clock::now() - start > std::chrono::seconds(20)) {
            system.KillTimer(nullptr, id);
            m_session.Xdotool({"key", "Escape"});
        }
    });
    Xdotool(m_session.MoveTo({50, 47}), {"click", "1"});
    EXPECT_TRUE(m_session.PumpUntil([&] { return drop.m_selected == 4 && clicked; }));
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(columns);
    EXPECT_EQ(drop.R2L_GetString(1, 0, nullptr), "Five");
    EXPECT_EQ(drop.R2L_GetInt(1, 1), 4);
}

// Whether two pictures of one size have the same pixels.
bool SamePixels(const graphics::Bitmap& a, const graphics::Bitmap& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return false;
    for (int y = 0; y < a.GetHeight(); ++y) {
        for (int x = 0; x < a.GetWidth(); ++x) {
            graphics::ARGB p = 0, q = 0;
            a.GetPixel(x, y, &p);
            b.GetPixel(x, y, &q);
            if (p != q)
                return false;
        }
    }
    return true;
}

TEST_F(ListControlsWindowTest, TheDropListsChoiceIsOnTheScreenAtOnce)
{
    ASSERT_TRUE(m_session.Open());
    ASSERT_TRUE(m_session.Painted());
    auto& drop = static_cast<CInstDropListControl&>(*m_lists.drop);
    CSchematicWnd& window = m_session.Window();
    const auto before = window.Snapshot();
    ASSERT_TRUE(before);
    // The menu's choice, with no message pumped afterwards: what the window shows is what the choice put there.
    drop.OnMenuCommand(4);
    const auto chosen = window.Snapshot();
    window.Repaint();
    const auto rendered = window.Snapshot();
    ASSERT_TRUE(chosen && rendered);
    EXPECT_FALSE(SamePixels(*before, *chosen)) << "the button shows the new choice";
    EXPECT_TRUE(SamePixels(*chosen, *rendered));
}

TEST_F(ListControlsWindowTest, ThePopupListScrollsWhileThePointerRestsBelowItAndStopsInside)
{
    ASSERT_TRUE(m_session.Open());
    auto& control = static_cast<CInstPopupListControl&>(*m_lists.popup);
    CKVGuiPopupList& popup = control.m_popup;
    // The popup's area (1, 1, 8, 1.5) is client pixels (10, 10) to (90, 25).
    Xdotool(m_session.MoveTo({40, 17}), {"mousedown", "1"});
    ASSERT_TRUE(m_session.PumpUntil([&] { return popup.IsCreated() && popup.IsWindowVisible(); }));
    EXPECT_EQ(popup.m_visibleRows, 8);
    EXPECT_EQ(popup.m_firstVisible, 0);
    const int last = static_cast<int>(popup.m_items.size()) - popup.m_visibleRows;
    const RECT r = popup.GetWindowRect();
    // Just below the popup the step is the pointer's distance from the top in rows of 50 pixels.
    const int step = (r.Height() + 1) / 50;
    ASSERT_GE(step, 1);
    ASSERT_GT(last, 3 * step);

    // Resting just below: every change of the first visible row is one step, the k-th no sooner than k timer
    // periods after the pointer arrived (measured from there, as a late look at one step shortens the next gap).
    m_session.Xdotool(At({r.left + 5, r.bottom + 1}));
    std::vector<int> rows{popup.m_firstVisible};
    std::vector<Clock::time_point> times{Clock::now()};
    EXPECT_TRUE(m_session.PumpUntil([&] {
        if (popup.m_firstVisible != rows.back()) {
            rows.push_back(popup.m_firstVisible);
            times.push_back(Clock::now());
        }
        return rows.size() >= 3;
    }));
    for (std::size_t k = 1; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k] - rows[k - 1], step) << k;
        EXPECT_GE(times[k] - times[0], static_cast<int>(k) * std::chrono::milliseconds(90)) << k;
    }

    // Back inside: the scrolling stops where it is, and the row under the pointer is hot.
    m_session.Xdotool(At({r.left + 5, r.top + popup.m_itemHeight / 2}));
    ASSERT_TRUE(m_session.PumpUntil([&] { return popup.m_hot != -1; }));
    const int stopped = popup.m_firstVisible;
    EXPECT_LT(stopped, last);
    const auto until = Clock::now() + std::chrono::seconds(1);
    while (Clock::now() < until)
        m_session.System().PumpMessages();
    EXPECT_EQ(popup.m_firstVisible, stopped);
    EXPECT_EQ(popup.m_hot, stopped);
    const std::string hot = popup.GetHotText();

    // The release inside chooses that row.
    m_session.Xdotool({"mouseup", "1"});
    EXPECT_TRUE(m_session.PumpUntil([&] { return !popup.IsCreated(); }));
    EXPECT_EQ(control.m_selectedText, hot);
    EXPECT_EQ(control.R2L_GetInt(1, 2), stopped);
}

} // namespace
} // namespace korvane
