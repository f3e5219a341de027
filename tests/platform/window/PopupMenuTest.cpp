// Popup menus: menu scripts and the built-in resource, layout in columns, and tracking headless and on X.
#include "HeadlessSession.h"
#include "LogWindow.h"
#include "XvfbSession.h"

#include "platform/window/PopupMenu.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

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
    ASSERT_TRUE(menu.LoadMenuText("POPUP \"P\"\n MENUITEM \"A \\\"q\\\"\", 1, GRAYED\n MENUITEM \"B\", 2, CHECKED, "
                                  "MENUBREAK\nEND\n"));
    const CMenu* popup = menu.GetSubMenu(0);
    EXPECT_EQ(popup->Items()[0].text, "A \"q\"");
    EXPECT_EQ(popup->Items()[0].flags, MF_GRAYED);
    EXPECT_EQ(popup->Items()[1].flags, MF_CHECKED | MF_MENUBREAK);
    EXPECT_EQ(menu.EnableMenuItem(1, MF_BYCOMMAND | MF_ENABLED), static_cast<int>(MF_GRAYED));
    EXPECT_EQ(popup->Items()[0].flags, 0u);
    EXPECT_EQ(menu.CheckMenuItem(7, MF_BYCOMMAND), -1);
    for (const char* broken : {"POPUP \"P\"\n", "END\n", "MENUITEM \"A\" 1\n", "MENUITEM \"A\", 1, BOLD\n", "X\n"})
        EXPECT_FALSE(CMenu().LoadMenuText(broken)) << broken;
}

// A menu from code: two columns, a separator, a greyed and a checked item.
void BuildColumns(CMenu& menu)
{
    menu.AppendMenu(MF_STRING, 64000, "&First");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | MF_GRAYED, 64002, "Greyed");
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
    EXPECT_EQ(layout.items[3].left, layout.items[0].right);
    EXPECT_EQ(layout.items[3].top, layout.items[0].top);
    EXPECT_EQ(layout.items[4].top, layout.items[3].bottom);
    EXPECT_EQ(layout.size.cx, layout.items[3].right);
}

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
        HeadlessWindowSystem& system = m_session.System();
        system.MoveMouse({100, 100});
        system.PumpMessages();
        m_log.clear();
        system.SetTimer(nullptr, 0, 10, [&](std::uintptr_t id) {
            system.KillTimer(nullptr, id);
            input(system);
        });
        const std::uint32_t answer = TrackPopupMenu(m_menu, flags, 100, 100, &m_owner);
        system.PumpMessages();
        return answer;
    }

    HeadlessSession m_session;
    std::vector<std::string> m_log;
    LogWindow m_owner;
    CMenu m_menu;
    MenuLayout m_layout;
};

TEST_F(HeadlessPopupMenuTest, ChosenItemIsSentToTheOwnerAsACommand)
{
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
    EXPECT_EQ(m_session.System().GetCapture(), nullptr);
}

TEST_F(HeadlessPopupMenuTest, KeysMoveOverSelectableItemsOnly)
{
    EXPECT_EQ(Track(TPM_RETURNCMD, [](HeadlessWindowSystem& s) {
                  for (int i = 0; i < 2; ++i) {
                      s.KeyDown(0xFF54); // Down: First, then past the separator and the greyed item
                      s.KeyUp(0xFF54);
                  }
                  s.KeyDown(0xFF0D);
              }),
              64003u);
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
        X11WindowSystem& system = session.System();
        system.SetTimer(nullptr, 0, 200, [&, arguments](std::uintptr_t id) {
            system.KillTimer(nullptr, id);
            session.Xdotool(arguments);
        });
        const std::uint32_t answer = TrackPopupMenu(menu, TPM_RIGHTBUTTON, 100, 100, &owner);
        session.Settle();
        return answer;
    };
    const POINT item = Centre(layout, 4, {100, 100});
    log.clear();
    EXPECT_EQ(trackWith({"mousemove", std::to_string(item.x), std::to_string(item.y), "click", "1"}), 1u);
    EXPECT_TRUE(std::find(log.begin(), log.end(), "O command 64004 code 0") != log.end());
    log.clear();
    EXPECT_EQ(trackWith({"key", "Escape"}), 0u);
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](auto& l) { return l.find("command") != l.npos; }));
}

} // namespace
} // namespace korvane::test
