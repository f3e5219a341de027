// Popup menus: menu scripts and the built-in resource, layout in columns, and tracking headless and on X.
#include "HeadlessSession.h"
#include "LogWindow.h"
#include "support/XvfbSession.h"

#include "platform/window/PopupMenu.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace korvane::test {
namespace {

// Exercises menus in three stages: parsing items from a resource or a script, laying them out with
// LayoutMenu, and running TrackPopupMenu against simulated input. The tracking tests take their
// pointer targets from the same LayoutMenu result, so they hold no pixel positions of single
// items. TrackPopupMenu returns only when the menu has ended, so the input has to be scheduled on
// a timer before the call. Headless tests do that through the fixture's Track, the X tests through
// WhenTheMenuHoldsTheInput and xdotool. The outcome is read from the returned number and from the
// owner window's log.
TEST(CMenuTest, ResourceMenuHasItsPopupsByPosition)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(172));
    ASSERT_EQ(menu.GetMenuItemCount(), 6);
    const CMenu* link = menu.GetSubMenu(4);
    ASSERT_TRUE(link);
    std::vector<std::uint32_t> ids;
    for (const auto& item : link->Items())
        ids.push_back(item.id);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{32843, 32844, 32845, 32846}));
    EXPECT_EQ(link->Items()[0].text, "Delete &Link");
    const CMenu* schematic = menu.GetSubMenu(0);
    EXPECT_EQ(schematic->Items()[0].text, "&Undo\tCtrl+Z");
    EXPECT_EQ(schematic->Items()[0].id, 57643u);
    EXPECT_TRUE(schematic->Items()[2].flags & MF_SEPARATOR);
    EXPECT_FALSE(menu.LoadMenu(9999));
}

TEST(CMenuTest, ScriptFlagsAndEnabling)
{
    CMenu menu;
    // After C++ unescaping, the script holds \"q\" inside a quoted text, which the parser must
    // turn into plain quotes. The two literals join, so CHECKED and MENUBREAK belong to the same
    // item.
    ASSERT_TRUE(menu.LoadMenuText("POPUP \"P\"\n MENUITEM \"A \\\"q\\\"\", 1, GRAYED\n MENUITEM \"B\", 2, CHECKED, "
                                  "MENUBREAK\nEND\n"));
    const CMenu* popup = menu.GetSubMenu(0);
    EXPECT_EQ(popup->Items()[0].text, "A \"q\"");
    EXPECT_EQ(popup->Items()[0].flags, MF_GRAYED);
    EXPECT_EQ(popup->Items()[1].flags, MF_CHECKED | MF_MENUBREAK);
    // The call goes to the outer menu although id 1 sits in its popup, so a lookup by command has
    // to descend into popups. The result is the state before the change, here MF_GRAYED; the next
    // line sees the cleared flag through the popup pointer fetched earlier.
    EXPECT_EQ(menu.EnableMenuItem(1, MF_BYCOMMAND | MF_ENABLED), static_cast<int>(MF_GRAYED));
    EXPECT_EQ(popup->Items()[0].flags, 0u);
    // No item has id 7, and -1 tells that apart from a previous state of 0.
    EXPECT_EQ(menu.CheckMenuItem(7, MF_BYCOMMAND), -1);
    // In order: a popup without END, an END without a popup, a missing comma before the id, an
    // unknown option and an unknown keyword.
    for (const char* broken : {"POPUP \"P\"\n", "END\n", "MENUITEM \"A\" 1\n", "MENUITEM \"A\", 1, BOLD\n", "X\n"})
        EXPECT_FALSE(CMenu().LoadMenuText(broken)) << broken;
}

// A menu from code: two columns, a separator, a greyed and a checked item.
void BuildColumns(CMenu& menu)
{
    // Each id is 64000 plus the item's index, with the separator using up index 1. A test that
    // aims at index 3 therefore expects 64003.
    menu.AppendMenu(MF_STRING, 64000, "&First");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | MF_GRAYED, 64002, "Greyed");
    // The break flag sits on the item that begins the new column: indexes 0 to 2 form the first
    // column, 3 and 4 the second.
    menu.AppendMenu(MF_STRING | MF_MENUBREAK, 64003, "Second &column\tCtrl+2");
    menu.AppendMenu(MF_STRING | MF_CHECKED, 64004, "Checked");
}

TEST(PopupMenuTest, ColumnBreakStartsANewColumn)
{
    CMenu menu;
    BuildColumns(menu);
    const MenuLayout layout = LayoutMenu(menu);
    EXPECT_EQ(layout.items[0].left, 0);
    EXPECT_EQ(layout.items[1].Height(), 8);
    // Columns touch without a gap, and the new one starts again at the height of the first item.
    EXPECT_EQ(layout.items[3].left, layout.items[0].right);
    EXPECT_EQ(layout.items[3].top, layout.items[0].top);
    EXPECT_EQ(layout.items[4].top, layout.items[3].bottom);
    EXPECT_EQ(layout.size.cx, layout.items[3].right);
}

// Layout rectangles are relative to their own menu level, so origin must be that level's screen
// position. An item spanning 0 to 120 across and 2 to 22 down, with origin (100, 100), gives (160,
// 112).
POINT Centre(const MenuLayout& layout, int item, POINT origin)
{
    const RECT& r = layout.items[static_cast<std::size_t>(item)];
    return {origin.x + (r.left + r.right) / 2, origin.y + (r.top + r.bottom) / 2};
}

class HeadlessPopupMenuTest : public testing::Test {
protected:
    HeadlessPopupMenuTest() : m_owner("O", m_log)
    {
        m_owner.Create(nullptr, {0, 0, 400, 300}, WS_VISIBLE);
        BuildColumns(m_menu);
        m_layout = LayoutMenu(m_menu);
    }
    // Tracks the menu at (100, 100); the input runs from a timer once the menu is up.
    std::uint32_t Track(std::uint32_t flags, const std::function<void(HeadlessWindowSystem&)>& input)
    {
        return Track(m_menu, flags, input);
    }
    std::uint32_t Track(const CMenu& menu, std::uint32_t flags,
                        const std::function<void(HeadlessWindowSystem&)>& input)
    {
        HeadlessWindowSystem& system = m_session.System();
        // The pointer is parked at the menu's corner and the resulting messages are drained before
        // the log is cleared, so the log holds only what tracking causes.
        system.MoveMouse({100, 100});
        system.PumpMessages();
        m_log.clear();
        system.SetTimer(nullptr, 0, 10, [&](std::uintptr_t id) {
            // The timer is killed before the input runs, because an input may pump messages itself
            // and must not be started a second time.
            system.KillTimer(nullptr, id);
            input(system);
        });
        const std::uint32_t answer = TrackPopupMenu(menu, flags, 100, 100, &m_owner);
        // Messages still queued when tracking ends are delivered before the caller reads the log.
        system.PumpMessages();
        return answer;
    }
    // A level of a menu lies at the screen point.
    bool IsMenuAt(POINT at)
    {
        // The owner also covers this part of the screen, so finding a window is not enough; its
        // class name decides.
        CWnd* under = m_session.System().WindowFromPoint(at);
        return under && std::string(under->GetRuntimeClassName()) == "PopupMenuWindow";
    }

    // The session is declared first, so it is destroyed last, after the owner window. The log
    // likewise precedes the window that is constructed with it.
    HeadlessSession m_session;
    std::vector<std::string> m_log;
    LogWindow m_owner;
    CMenu m_menu;
    MenuLayout m_layout;
};

TEST_F(HeadlessPopupMenuTest, ChosenItemIsSentToTheOwnerAsACommand)
{
    // TPM_RIGHTBUTTON lets button 3 choose. Without TPM_RETURNCMD the answer is just 1 for a
    // chosen item, and the id travels in the command.
    EXPECT_EQ(Track(TPM_RIGHTBUTTON, [&](HeadlessWindowSystem& s) {
                  s.MoveMouse(Centre(m_layout, 3, {100, 100}));
                  s.Press(3);
                  s.Release(3);
              }),
              1u);
    EXPECT_EQ(m_log.back(), "O command 64003 code 0");
}

TEST_F(HeadlessPopupMenuTest, ReturnCommandAnswersTheIdAndSendsNothing)
{
    EXPECT_EQ(Track(TPM_RETURNCMD, [&](HeadlessWindowSystem& s) {
                  s.MoveMouse(Centre(m_layout, 0, {100, 100}));
                  s.Press(1);
                  s.Release(1);
              }),
              64000u);
    EXPECT_TRUE(std::none_of(m_log.begin(), m_log.end(), [](auto& l) { return l.find("command") != l.npos; }));
}

TEST_F(HeadlessPopupMenuTest, DismissedMenusSendNothing)
{
    const std::function<void(HeadlessWindowSystem&)> dismissals[] = {
        [](HeadlessWindowSystem& s) { s.KeyDown(0xFF1B); },
        [](HeadlessWindowSystem& s) {
            // This point is inside the owner but outside the menu, which starts at (100, 100).
            s.MoveMouse({5, 5});
            s.Press(1);
        },
        [&](HeadlessWindowSystem& s) {
            // A greyed item does not choose; Escape ends the menu.
            s.MoveMouse(Centre(m_layout, 2, {100, 100}));
            s.Press(1);
            s.Release(1);
            s.KeyDown(0xFF1B);
        },
    };
    for (const auto& dismiss : dismissals) {
        EXPECT_EQ(Track(0, dismiss), 0u);
        EXPECT_TRUE(std::none_of(m_log.begin(), m_log.end(), [](auto& l) { return l.find("command") != l.npos; }));
    }
    // Whichever way a menu was dismissed, it must have given the mouse capture back.
    EXPECT_EQ(m_session.System().GetCapture(), nullptr);
}

TEST_F(HeadlessPopupMenuTest, KeysMoveOverSelectableItemsOnly)
{
    // Nothing is selected at first, so the first Down lands on index 0 and the second skips 1 and
    // 2 to reach 3. Had index 0 been selected from the start, the same keys would end on 64004.
    EXPECT_EQ(Track(TPM_RETURNCMD, [](HeadlessWindowSystem& s) {
                  for (int i = 0; i < 2; ++i) {
                      s.KeyDown(0xFF54); // Down: First, then past the separator and the greyed item
                      s.KeyUp(0xFF54);
                  }
                  s.KeyDown(0xFF0D);
              }),
              64003u);
}

// A menu with a popup inside a popup, and the screen places of its levels when the top is at (100, 100).
struct NestedMenu {
    NestedMenu()
    {
        menu.LoadMenuText("MENUITEM \"Top\", 100\n"
                          "POPUP \"&More\"\n"
                          "  MENUITEM \"Inner\", 200\n"
                          "  POPUP \"Deeper\"\n"
                          "    MENUITEM \"Deepest\", 300\n"
                          "  END\n"
                          "  MENUITEM \"Greyed\", 201, GRAYED\n"
                          "END\n"
                          "MENUITEM \"Last\", 101\n");
        top = LayoutMenu(menu);
        more = LayoutMenu(*menu.GetSubMenu(1));
        // A popup opens at the right edge of its item and 2 pixels above the item's top. If "More"
        // had right 90 and top 24, its popup would lie at (190, 122). The next level builds on
        // this result, so the order of these lines matters.
        moreAt = {100 + top.items[1].right, 100 + top.items[1].top - 2};
        deeperAt = {moreAt.x + more.items[1].right, moreAt.y + more.items[1].top - 2};
        deeper = LayoutMenu(*menu.GetSubMenu(1)->GetSubMenu(1));
    }
    CMenu menu;
    MenuLayout top, more, deeper;
    POINT moreAt, deeperAt;
};

// Does not pump, so a caller that wants to look at the effect while the menu is still up has to
// pump first.
void Click(HeadlessWindowSystem& s, POINT at)
{
    s.MoveMouse(at);
    s.Press(1);
    s.Release(1);
}

// Takes X keysyms: 0xFF51 is Left, 0xFF53 Right, 0xFF54 Down, 0xFF0D Return and 0xFF1B Escape.
void Key(HeadlessWindowSystem& s, std::uint32_t keysym)
{
    s.KeyDown(keysym);
    s.KeyUp(keysym);
}

TEST_F(HeadlessPopupMenuTest, PopupItemsOpenTheirMenusBesideThem)
{
    const NestedMenu n;
    // Hovering "More" opens it; an item of a popup of a popup chooses.
    EXPECT_EQ(Track(n.menu, TPM_RETURNCMD, [&](HeadlessWindowSystem& s) {
                  s.MoveMouse(Centre(n.top, 1, {100, 100}));
                  s.MoveMouse(Centre(n.more, 1, n.moreAt));
                  Click(s, Centre(n.deeper, 0, n.deeperAt));
              }),
              300u);
    // Clicking a popup item chooses nothing; moving to another item of its menu closes the popup.
    bool openAfterClick = false;
    // Both flags start at the value that fails the test, so an input that never ran cannot pass.
    bool openAfterMove = true;
    EXPECT_EQ(Track(n.menu, TPM_RETURNCMD, [&](HeadlessWindowSystem& s) {
                  Click(s, Centre(n.top, 1, {100, 100}));
                  s.PumpMessages();
                  // The probed point lies to the right of the "More" item, where a menu window is
                  // found only while the popup is open.
                  openAfterClick = IsMenuAt(Centre(n.more, 0, n.moreAt));
                  s.MoveMouse(Centre(n.top, 2, {100, 100}));
                  s.PumpMessages();
                  openAfterMove = IsMenuAt(Centre(n.more, 0, n.moreAt));
                  Click(s, Centre(n.top, 2, {100, 100}));
              }),
              101u);
    EXPECT_TRUE(openAfterClick);
    EXPECT_FALSE(openAfterMove);
    // A greyed item inside a popup does not choose; a press outside every level ends the menu.
    EXPECT_EQ(Track(n.menu, 0, [&](HeadlessWindowSystem& s) {
                  s.MoveMouse(Centre(n.top, 1, {100, 100}));
                  Click(s, Centre(n.more, 2, n.moreAt));
                  Click(s, {390, 290});
              }),
              0u);
    EXPECT_TRUE(std::none_of(m_log.begin(), m_log.end(), [](auto& l) { return l.find("command") != l.npos; }));
}

TEST_F(HeadlessPopupMenuTest, KeysOpenAndClosePopups)
{
    const NestedMenu n;
    // Down to "More", Right opens it on "Inner", Down to "Deeper", Return opens it, Return chooses "Deepest".
    EXPECT_EQ(Track(n.menu, 0, [&](HeadlessWindowSystem& s) {
                  // Opening a popup by key selects its first item. That is why one Down goes from
                  // "Inner" to "Deeper", and why the second Return already has "Deepest" selected.
                  for (std::uint32_t key : {0xFF54u, 0xFF54u, 0xFF53u, 0xFF54u, 0xFF0Du, 0xFF0Du})
                      Key(s, key);
              }),
              1u);
    EXPECT_EQ(m_log.back(), "O command 300 code 0");
    // Left and Escape close the deepest popup only; Escape on the top level ends the menu.
    m_log.clear();
    EXPECT_EQ(Track(n.menu, 0, [&](HeadlessWindowSystem& s) {
                  // Right opens "More", Left closes it, Right opens it again, the first Escape
                  // closes it and the second ends the menu with 0.
                  for (std::uint32_t key : {0xFF54u, 0xFF54u, 0xFF53u, 0xFF51u, 0xFF53u, 0xFF1Bu, 0xFF1Bu})
                      Key(s, key);
              }),
              0u);
    EXPECT_TRUE(std::none_of(m_log.begin(), m_log.end(), [](auto& l) { return l.find("command") != l.npos; }));
}

// Runs the action from the menu's own loop once the menu holds the pointer and the keys (a timer of the loop looks
// every 50 ms), so that an X tool's input meets the menu however slowly it came up.
void WhenTheMenuHoldsTheInput(WindowSystem& system, std::function<void()> action)
{
    system.SetTimer(nullptr, 0, 50, [&system, action](std::uintptr_t id) {
        CWnd* capture = system.GetCapture();
        // Until the menu window has both capture and focus the timer stays alive and looks again
        // at its next tick.
        if (!capture || std::string(capture->GetRuntimeClassName()) != "PopupMenuWindow" ||
            system.GetFocus() != capture)
            return;
        // Killing the timer may discard this callback along with the action it captured, so a
        // local copy is what runs. The kill comes first because the action may pump messages and
        // would otherwise be started again.
        const std::function<void()> run = action;
        system.KillTimer(nullptr, id);
        run();
    });
}

TEST(X11PopupMenuTest, XdotoolPicksAnItemOfTheSecondColumnAndEscapeSendsNothing)
{
    XvfbSession session;
    ASSERT_TRUE(session.IsReady());
    std::vector<std::string> log;
    LogWindow owner("O", log);
    ASSERT_TRUE(owner.Create(nullptr, {0, 0, 400, 300}, WS_VISIBLE));
    CMenu menu;
    BuildColumns(menu);
    const MenuLayout layout = LayoutMenu(menu);
    session.Xdotool({"mousemove", "100", "100"});
    session.Settle();

    auto trackWith = [&](std::vector<std::string> arguments) {
        WhenTheMenuHoldsTheInput(session.System(), [&session, arguments] { session.Xdotool(arguments); });
        // The flag adds the right button without replacing the left one: the click below uses
        // button 1 and still chooses.
        const std::uint32_t answer = TrackPopupMenu(menu, TPM_RIGHTBUTTON, 100, 100, &owner);
        session.Settle();
        return answer;
    };
    const POINT item = Centre(layout, 4, {100, 100});
    log.clear();
    EXPECT_EQ(trackWith({"mousemove", std::to_string(item.x), std::to_string(item.y), "click", "1"}), 1u);
    // The whole log is searched, since on X the command need not be the last entry.
    EXPECT_TRUE(std::find(log.begin(), log.end(), "O command 64004 code 0") != log.end());
    log.clear();
    EXPECT_EQ(trackWith({"key", "Escape"}), 0u);
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](auto& l) { return l.find("command") != l.npos; }));
}

TEST(X11PopupMenuTest, XdotoolPicksAnItemOfAPopupInsideTheMenu)
{
    XvfbSession session;
    ASSERT_TRUE(session.IsReady());
    std::vector<std::string> log;
    LogWindow owner("O", log);
    ASSERT_TRUE(owner.Create(nullptr, {0, 0, 400, 300}, WS_VISIBLE));
    const NestedMenu n;
    session.Xdotool({"mousemove", "100", "100"});
    session.Settle();
    const POINT more = Centre(n.top, 1, {100, 100});
    const POINT inner = Centre(n.more, 0, n.moreAt);
    WhenTheMenuHoldsTheInput(session.System(), [&] {
        session.Xdotool({"mousemove", std::to_string(more.x), std::to_string(more.y)});
        // Lets the popup open before the pointer heads for "Inner", which is not on screen until
        // then.
        session.Settle();
        session.Xdotool({"mousemove", std::to_string(inner.x), std::to_string(inner.y), "click", "1"});
    });
    EXPECT_EQ(TrackPopupMenu(n.menu, 0, 100, 100, &owner), 1u);
    session.Settle();
    EXPECT_TRUE(std::find(log.begin(), log.end(), "O command 200 code 0") != log.end());
}

} // namespace
} // namespace korvane::test
