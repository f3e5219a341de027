// Drop List Control: its list and selection, the menu it builds (the "Dummy" popup, ids, columns by style, the
// check mark), the choice answered by script through the front-panel window's popup callback, and its payload.
#include "ListControlsFixture.h"

#include "components/gui/CInstDropListControl.h"
#include "platform/window/CMenu.h"
#include "registry/ConnectionKind.h"
#include "support/ArchiveBytes.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

// Drives the control from both ends: linked sources supply position, list and style, and a linked
// sink records what the outputs fire. A test writes a value into a source first and then triggers
// the control, which reads the value while it handles the trigger. Menus are answered by script,
// so the answer has to be set before Open, which returns with the choice already applied. Menu ids
// start at 64000, and an id minus that base is the index in the list.
class DropListControlTest : public ListControlsFixture, public testing::Test {
protected:
    DropListControlTest()
        : m_drop(static_cast<CInstDropListControl&>(Control(237))), m_x(Source(m_drop, 1, kKindFloat)),
          m_y(Source(m_drop, 2, kKindFloat)), m_list(Source(m_drop, 3, kKindString)),
          m_style(Source(m_drop, 6, kKindString)), m_sink(Sink(m_drop))
    {
    }
    void SetList(const std::string& text)
    {
        m_list.m_strings[0] = text;
        m_drop.L2R_TriggerId(m_drop.NewUniqueId(), 3);
    }
    void Open() { m_drop.L2R_TriggerId(m_drop.NewUniqueId(), 4); }
    int Fires(int output) { return DataSchematic::Fires(m_sink, output); }

    // Has to stay the first member: members are initialised in declaration order, and the sources
    // and the sink below are made from it.
    CInstDropListControl& m_drop;
    TestComponent& m_x;
    TestComponent& m_y;
    TestComponent& m_list;
    TestComponent& m_style;
    TestComponent& m_sink;
};

// The column-starting items and the checked item of a built menu.
struct MenuShape {
    std::vector<int> breaks;
    int checked = -1;
    bool operator==(const MenuShape&) const = default;
};

// Reduces a menu to its column starts and its checked index, and checks on the way that the ids
// run without gaps from 64000. A wrong id does not stop the loop, so the shape is still complete.
// If several items were checked, the last would be reported.
MenuShape ShapeOf(const CMenu& menu)
{
    MenuShape shape;
    const auto& items = menu.Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].id, 64000u + i);
        if (items[i].flags & MF_MENUBARBREAK)
            shape.breaks.push_back(static_cast<int>(i));
        if (items[i].flags & MF_CHECKED)
            shape.checked = static_cast<int>(i);
    }
    return shape;
}

// ListOf(3) gives "0,1,2", and ListOf(0) gives an empty text.
std::string ListOf(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + std::to_string(i);
    return text;
}

TEST_F(DropListControlTest, MenuColumnsByStyleAndTheCheckMark)
{
    // Items 20 pixels high: a 1080-pixel screen holds 53 items a column once the list needs more than 53.
    struct Case {
        int items;
        std::string style;
        int checked;
        int screen;
        MenuShape shape;
    };
    // A style that starts with a positive number sets the column length, so "3 per column" breaks
    // at 3 and 6. "Scroll" gives no break even for 200 items. The other texts, "0" and "-2" among
    // them, go by the screen height, where a column holds one item less than the pixels allow:
    // 1080 / 20 - 1 = 53, and 200 / 20 - 1 = 9.
    const Case cases[] = {
        {7, "3", -1, 1080, {{3, 6}, -1}},
        {7, "3 per column", 2, 1080, {{3, 6}, 2}},
        {200, "Scroll", -1, 1080, {{}, -1}},
        {53, "", -1, 1080, {{}, -1}},
        {54, "", 0, 1080, {{53}, 0}},
        {120, "AutoCol", -1, 1080, {{53, 106}, -1}},
        {60, "0", -1, 1080, {{53}, -1}},
        {60, "x", 7, 1080, {{53}, 7}},
        {10, "-2", -1, 200, {{9}, -1}},
        {5, "2", 5, 1080, {{2, 4}, -1}}, // a check beyond the list marks nothing
    };
    for (const Case& c : cases) {
        SetList(ListOf(c.items));
        CMenu menu;
        m_drop.BuildMenu(menu, c.checked, c.style, c.screen);
        ASSERT_EQ(menu.GetMenuItemCount(), 1);
        EXPECT_EQ(menu.Items()[0].text, "Dummy");
        EXPECT_TRUE(menu.Items()[0].flags & MF_POPUP);
        const CMenu* items = menu.GetSubMenu(0);
        ASSERT_TRUE(items);
        EXPECT_EQ(items->GetMenuItemCount(), c.items);
        EXPECT_EQ(ShapeOf(*items), c.shape) << c.items << " '" << c.style << "'";
    }
}

TEST_F(DropListControlTest, TheChosenItemPushesTwoDifferentIds)
{
    OpenWindow();
    SetList("a,b,c,d,e,f,g");
    m_style.m_strings[0] = "3";
    m_x.m_floats[0] = 2.0f;
    m_y.m_floats[0] = 3.0f;
    // The answer is 64000 + 4, the fifth item. Style and position were set without a trigger, so
    // the control has to read them while it opens.
    System().ScriptMenuAnswer(64004);
    Open();
    ASSERT_EQ(System().TrackedMenus().size(), 1u);
    const auto& tracked = System().TrackedMenus().back();
    // Panel point (2, 3) is client pixel (20, 30) at zoom 10.
    EXPECT_EQ(tracked.at, m_window.ClientToScreen({20, 30}));
    ASSERT_EQ(tracked.items.size(), 7u);
    EXPECT_TRUE(tracked.items[3].flags & MF_MENUBARBREAK);
    EXPECT_TRUE(tracked.items[6].flags & MF_MENUBARBREAK);
    EXPECT_EQ(m_drop.m_selected, 4);
    EXPECT_EQ(m_drop.R2L_GetString(1, 0, nullptr), "e");
    EXPECT_EQ(m_drop.R2L_GetInt(1, 1), 4);
    EXPECT_EQ(m_drop.R2L_GetInt(1, 2), 7);
    const std::vector<int> text = DataSchematic::FireWaves(m_sink, 0), index = DataSchematic::FireWaves(m_sink, 1);
    ASSERT_EQ(text.size(), 1u);
    ASSERT_EQ(index.size(), 1u);
    EXPECT_NE(text[0], index[0]);
    EXPECT_EQ(Fires(2), 0);
}

TEST_F(DropListControlTest, AMenuClosedWithoutAChoiceChangesNothingAndDropsTheCallback)
{
    OpenWindow();
    SetList("a,b,c");
    System().ScriptMenuAnswer(0);
    Open();
    EXPECT_EQ(System().TrackedMenus().size(), 1u);
    EXPECT_EQ(m_drop.m_selected, 0);
    // A popup command arriving later reaches no callback.
    m_window.SendMessage(WM_COMMAND, 64002, 0);
    EXPECT_EQ(m_drop.m_selected, 0);
    EXPECT_EQ(Fires(0) + Fires(1), 0);
}

TEST_F(DropListControlTest, NoMenuWithoutAWindowOrAWindowPosition)
{
    SetList("a,b,c");
    // If a menu did open, this answer would select item 1, so the 0 at the end also shows that
    // none did.
    System().ScriptMenuAnswer(64001);
    Open(); // the engine has no editor window
    EXPECT_TRUE(System().TrackedMenus().empty());
    OpenWindow();
    // The window stays open here, but without the link at input 0 the control has no way to it.
    m_panel.Builder().Unlink(m_drop.m_inputs[0]->GetLink(0)).reset();
    Open(); // the View chain reaches no window
    EXPECT_TRUE(System().TrackedMenus().empty());
    EXPECT_EQ(m_drop.m_selected, 0);
}

TEST_F(DropListControlTest, CommandIndexesOutsideTheListAreIgnored)
{
    SetList("a,b,c");
    // Both sides of the valid range 0 to 2, and raw menu ids in place of indexes.
    for (const int k : {-1, 3, 64000, -64000})
        m_drop.OnMenuCommand(k);
    EXPECT_EQ(m_drop.m_selected, 0);
    EXPECT_EQ(Fires(0) + Fires(1), 0);
    m_drop.OnMenuCommand(2);
    EXPECT_EQ(m_drop.m_selected, 2);
}

TEST_F(DropListControlTest, TheCheckInputSetsTheSelectionAndEveryRebuildTakesIt)
{
    SetList("a,b,c");
    m_drop.OnMenuCommand(2);
    SetList("a,b,c,d"); // unlinked check: back to 0
    EXPECT_EQ(m_drop.m_selected, 0);
    TestComponent& check = Source(m_drop, 5, kKindInt);
    const std::pair<int, int> cases[] = {{3, 3}, {4, 0}, {-1, 0}, {1, 1}};
    for (const auto& [given, selected] : cases) {
        check.m_ints[0] = given;
        SetList("a,b,c,d");
        EXPECT_EQ(m_drop.m_selected, selected) << given;
    }
    // A trigger at check takes only an index inside the list.
    check.m_ints[0] = 9;
    m_drop.L2R_TriggerId(m_drop.NewUniqueId(), 5);
    // A rebuild with 9 would have given 0. The trigger leaves the 1 of the last case in place.
    EXPECT_EQ(m_drop.m_selected, 1);
    check.m_ints[0] = 2;
    m_drop.L2R_TriggerId(m_drop.NewUniqueId(), 5);
    EXPECT_EQ(m_drop.m_selected, 2);
}

TEST_F(DropListControlTest, PayloadIsTheSelectedIndex)
{
    SetList("a,b,c");
    m_drop.OnMenuCommand(2);
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { m_drop.SaveData(ar); }), Le32(2));
    // Loading does not hold the index against the three items, so code that uses m_selected must
    // allow for values outside the list.
    EXPECT_EQ(ReadBytes(Le32(0xFFFFFFFE), [&](CArchive& ar) { m_drop.LoadData(ar, 1); }), 0u);
    EXPECT_EQ(m_drop.m_selected, -2);
    EXPECT_EQ(m_drop.R2L_GetString(1, 0, nullptr), ""); // outside the list: empty
}

TEST_F(DropListControlTest, ThePopupCallbackTakesOnePopupCommand)
{
    OpenWindow();
    std::vector<int> received;
    // The lambda captures nothing, so it reaches the vector through a static pointer, set again on
    // each run because the vector is a local.
    static std::vector<int>* sink = nullptr;
    sink = &received;
    const PopupCommandCallback record = [](void*, int k) { sink->push_back(k); };
    int data = 0;
    m_window.SetPopupCallback(record, &data);
    m_window.SendMessage(WM_COMMAND, MAKELONG(64001, 1), 0); // a control notification, not a menu command
    m_window.SendMessage(WM_COMMAND, 32843, 0);              // a command below the popup ids
    m_window.SendMessage(WM_COMMAND, 64003, 0);
    m_window.SendMessage(WM_COMMAND, 64002, 0);
    // 64003 gives 3. The two messages before it did not use up the callback, but 64003 did, so
    // 64002 is lost.
    EXPECT_EQ(received, std::vector<int>{3});
    m_window.SetPopupCallback(record, nullptr); // without user data nothing is called
    m_window.SendMessage(WM_COMMAND, 64001, 0);
    EXPECT_EQ(received, std::vector<int>{3});
}

} // namespace
} // namespace korvane::test
