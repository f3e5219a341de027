// Popup List Control, headless in the front-panel window: the list and the selected text, the popup's rows and
// first visible row, hot tracking and the choice on release, a release outside, auto-scroll on the virtual clock,
// the font styles taken, the drawn text and the payload.
#include "ListControlsFixture.h"

#include "components/gui/CInstPopupListControl.h"
#include "platform/graphics/Graphics.h"
#include "registry/ConnectionKind.h"
#include "support/ArchiveBytes.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

// Runs a Popup List Control with its surroundings: one source supplies its area, another its list
// text, and a sink records what its outputs fire. Tests set the sources, then move, press and
// release a simulated mouse whose messages are pumped at once, so the effects can be checked on
// the next line. Pointer positions are in screen pixels, while the area is in panel units at ten
// pixels each. Tests that open the popup through the mouse must call OpenWindow first, and they
// release the button to close it again.
class PopupListControlTest : public ListControlsFixture, public testing::Test {
protected:
    PopupListControlTest()
        : m_control(static_cast<CInstPopupListControl&>(Control(194))), m_area(Source(m_control, 1, kKindArea)),
          m_list(Source(m_control, 5, kKindString)), m_sink(Sink(m_control))
    {
        // Panel area (2, 2, 4, 1.5): client pixels (20, 20) to (60, 35).
        m_area.m_areas[0] = &m_rect;
    }
    // The text has to be in place before the trigger on input 5, which makes the control take over
    // the list. The fresh id makes each call a new wave.
    void SetList(const std::string& text)
    {
        m_list.m_strings[0] = text;
        m_control.L2R_TriggerId(m_control.NewUniqueId(), 5);
    }
    // The source on input 6 is linked on the first call only, so tests that never call this see
    // the control's default of 8 rows. No trigger is sent; the new number shows the next time the
    // popup opens.
    void SetRows(int rows)
    {
        if (!m_rows)
            m_rows = &Source(m_control, 6, kKindInt);
        m_rows->m_ints[0] = rows;
    }
    void MoveTo(POINT screen)
    {
        System().MoveMouse(screen);
        System().PumpMessages();
    }
    // A press on the control's area: the popup opens.
    void PressOnControl()
    {
        // Client point (30, 27) lies inside the area's pixels, 20 to 60 across and 20 to 35 down.
        MoveTo(m_window.ClientToScreen({30, 27}));
        System().Press(1);
        System().PumpMessages();
    }
    void Release()
    {
        System().Release(1);
        System().PumpMessages();
    }
    CKVGuiPopupList& Popup() { return m_control.m_popup; }
    // The screen centre of the popup's visible row.
    POINT RowCentre(int row)
    {
        // Needs an open popup. The row counts from the first visible one, so it equals the item
        // index only while m_firstVisible is 0.
        const RECT r = Popup().GetWindowRect();
        return {(r.left + r.right) / 2, r.top + row * Popup().m_itemHeight + Popup().m_itemHeight / 2};
    }
    std::string Ten() { return "a,b,c,d,e,f,g,h,i,j"; }

    graphics::RectF m_rect{2, 2, 4, 1.5f};
    // The control must stay declared before the components below, because members are initialised
    // in declaration order and Source and Sink link to it.
    CInstPopupListControl& m_control;
    TestComponent& m_area;
    TestComponent& m_list;
    TestComponent& m_sink;
    TestComponent* m_rows = nullptr;
};

TEST_F(PopupListControlTest, TheListKeepsTheSelectedTextWhileItHoldsIt)
{
    struct Case {
        std::string list;
        std::string selected;
    };
    // An empty selection stays while the list holds an empty item.
    const Case cases[] = {{"x,y,z", "x"}, {"p,x,q", "x"}, {"p,X", "p"}, {"", ""}, {"a,,b", ""}, {"a,b", "a"}};
    // The cases build on each other, as each starts with the selection the one before left. "x"
    // survives in "p,x,q" but not in "p,X", because the comparison minds case; the first item then
    // takes over.
    for (const Case& c : cases) {
        SetList(c.list);
        EXPECT_EQ(m_control.m_selectedText, c.selected) << c.list;
    }
    SetList("p,q,r");
    m_control.m_selectedText = "r";
    EXPECT_EQ(m_control.R2L_GetInt(1, 2), 2);
    EXPECT_EQ(m_control.R2L_GetString(1, 1, nullptr), "r");
    m_control.m_selectedText = "none";
    // A text that is not in the list reports index 0, the same as the first item.
    EXPECT_EQ(m_control.R2L_GetInt(1, 2), 0);
    TestComponent& set = Source(m_control, 7, kKindInt);
    // Index 1 picks "q" from "p,q,r"; 3 and -1 are out of range and leave the selection as it was.
    for (const auto& [index, text] : std::vector<std::pair<int, std::string>>{{1, "q"}, {3, "q"}, {-1, "q"}}) {
        set.m_ints[0] = index;
        m_control.L2R_TriggerId(m_control.NewUniqueId(), 7);
        EXPECT_EQ(m_control.m_selectedText, text) << index;
    }
    // Neither a new list nor an index set from outside fires the outputs; a choice made in the
    // popup does.
    EXPECT_EQ(DataSchematic::Fires(m_sink, 1) + DataSchematic::Fires(m_sink, 2), 0);
}

TEST_F(PopupListControlTest, SelectedTextCentresTheFirstVisibleRow)
{
    CKVGuiPopupList popup(nullptr);
    popup.m_items = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    popup.m_visibleRows = 4;
    struct Case {
        std::string text;
        int hot;
        int first;
    };
    // First visible = hot - 2, kept in [0, 10 - 4]; an unknown text changes only the hot index.
    const Case cases[] = {{"0", 0, 0}, {"3", 3, 1}, {"8", 8, 6}, {"9", 9, 6}, {"x", -1, 6}, {"5", 5, 3}};
    // "0" would give -2 and is raised to 0, and "9" would give 7 and is lowered to 6. The order
    // matters for "x", which keeps the 6 left by "9".
    for (const Case& c : cases) {
        popup.SetSelectedText(c.text);
        EXPECT_EQ(popup.m_hot, c.hot) << c.text;
        EXPECT_EQ(popup.m_firstVisible, c.first) << c.text;
    }
    EXPECT_EQ(popup.GetHotText(), "5");
    // 10 is one past the last index and yields an empty text instead of reading beyond the items.
    popup.m_hot = 10;
    EXPECT_EQ(popup.GetHotText(), "");
}

TEST_F(PopupListControlTest, OpensWithTheSelectedRowOverTheControl)
{
    OpenWindow();
    SetList(Ten());
    m_control.m_selectedText = "d";
    PressOnControl();
    ASSERT_TRUE(Popup().IsCreated());
    EXPECT_EQ(Popup().m_maxRows, 8);
    EXPECT_EQ(Popup().m_visibleRows, 8);
    // Centring item 3 among 8 rows would need a first row before the list's start, so it stays at
    // 0 and "d" sits in row 3.
    EXPECT_EQ(Popup().m_firstVisible, 0);
    EXPECT_EQ(Popup().m_hot, 3);
    ASSERT_GT(Popup().m_itemHeight, 0);
    // The rectangle's top is trunc(20 + 1.5) = 21 of the client; row 3 lies there.
    const RECT r = Popup().GetWindowRect();
    EXPECT_EQ(r.top + 3 * Popup().m_itemHeight, m_window.ClientToScreen({0, 21}).y);
    EXPECT_EQ(r.left, m_window.ClientToScreen({20, 0}).x);
    EXPECT_EQ(r.Height(), 8 * Popup().m_itemHeight + 2);
    EXPECT_GE(r.Width(), 41); // at least trunc(20 + 40 + 1) - 20
    // With the capture, the popup also gets moves and the release when they happen outside its
    // window.
    EXPECT_EQ(System().GetCapture(), &Popup());
    // A second press while it is open opens nothing new.
    m_control.OpenPopup();
    EXPECT_EQ(Popup().GetWindowRect(), r);
    Release();
}

TEST_F(PopupListControlTest, RowsFollowTheRowsInput)
{
    OpenWindow();
    SetList(Ten());
    // The number of rows is held between 1 and the item count: 0 gives 1, and 20 gives 10 for ten
    // items.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {3, 3}, {20, 10}};
    for (const auto& [rows, visible] : cases) {
        SetRows(rows);
        PressOnControl();
        ASSERT_TRUE(Popup().IsCreated());
        EXPECT_EQ(Popup().m_visibleRows, visible) << rows;
        MoveTo({0, 0});
        // The popup has to close in each pass, since opening does nothing while one is open and
        // the next row count would not show.
        Release();
        EXPECT_FALSE(Popup().IsCreated());
    }
}

TEST_F(PopupListControlTest, ReleaseOverARowChoosesItAndPushesTwoIds)
{
    OpenWindow();
    SetList(Ten());
    PressOnControl();
    ASSERT_TRUE(Popup().IsCreated());
    // "a" is selected, so the first visible row is 0 and row 5 is item 5, "f".
    MoveTo(RowCentre(5));
    EXPECT_EQ(Popup().m_hot, 5);
    Release();
    EXPECT_FALSE(Popup().IsCreated());
    EXPECT_EQ(System().GetCapture(), nullptr);
    EXPECT_EQ(m_control.m_selectedText, "f");
    EXPECT_EQ(m_control.R2L_GetInt(1, 2), 5);
    const std::vector<int> text = DataSchematic::FireWaves(m_sink, 1), index = DataSchematic::FireWaves(m_sink, 2);
    ASSERT_EQ(text.size(), 1u);
    ASSERT_EQ(index.size(), 1u);
    // Text and index go out as separate waves. With one shared id, a receiver that counts each
    // wave once would drop the second.
    EXPECT_NE(text[0], index[0]);
}

TEST_F(PopupListControlTest, ReleaseOutsideClosesAndChangesNothing)
{
    OpenWindow();
    SetList(Ten());
    m_control.m_selectedText = "c";
    PressOnControl();
    const RECT r = Popup().GetWindowRect();
    MoveTo({r.right + 40, r.top + 5});
    EXPECT_EQ(Popup().m_hot, -1);
    Release();
    EXPECT_FALSE(Popup().IsCreated());
    EXPECT_EQ(m_control.m_selectedText, "c");
    EXPECT_EQ(DataSchematic::Fires(m_sink, 1) + DataSchematic::Fires(m_sink, 2), 0);
}

TEST_F(PopupListControlTest, RestingBelowScrollsEveryHundredMillisecondsUntilThePointerReturns)
{
    OpenWindow();
    SetList("0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19");
    PressOnControl();
    ASSERT_TRUE(Popup().IsCreated());
    EXPECT_EQ(Popup().m_firstVisible, 0);
    const RECT r = Popup().GetWindowRect();
    // Just below the popup, within its width: (height) / 50 rows a tick, at least one here.
    MoveTo({r.left + 5, r.bottom + 1});
    // The pointer is Height() + 1 pixels below the popup's top, and whole-number division by 50
    // gives the step. A height of 146, for example, gives 147 / 50 = 2 rows a tick.
    const int step = (r.Height() + 1) / 50;
    ASSERT_GE(step, 1);
    EXPECT_EQ(Popup().m_scrollStep, step);
    // One millisecond short of the first tick, so nothing has moved; the next call completes the
    // 100.
    System().AdvanceClock(99);
    EXPECT_EQ(Popup().m_firstVisible, 0);
    System().AdvanceClock(1);
    EXPECT_EQ(Popup().m_firstVisible, step);
    System().AdvanceClock(100);
    // 12 is the last possible first row, 20 items less 8 visible ones.
    EXPECT_EQ(Popup().m_firstVisible, std::min(2 * step, 12));
    // Back inside: the scrolling stops.
    MoveTo(RowCentre(0));
    const int first = Popup().m_firstVisible;
    System().AdvanceClock(500);
    EXPECT_EQ(Popup().m_firstVisible, first);
    // Above the popup scrolls back, never before the first item.
    MoveTo({r.left + 5, r.top - 1});
    EXPECT_EQ(Popup().m_scrollStep, -1);
    // Twenty ticks of one row each are more than the 12 rows there can be to go back, so the list
    // surely reaches its start.
    System().AdvanceClock(2000);
    EXPECT_EQ(Popup().m_firstVisible, 0);
    Release();
    EXPECT_EQ(m_control.m_selectedText, "0"); // released outside
}

TEST_F(PopupListControlTest, OnlyBoldAndItalicAreTakenFromTheFont)
{
    OpenWindow();
    SetList("a,b");
    // A style is taken only when it is exactly bold or exactly italic. Both together give 0, as
    // does underline.
    const std::pair<int, int> cases[] = {{graphics::FontStyleBold | graphics::FontStyleItalic, 0},
                                         {graphics::FontStyleBold, graphics::FontStyleBold},
                                         {graphics::FontStyleItalic, graphics::FontStyleItalic},
                                         {graphics::FontStyleUnderline, 0}};
    for (const auto& [style, taken] : cases) {
        // Show is called directly, without the control or a press, so the style can be chosen
        // freely; the release then closes the popup and frees its font.
        Popup().Show(&m_window, {20, 21, 61, 34}, "Arial", style);
        ASSERT_TRUE(Popup().m_font);
        EXPECT_EQ(Popup().m_font->GetStyle(), taken) << style;
        Release();
        EXPECT_FALSE(Popup().m_font);
    }
}

TEST_F(PopupListControlTest, ColoursBecomeColorRefs)
{
    EXPECT_EQ(ColourToColorRef(0x80326932), 0x326932u);
    // Alpha is dropped and red and blue change places, 0x112233 becoming 0x332211. The colour
    // above has 0x32 in both, so the swap does not show there.
    EXPECT_EQ(ColourToColorRef(0xFF112233), 0x332211u);
}

TEST_F(PopupListControlTest, PayloadIsTheSelectedTextAsAnArchiveString)
{
    SetList("alpha,beta");
    m_control.m_selectedText = "beta";
    const Bytes saved = StoredBytes([&](CArchive& ar) { m_control.SaveData(ar); });
    // One length byte, 4, comes before the characters. The list itself is not stored.
    EXPECT_EQ(saved, (Bytes{4, 'b', 'e', 't', 'a'}));
    auto& other = static_cast<CInstPopupListControl&>(Control(194));
    EXPECT_EQ(ReadBytes(saved, [&](CArchive& ar) { other.LoadData(ar, 1); }), 0u);
    // This control was given no list, yet it keeps "beta": loading does not check the text against
    // the items.
    EXPECT_EQ(other.m_selectedText, "beta");
}

// A Popup List Control that counts its ValueChanged calls.
class CountingPopupList : public CInstPopupListControl {
public:
    using CInstPopupListControl::CInstPopupListControl;
    // Replaces the base behaviour, so a call is counted and does nothing else.
    void ValueChanged() override { ++m_changes; }
    int m_changes = 0;
};

TEST_F(PopupListControlTest, CopyValueFromTakesOverAnotherPopupListsSelectedText)
{
    SetList("alpha,beta,gamma");
    auto& copy = m_panel.Builder().Emplace<CountingPopupList>(m_control.GetTypeRecord(), 0, 0);
    // The copy has no list source, so its items are set by hand. CopyValueFrom brings over the
    // text, and the index 2 below is found in these items.
    copy.m_items = m_control.m_items;
    m_control.m_selectedText = "gamma";
    CInstCustom& asComponent = copy;
    asComponent.CopyValueFrom(&m_control);
    EXPECT_EQ(copy.m_selectedText, "gamma");
    EXPECT_EQ(copy.m_changes, 1);
    EXPECT_EQ(copy.R2L_GetInt(1, 2), 2);
    // Nothing from null or from a component of another class.
    asComponent.CopyValueFrom(nullptr);
    asComponent.CopyValueFrom(&m_sink);
    // Control 193 is of another class, so the copy keeps its text and ValueChanged is not called
    // again.
    asComponent.CopyValueFrom(&Control(193));
    EXPECT_EQ(copy.m_selectedText, "gamma");
    EXPECT_EQ(copy.m_changes, 1);
    EXPECT_EQ(DataSchematic::Fires(m_sink, 1) + DataSchematic::Fires(m_sink, 2), 0);
}

TEST_F(PopupListControlTest, DrawsNothingWithoutAnArea)
{
    graphics::Bitmap bitmap(100, 80);
    graphics::Graphics graphics(bitmap);
    SetList("x");
    // The source now answers with a null area pointer, which the control must accept without
    // drawing.
    m_area.m_areas[0] = nullptr;
    m_control.L2R_Draw(1, &graphics, 0, 0, 10, 0, nullptr, nullptr);
    bool anything = false;
    // The new bitmap starts with every pixel at 0, so a single non-zero one proves that something
    // was drawn.
    for (const graphics::ARGB p : bitmap.GetPixels())
        anything = anything || p != 0;
    EXPECT_FALSE(anything);
    // Ten pixels a unit put the area at (20, 20) to (60, 35), well within the 100 by 80 bitmap.
    m_area.m_areas[0] = &m_rect;
    m_control.L2R_Draw(1, &graphics, 0, 0, 10, 0, nullptr, nullptr);
    for (const graphics::ARGB p : bitmap.GetPixels())
        anything = anything || p != 0;
    EXPECT_TRUE(anything); // the black "x" in the area
}

} // namespace
} // namespace korvane::test
