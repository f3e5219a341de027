// Index Selector: the item list from List, Sort and Set, the selection kept inside it, clicks and their pushes,
// the outputs, the property drop list's owner side, and the payload in bytes written out by hand.
#include "components/gui/CInstIndexSelector.h"
#include "drawing/MouseMessage.h"
#include "model/connectors/OutputConnector.h"
#include "registry/ConnectionKind.h"
#include "support/ArchiveBytes.h"
#include "support/DataSchematic.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

// Drives one selector through a small schematic and checks what it keeps, shows and stores.
// Scripted sources feed its list and sort inputs; SetList writes both values and then triggers
// input 0, so the values have to be in place before the trigger. Results are read back from the
// selector's own fields, by pulling its outputs under a new id, or from the triggers recorded at
// the sink.
class IndexSelectorTest : public testing::Test {
protected:
    IndexSelectorTest()
        : m_selector(m_schematic.Make<CInstIndexSelector>(408)),
          m_list(m_schematic.Source(m_selector, 0, kKindString)),
          m_sort(m_schematic.Source(m_selector, 1, kKindBoolean)), m_sink(m_schematic.Sink(m_selector))
    {
    }
    // Sort falls back to false when it is not passed, so a call without it also undoes the sorting
    // of an earlier call.
    void SetList(const std::string& text, bool sort = false)
    {
        m_list.m_strings[0] = text;
        m_sort.m_booleans[0] = sort;
        m_selector.L2R_TriggerId(m_selector.NewUniqueId(), 0);
    }
    // A left press at the centre of item i.
    void Click(int item)
    {
        MouseMessage message;
        message.m_type = MouseMessage::kLeftDown;
        message.m_x = static_cast<float>(m_selector.m_x) + 1.0f;
        // Items are two grid units apart and the first is centred three units below the top, so
        // item 2 is pressed at m_y + 7. At zoom 10 that matches the drawn rows: item 0 spans 22 to
        // 38, with its centre at 30.
        message.m_y = static_cast<float>(m_selector.m_y) + 3.0f + 2.0f * static_cast<float>(item);
        m_selector.OnMouse(message);
    }
    std::string Text() { return m_selector.R2L_GetString(m_selector.NewUniqueId(), 1, nullptr); }

    // Has to stay the first member: the constructor makes the references below from it, and
    // members are initialised in the order of declaration.
    DataSchematic m_schematic;
    CInstIndexSelector& m_selector;
    TestComponent& m_list;
    TestComponent& m_sort;
    TestComponent& m_sink;
};

TEST_F(IndexSelectorTest, ItemsComeFromTheListSplitAndSorted)
{
    struct Case {
        std::string list;
        bool sort;
        std::vector<std::string> items;
    };
    // An empty text gives no items, not one empty item. An empty piece between two commas counts
    // as an item, but a trailing comma adds none. A line break separates like a comma. A space
    // after a comma is dropped, while one before it stays part of the item, as in "one ".
    const Case cases[] = {
        {"", false, {}},
        {"c,b,a", false, {"c", "b", "a"}},
        {"c,b,a", true, {"a", "b", "c"}},
        {"b,B,a", true, {"B", "a", "b"}}, // byte order: capitals first
        {"a,,b,", false, {"a", "", "b"}},
        {"a, b\r\nc", false, {"a", "b", "c"}},
        {"one ,two", false, {"one ", "two"}},
    };
    for (const Case& c : cases) {
        SetList(c.list, c.sort);
        EXPECT_EQ(m_selector.GetItems(), c.items) << c.list;
    }
}

TEST_F(IndexSelectorTest, AnEmptyListSelectsNothingAndOutputsZeroAndEmpty)
{
    SetList("");
    EXPECT_EQ(m_selector.m_selected, -1);
    // The index output gives 0 here although m_selected is -1, so a reader of the output cannot
    // tell an empty list from the first item.
    EXPECT_EQ(m_selector.R2L_GetInt(1, 0), 0);
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(m_selector.GetEmptyText(), "<no options>");
    // Filling an empty list moves the selection from -1 to the first item.
    SetList("x,y");
    EXPECT_EQ(m_selector.m_selected, 0);
    EXPECT_EQ(Text(), "x");
}

TEST_F(IndexSelectorTest, TheSelectionStaysByPositionAndInsideTheList)
{
    SetList("c,b,a");
    m_selector.SelectQuietly(2);
    SetList("c,b,a", true);
    EXPECT_EQ(m_selector.m_selected, 2); // the same position, now "c"
    EXPECT_EQ(Text(), "c");
    // An index outside the new list of three goes back to 0, not to the last item.
    m_selector.SelectQuietly(5);
    SetList("p,q,r");
    EXPECT_EQ(m_selector.m_selected, 0);
}

TEST_F(IndexSelectorTest, SetChoosesByExactText)
{
    SetList("red,green,blue");
    EXPECT_EQ(m_selector.m_selected, 0);
    // The fixture leaves input 2 unlinked, so the source for Set is added here.
    TestComponent& set = m_schematic.Source(m_selector, 2, kKindString);
    struct Case {
        std::string text;
        int selected;
    };
    // The order of the cases matters. "BLUE" and the empty text match no item, so both leave the 1
    // chosen by "green"; "blue" then moves the selection to 2.
    const Case cases[] = {{"green", 1}, {"BLUE", 1}, {"", 1}, {"blue", 2}};
    for (const Case& c : cases) {
        set.m_strings[0] = c.text;
        m_selector.L2R_TriggerId(m_selector.NewUniqueId(), 2);
        EXPECT_EQ(m_selector.m_selected, c.selected) << c.text;
    }
    // A trigger at an input pushes nothing.
    EXPECT_EQ(DataSchematic::Fires(m_sink, 0) + DataSchematic::Fires(m_sink, 1), 0);
}

TEST_F(IndexSelectorTest, ClicksSelectAndPushOneIdOnBothOutputs)
{
    SetList("a,b,c");
    Click(0); // already selected: nothing changes, nothing is pushed
    EXPECT_EQ(m_selector.m_selected, 0);
    EXPECT_EQ(DataSchematic::Fires(m_sink, 0) + DataSchematic::Fires(m_sink, 1), 0);
    Click(2);
    EXPECT_EQ(m_selector.m_selected, 2);
    EXPECT_EQ(m_selector.R2L_GetInt(1, 0), 2);
    EXPECT_EQ(Text(), "c");
    // One click gives one trigger per output, and equal wave lists show that both carry the same
    // id.
    const std::vector<int> first = DataSchematic::FireWaves(m_sink, 0), second = DataSchematic::FireWaves(m_sink, 1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(second, first);
    // The first trigger recorded at the sink tells which output fired first; the low 16 bits of
    // its connector value are compared with pin 0.
    const auto out0 = std::find_if(m_sink.m_received.begin(), m_sink.m_received.end(),
                                   [](const Received& r) { return r.operation == "L2R_TriggerId"; });
    EXPECT_EQ(out0->connector & 0xFFFF, 0); // output 0 first
}

TEST_F(IndexSelectorTest, HeightIsNineRowsUntilFourItems)
{
    // From three items on the rows follow 3 + 2n: 9 for three, 11 for four, 13 for five. An empty
    // list would give 3 but is held at 9.
    const std::pair<std::string, int> cases[] = {{"", 9}, {"a,b,c", 9}, {"a,b,c,d", 11}, {"a,b,c,d,e", 13}};
    for (const auto& [list, rows] : cases) {
        SetList(list);
        EXPECT_EQ(m_selector.GetHeight(), rows) << list;
    }
}

TEST_F(IndexSelectorTest, PayloadInBytes)
{
    SetList("a,b,c");
    m_selector.SelectQuietly(1);
    const Bytes saved = StoredBytes([&](CArchive& ar) { m_selector.SaveData(ar); });
    // width 12.0, stored height 8.0, index 1, property not shown, no holder.
    const Bytes expected = Concat({Le32(0x41400000), Le32(0x41000000), Le32(1), {0, 0}});
    EXPECT_EQ(saved, expected);

    auto& other = m_schematic.Make<CInstIndexSelector>(408);
    // ReadBytes returns the number of bytes left unread, so 0 means that the payload was used up
    // exactly. The words are width 10.0, stored height 3.0 and index 2.
    EXPECT_EQ(ReadBytes(Concat({Le32(0x41200000), Le32(0x40400000), Le32(2), {0, 0}}),
                        [&](CArchive& ar) { other.LoadData(ar, 86); }),
              0u);
    EXPECT_EQ(other.m_width, 10.0f);
    EXPECT_EQ(other.m_storedHeight, 3.0f);
    // The loaded index is kept although this selector has no list yet.
    EXPECT_EQ(other.m_selected, 2);
    // The output pin has moved to the loaded width of 10, so loading also has to place the
    // connectors again.
    EXPECT_EQ(other.GetOutputConnector(1)->m_x, 10);

    // Below version 13 only the two property bytes are read.
    auto& old = m_schematic.Make<CInstIndexSelector>(408);
    // The first byte is the shown flag and the second says that no holder follows. Width, height
    // and selection keep the values of a new selector, and the property counts as shown while its
    // holder is null.
    EXPECT_EQ(ReadBytes({1, 0}, [&](CArchive& ar) { old.LoadData(ar, 12); }), 0u);
    EXPECT_EQ(old.m_width, 12.0f);
    EXPECT_EQ(old.m_storedHeight, 8.0f);
    EXPECT_EQ(old.m_selected, -1);
    EXPECT_TRUE(old.HasAttachedModule());
    EXPECT_EQ(old.GetAttachedModuleHolder(), nullptr);
}

TEST_F(IndexSelectorTest, PropertyShowsTheOptionsToItsModule)
{
    SetList("a,,b");
    // Connector 3 gives the options joined with commas, but an empty text while the property is
    // not shown. The empty middle item survives the joining.
    EXPECT_EQ(m_selector.R2L_GetString(1, 3, nullptr), "");
    EXPECT_TRUE(m_selector.ToggleProperty());
    ASSERT_NE(m_selector.GetAttachedModuleHolder(), nullptr);
    EXPECT_EQ(m_selector.R2L_GetString(1, 3, nullptr), "a,,b");
    // A stored holder round-trips with the shown flag.
    const Bytes saved = StoredBytes([&](CArchive& ar) { m_selector.SaveData(ar); });
    auto& copy = m_schematic.Make<CInstIndexSelector>(408);
    EXPECT_EQ(ReadBytes(saved, [&](CArchive& ar) { copy.LoadData(ar, 86); }), 0u);
    EXPECT_TRUE(copy.HasAttachedModule());
    EXPECT_NE(copy.GetAttachedModuleHolder(), nullptr);
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { copy.SaveData(ar); }), saved);
    // ToggleProperty returns the new state: true when it shows the property, false when it hides
    // it.
    EXPECT_FALSE(m_selector.ToggleProperty());
    EXPECT_EQ(m_selector.R2L_GetString(1, 3, nullptr), "");
    SetList("");
    m_selector.ToggleProperty();
    EXPECT_EQ(m_selector.R2L_GetString(1, 3, nullptr), "");
}

TEST_F(IndexSelectorTest, SelectedItemsFillInTheSelectedColour)
{
    SetList("a,b,c");
    m_selector.SelectQuietly(1);
    graphics::Bitmap bitmap(140, 120);
    graphics::Graphics graphics(bitmap);
    m_selector.DrawAlternate(&graphics, 0, 0, 10);
    // Item i spans x 5 to 100 and y 22 + 20i to 38 + 20i at zoom 10; x 80 lies in its straight part, clear of text.
    graphics::ARGB pixel = 0;
    // Item 1 spans y 42 to 58, so y 50 hits the selected item; y 30 below hits item 0, which is
    // not selected.
    bitmap.GetPixel(80, 50, &pixel);
    EXPECT_EQ(pixel, 0xFF004000u);
    bitmap.GetPixel(80, 30, &pixel);
    EXPECT_EQ(pixel, 0xFF808080u);
    bitmap.GetPixel(80, 40, &pixel); // the gap shows the body
    EXPECT_EQ(pixel, 0xFF606060u);
}

} // namespace
} // namespace korvane::test
