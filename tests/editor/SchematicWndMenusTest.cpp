// The schematic window's right press, through the headless window system's scripted menus: which popup of menu 172
// opens where and for whom, what the press selects, the connection type chooser on a single generic pin, the
// controls in component blocks, the front-panel editor's stacking menu, and front-panel mode.
#include "drawing/MouseMessage.h"
#include "editor/CConnTypeChooser.h"
#include "model/wireless/CInstWirelessIn.h"
#include "model/wireless/CInstWirelessOut.h"
#include "platform/window/CMenu.h"
#include "support/HoverFixture.h"
#include "support/PanelEditWindow.h"

#include <algorithm>
#include <string>

// Last: Xlib's macros would clash with the names above.
#include <X11/keysym.h>

namespace korvane::test {
namespace {

using TrackedMenu = HeadlessWindowSystem::TrackedMenu;

constexpr int kRight = 3;

// The texts of popup `position` of menu 172 as the resource gives them.
std::vector<std::string> PopupTexts(int position)
{
    CMenu menu;
    std::vector<std::string> texts;
    if (menu.LoadMenu(CSchematicWnd::kContextMenu) && menu.GetSubMenu(position))
        for (const CMenu::Item& item : menu.GetSubMenu(position)->Items())
            texts.push_back(item.text);
    return texts;
}

std::vector<std::string> Texts(const TrackedMenu& tracked)
{
    std::vector<std::string> texts;
    for (const auto& item : tracked.items)
        texts.push_back(item.text);
    return texts;
}

// The ids of the items that are not greyed.
std::vector<std::uint32_t> EnabledIds(const TrackedMenu& tracked)
{
    std::vector<std::uint32_t> ids;
    for (const auto& item : tracked.items)
        if (!(item.flags & (MF_GRAYED | MF_SEPARATOR)))
            ids.push_back(item.id);
    return ids;
}

int Greyed(const TrackedMenu& tracked)
{
    return static_cast<int>(std::count_if(tracked.items.begin(), tracked.items.end(),
                                          [](const auto& item) { return (item.flags & MF_GRAYED) != 0; }));
}

int OpenChoosers(HeadlessWindowSystem& system)
{
    const auto& windows = system.Windows();
    return static_cast<int>(std::count_if(windows.begin(), windows.end(), [](const CWnd* window) {
        return std::string(window->GetRuntimeClassName()) == "CConnTypeChooser";
    }));
}

class MenusTest : public HoverFixture {
protected:
    MenusTest()
    {
        System().SetMainWindow(&Owner());
        m_q.m_caption = "Q";
    }
    ~MenusTest() override { System().SetMainWindow(nullptr); }

    // A right press and release at the client point, the menu that opens dismissed.
    void RightClick(POINT client, bool shift = false)
    {
        System().ScriptMenuAnswer(0);
        System().MoveMouse(m_window.ClientToScreen(client));
        if (shift)
            System().KeyDown(XK_Shift_L);
        System().Press(kRight);
        System().Release(kRight);
        if (shift)
            System().KeyUp(XK_Shift_L);
        System().PumpMessages();
        // The next press is no double click.
        System().AdvanceClock(1000);
    }
    static POINT Inside(CInstCustom& component)
    {
        const graphics::RectF block = Block(component);
        return {static_cast<int>(block.X + 3), static_cast<int>(block.Y + block.Height - 3)};
    }
    std::vector<CInstCustom*> Selected()
    {
        std::vector<CInstCustom*> selected;
        Controller().GetSelectionPtrArray(selected);
        return selected;
    }
    // The one menu tracked since the last call, checked for its place and its owner.
    const TrackedMenu* OneMenu(POINT client, CWnd* owner)
    {
        const auto& tracked = System().TrackedMenus();
        EXPECT_EQ(tracked.size(), m_menusSeen + 1);
        if (tracked.size() != m_menusSeen + 1)
            return nullptr;
        m_menusSeen = tracked.size();
        const TrackedMenu& menu = tracked.back();
        EXPECT_EQ(menu.at, m_window.ClientToScreen(client));
        EXPECT_EQ(menu.owner, owner);
        return &menu;
    }
    bool NoNewMenu() { return System().TrackedMenus().size() == m_menusSeen; }

    std::size_t m_menusSeen = 0;
};

TEST_F(MenusTest, ARightPressChoosesThePopupByWhatItHitsAndTheEnvironmentGetsItsCommand)
{
    struct Case {
        const char* name;
        POINT at;
        bool shift;
        int popup;
        std::vector<CInstCustom*> selected;
    };
    const POINT p = Inside(m_p), q = Inside(m_q), m = Inside(m_m);
    for (const Case& c : {Case{"an unselected component", p, false, 1, {&m_p}},
                          Case{"another one", q, false, 1, {&m_q}},
                          Case{"Shift adds it", p, true, 3, {&m_q, &m_p}},
                          Case{"a selected one keeps the selection", q, false, 3, {&m_q, &m_p}},
                          Case{"Shift takes a selected one out", q, true, 1, {&m_p}},
                          Case{"a module", m, false, 2, {&m_m}},
                          Case{"empty space", {300, 250}, false, 0, {&m_m}}}) {
        SCOPED_TRACE(c.name);
        RightClick(c.at, c.shift);
        EXPECT_EQ(Selected(), c.selected);
        const TrackedMenu* menu = OneMenu(c.at, &Owner());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(Texts(*menu), PopupTexts(c.popup));
        EXPECT_EQ(Greyed(*menu), 0);
        EXPECT_EQ(m_window.m_linkMenuShown, 1);
    }
    // The chosen command goes to the main window, not to the schematic window.
    const std::uint32_t undo = System().TrackedMenus().back().items.front().id;
    System().ScriptMenuAnswer(undo);
    System().MoveMouse(m_window.ClientToScreen({300, 250}));
    System().Press(kRight);
    System().PumpMessages();
    ASSERT_FALSE(Owner().m_commands.empty());
    EXPECT_EQ(Owner().m_commands.back(), undo);
}

TEST_F(MenusTest, TheCaptionBoxTakesARightPressWithoutChangingTheSelection)
{
    Select({&m_p});
    const graphics::RectF caption = ComponentHandle(&m_q).GetCaptionBox(&m_window, kZoom);
    const POINT at{static_cast<int>(caption.X + caption.Width / 2), static_cast<int>(caption.Y + caption.Height / 2)};
    RightClick(at);
    EXPECT_EQ(Selected(), std::vector<CInstCustom*>{&m_p});
    const TrackedMenu* menu = OneMenu(at, &Owner());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Texts(*menu), PopupTexts(1));
}

TEST_F(MenusTest, ASingleGenericPinOpensTheConnectionTypeChooserAndNoMenu)
{
    CInstCustom& input = Schematic().Create(138, 25, 18);
    const ComponentHandle handle(&input);
    ASSERT_TRUE(handle.IsSingleGenericPin());
    int connector = -1;
    for (int i = 0; i < handle.GetConnectorCount(); ++i)
        if (handle.IsTemplateConnector(i))
            connector = i;
    ASSERT_GE(connector, 0);
    const graphics::PointF centre = handle.GetConnectorCentre(connector, kZoom);
    const POINT at{static_cast<int>(centre.X), static_cast<int>(centre.Y)};
    RightClick(at);
    EXPECT_TRUE(NoNewMenu());
    ASSERT_EQ(OpenChoosers(System()), 1);
    EXPECT_EQ(m_window.m_cursorId, 0);
    System().KeyDown(XK_Escape);
    System().PumpMessages();
    EXPECT_EQ(OpenChoosers(System()), 0);

    // In the synchronise painter state the pin gets the component's menu instead.
    m_window.m_syncPaint = 1;
    RightClick(at);
    EXPECT_EQ(OpenChoosers(System()), 0);
    EXPECT_NE(OneMenu(at, &Owner()), nullptr);
}

TEST_F(MenusTest, AControlInABlockTakesTheRightPressAndNoMenuOpens)
{
    m_p.m_handledTypes = {MouseMessage::kRightDown};
    m_p.m_controlArea = {-2, -2, 10, 10};
    RightClick(Inside(m_p));
    EXPECT_TRUE(NoNewMenu());
    EXPECT_TRUE(Selected().empty()) << "a press on a control never selects";
    // Besides the hover moves it gets the press.
    EXPECT_EQ(std::count_if(m_p.m_deliveries.begin(), m_p.m_deliveries.end(),
                            [](const auto& d) { return d.type == MouseMessage::kRightDown; }),
              1);
    EXPECT_EQ(m_window.m_controlTarget.GetComponent(), &m_p);
}

TEST_F(MenusTest, WithEditingOffARightPressSelectsNothingAndOpensNothing)
{
    // Only modules have controls in front-panel mode.
    m_p.m_controlArea = {-2, -2, 10, 10};
    m_window.SetEditingEnabled(false);
    RightClick(Inside(m_p));
    RightClick(Inside(m_m));
    RightClick({300, 250});
    EXPECT_TRUE(NoNewMenu());
    EXPECT_TRUE(Selected().empty());
    EXPECT_TRUE(std::none_of(m_p.m_deliveries.begin(), m_p.m_deliveries.end(),
                             [](const auto& d) { return d.type == MouseMessage::kRightDown; }));
}

// ---- The front-panel editor's stacking menu ----

class StackingMenuTest : public PanelEditWindowTest {
protected:
    StackingMenuTest()
    {
        m_rig.AddReceiverGroup("A", {{2, 2, 3, 3}});
        m_rig.AddReceiverGroup("B", {{8, 2, 3, 3}});
    }
    POINT GroupPoint(float x) { return m_rig.Window(static_cast<int>(x * s), static_cast<int>(3 * s)); }
    std::string Order()
    {
        std::string order;
        CInstWirelessOut* transmitter = m_window.GetPanelEditor().GetActiveReceiver().transmitter;
        for (CInstWirelessIn* receiver : transmitter->GetReceivers())
            order += receiver->GetParent()->GetCaption();
        return order;
    }
};

TEST_F(StackingMenuTest, TheReceiversItemsOpenTheStackingMenuWithTheMovesTheyAllow)
{
    struct Case {
        float x;
        std::vector<std::uint32_t> enabled;
    };
    // The receivers register last first: B is first, A last.
    for (const Case& c : {Case{3.5f, {32881, 32883}}, Case{9.5f, {32880, 32882}}}) {
        const POINT at = GroupPoint(c.x);
        System().ScriptMenuAnswer(0);
        m_window.SendMessage(WM_RBUTTONDOWN, 0, MAKELONG(at.x, at.y));
        ASSERT_FALSE(System().TrackedMenus().empty());
        const TrackedMenu& menu = System().TrackedMenus().back();
        EXPECT_EQ(menu.owner, &m_window);
        EXPECT_EQ(menu.at, m_window.ClientToScreen(at));
        EXPECT_EQ(Texts(menu), PopupTexts(5));
        EXPECT_EQ(EnabledIds(menu), c.enabled) << c.x;
        EXPECT_EQ(m_window.GetModifier().GetSelection().size(), 1u) << "the module stays the selection";
    }
    // The chosen command comes back to the window and is recorded.
    const POINT at = GroupPoint(3.5f);
    System().ScriptMenuAnswer(32881);
    m_window.SendMessage(WM_RBUTTONDOWN, 0, MAKELONG(at.x, at.y));
    System().PumpMessages();
    EXPECT_EQ(Order(), "AB");
    EXPECT_EQ(m_window.GetUndoHistory().GetExecuted().size(), 1u);
    // Elsewhere on the panel the press opens the module's menu for the environment.
    const std::size_t menus = System().TrackedMenus().size();
    const POINT empty = m_rig.Window(static_cast<int>(15 * s), static_cast<int>(9 * s));
    System().ScriptMenuAnswer(0);
    m_window.SendMessage(WM_RBUTTONDOWN, 0, MAKELONG(empty.x, empty.y));
    ASSERT_EQ(System().TrackedMenus().size(), menus + 1);
    EXPECT_EQ(Texts(System().TrackedMenus().back()), PopupTexts(2));
}

} // namespace
} // namespace korvane::test
