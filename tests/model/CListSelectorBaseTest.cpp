// The list-selector base: single and multiple selection, toggling by click with disabled items, the stored
// selection in bytes written out by hand, corrupt records, geometry and hit tests worked out by hand.
#include "drawing/MouseMessage.h"
#include "model/CListSelectorBase.h"
#include "platform/MemFile.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// The smallest usable list: four items, no type record, and one item that a test can disable by
// its index.
class TestList : public CListSelectorBase {
public:
    TestList(CSynth* synth, CInstModule* parent) : CListSelectorBase(synth, parent, nullptr, 0, 0)
    {
        m_items = {"a", "b", "c", "d"};
    }
    bool IsItemDisabled(int i) override { return i == vetoed; }
    // -1 matches no item, so nothing is disabled until a test sets this.
    int vetoed = -1;
};

// Stores the list into memory and returns the bytes. The archive is closed first so that anything
// it still buffers is in the file when the bytes are read.
std::vector<std::uint8_t> Saved(CListSelectorBase& list)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    list.SaveData(ar);
    ar.Close();
    return file.Bytes();
}

// Runs the load over hand-written bytes. The default version lies above 13, below which nothing is
// read, so the tests get the full record unless they ask for an older one.
void Load(CListSelectorBase& list, const std::vector<std::uint8_t>& bytes, int version = 86)
{
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    list.LoadData(ar, version);
}

class ListSelectorTest : public ::testing::Test {
protected:
    test::SchematicBuilder m_schematic;
    // Refers to a list held by the schematic, so the schematic must be declared first.
    TestList& m_list = m_schematic.Emplace<TestList>();
};

TEST_F(ListSelectorTest, SingleSelectionKeepsOneIndex)
{
    EXPECT_EQ(m_list.GetFirstSelected(), -1);
    // Two rows for each of the four items plus three.
    EXPECT_EQ(m_list.GetHeight(), 11);
    m_list.Select(2);
    // In single mode this replaces index 2, so the count stays at one.
    m_list.Select(1);
    EXPECT_EQ(m_list.GetFirstSelected(), 1);
    EXPECT_EQ(m_list.GetSelectedCount(), 1);
    m_list.ToggleItem(1);
    EXPECT_EQ(m_list.GetFirstSelected(), -1);
    // A click on a disabled item is ignored, so the selection stays empty.
    m_list.vetoed = 3;
    m_list.ToggleItem(3);
    EXPECT_EQ(m_list.GetFirstSelected(), -1);
    m_list.ToggleItem(0);
    EXPECT_EQ(m_list.GetFirstSelected(), 0);
    // Width 12.0, second float 8.0, index 0.
    EXPECT_EQ(Saved(m_list), (std::vector<std::uint8_t>{0, 0, 0x40, 0x41, 0, 0, 0, 0x41, 0, 0, 0, 0}));
}

TEST_F(ListSelectorTest, MultipleSelectionFlagsItemsAndStoresACountedList)
{
    m_list.m_singleSelect = 0;
    m_list.Select(3);
    m_list.Select(1);
    EXPECT_EQ(m_list.GetFirstSelected(), 1);
    EXPECT_EQ(m_list.GetSelectedCount(), 2);
    // Width 12.0, second float 8.0, count 2, then the indices 1 and 3. They are stored in
    // ascending order although 3 was selected first.
    const std::vector<std::uint8_t> expected{0, 0, 0x40, 0x41, 0, 0, 0, 0x41, 2, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0};
    EXPECT_EQ(Saved(m_list), expected);
    m_list.Deselect(1);
    EXPECT_EQ(m_list.GetFirstSelected(), 3);

    TestList& other = m_schematic.Emplace<TestList>();
    other.m_singleSelect = 0;
    // Item 3 is in the stored list but disabled here, so the load drops it and keeps only item 1.
    other.vetoed = 3;
    Load(other, expected);
    EXPECT_EQ(other.GetSelectedCount(), 1);
    EXPECT_EQ(other.GetFirstSelected(), 1);
}

TEST_F(ListSelectorTest, LoadingBeforeVersion13ReadsNothingAndCorruptSelectionsFailTheLoad)
{
    // A width other than the default, so an overwrite by the load would show. The record is empty,
    // so there is nothing for version 12 to read.
    m_list.m_width = 20.0f;
    Load(m_list, {}, 12);
    EXPECT_EQ(m_list.GetFirstSelected(), -1);
    EXPECT_EQ(m_list.m_width, 20.0f);
    m_list.m_singleSelect = 0;
    // Valid width and height floats, so each corrupt tail starts exactly at the selection count.
    const std::vector<std::uint8_t> header{0, 0, 0x40, 0x41, 0, 0, 0, 0x41};
    const std::vector<std::vector<std::uint8_t>> corrupt{
        {0xFF, 0xFF, 0, 0},                         // a count beyond the record
        {0xFF, 0xFF, 0xFF, 0xFF},                   // a negative count
        {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F},       // index 0x7FFFFFFF: index + 1 would overflow
        {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},       // index -1
        {2, 0, 0, 0, 1, 0, 0, 0, 0x00, 0x10, 0, 0}, // index 4096, past the bound
    };
    for (const auto& tail : corrupt) {
        std::vector<std::uint8_t> bytes = header;
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        EXPECT_THROW(Load(m_list, bytes), CArchiveException);
        // The flags must not have grown past the four items before the load failed, so a bad index
        // is refused before it can size the array.
        EXPECT_TRUE(m_list.m_flags.size() <= 4u);
    }
    // The bound still lets a stored index beyond the items grow the flags.
    Load(m_list, {0, 0, 0x40, 0x41, 0, 0, 0, 0x41, 1, 0, 0, 0, 9, 0, 0, 0});
    // Index 9 needs ten flags, although the list has only four items.
    EXPECT_EQ(m_list.m_flags.size(), 10u);
    EXPECT_TRUE(m_list.IsSelected(9));
}

TEST_F(ListSelectorTest, LoadingAppliesTheWidthThroughSetSize)
{
    // Width 7.0, stored height 3.0, index 2.
    Load(m_list, {0, 0, 0xE0, 0x40, 0, 0, 0x40, 0x40, 2, 0, 0, 0});
    // SetSize keeps two less than it is given, 10.0 becoming 8.0, yet the stored 7.0 comes back as
    // 7.0. The record therefore holds the width after that subtraction.
    EXPECT_EQ(m_list.m_width, 7.0f);
    EXPECT_EQ(m_list.m_storedHeight, 3.0f);
    EXPECT_EQ(m_list.GetFirstSelected(), 2);
    // Width 4.0 grows to the minimum 6.
    Load(m_list, {0, 0, 0x80, 0x40, 0, 0, 0x40, 0x40, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(m_list.m_width, 6.0f);
    EXPECT_EQ(m_list.GetFirstSelected(), 2); // a stored "none" leaves the selection
}

TEST_F(ListSelectorTest, ArrayFaultsRaiseInvalidArgument)
{
    m_list.m_singleSelect = 0;
    // The quiet form throws on a negative index, while Select ignores it.
    EXPECT_THROW(m_list.SelectQuietly(-1), CInvalidArgException);
    m_list.Select(-1); // ignored
    EXPECT_EQ(m_list.GetSelectedCount(), 0);
    // Item 0 exists, but nothing has been selected yet, so there is no flag for it to clear.
    EXPECT_THROW(m_list.Deselect(0), CInvalidArgException);
    m_list.SelectQuietly(6);
    EXPECT_EQ(m_list.m_flags.size(), 7u);
    m_list.Deselect(6);
    EXPECT_EQ(m_list.GetFirstSelected(), -1);
    m_list.m_singleSelect = 1;
    m_list.Select(2);
    m_list.Deselect(99); // single mode: whatever the index
    EXPECT_EQ(m_list.GetFirstSelected(), -1);
}

TEST_F(ListSelectorTest, ItemRectanglesAndScreenRectangle)
{
    struct Case {
        std::uint8_t itemsLeft;
        int index;
        float x, y, scale;
        graphics::RectF expected;
    };
    // Items are 1.6 high and start every 2 units from 2.2, so item 3 starts at 8.2. The position
    // is added before scaling: for item 1 at (10, 20) and scale 2, x is (10 + 0.5) * 2 = 21 and y
    // is (20 + 4.2) * 2 = 48.4.
    const Case cases[] = {
        {1, 0, 0, 0, 1, {0.5f, 2.2f, 9.5f, 1.6f}},
        {1, 3, 0, 0, 1, {0.5f, 8.2f, 9.5f, 1.6f}},
        {0, 0, 0, 0, 1, {2.0f, 2.2f, 9.5f, 1.6f}},
        {1, 1, 10, 20, 2, {21.0f, 48.4f, 19.0f, 3.2f}},
        {0, 2, 3, 1, 10, {50.0f, 72.0f, 95.0f, 16.0f}},
    };
    for (const Case& c : cases) {
        m_list.m_itemsLeft = c.itemsLeft;
        const graphics::RectF r = m_list.GetItemRect(c.index, c.x, c.y, c.scale);
        EXPECT_NEAR(r.X, c.expected.X, 1e-4);
        EXPECT_NEAR(r.Y, c.expected.Y, 1e-4);
        EXPECT_NEAR(r.Width, c.expected.Width, 1e-4);
        EXPECT_NEAR(r.Height, c.expected.Height, 1e-4);
    }
    m_list.m_x = 3;
    m_list.m_y = 4;
    int left = 0, top = 0, width = 0, height = 0;
    m_list.GetScreenRect(left, top, width, height, 2.0f);
    // The rectangle starts one unit left of the list and is two units wider: (3 - 1) * 2 = 4 and
    // (12 + 2) * 2 = 28.
    EXPECT_EQ((std::vector<int>{left, top, width, height}), (std::vector<int>{4, 8, 28, 22}));
    m_list.m_width = 12.3f;
    m_list.GetScreenRect(left, top, width, height, 1.5f);
    // The fractions are dropped: 14.3 * 1.5 = 21.45 gives 21, and 11 * 1.5 = 16.5 gives 16.
    EXPECT_EQ((std::vector<int>{left, top, width, height}), (std::vector<int>{3, 6, 21, 16}));
}

TEST_F(ListSelectorTest, HeightAndSize)
{
    // Two rows an item plus three, but at least 5, so an empty list is as high as one with a
    // single item.
    const std::pair<int, int> heights[] = {{0, 5}, {1, 5}, {2, 7}, {4, 11}};
    for (const auto& [count, rows] : heights) {
        m_list.m_items.assign(static_cast<std::size_t>(count), "x");
        EXPECT_EQ(m_list.GetHeight(), rows) << count;
    }
    // Two less than the given width, but at least 6: 7.9 would give 5.9 and is raised to 6.
    const std::pair<float, float> widths[] = {{7.9f, 6.0f}, {8.0f, 6.0f}, {10.0f, 8.0f}, {2.0f, 6.0f}};
    for (const auto& [given, stored] : widths) {
        m_list.SetSize(given, 99.0f);
        EXPECT_EQ(m_list.m_width, stored) << given;
    }
    EXPECT_TRUE(m_list.IsResizable());
}

TEST_F(ListSelectorTest, ControlHitsOnlyTheItemsNotTheGaps)
{
    struct Case {
        float x, y;
        bool hit;
    };
    const Case cases[] = {
        {0.5f, 2.2f, true},   // item 0's top-left corner
        {9.99f, 3.7f, true},  // just inside its bottom-right corner
        {10.0f, 3.0f, false}, // its right edge
        {1.0f, 3.85f, false}, // just below it: the gap
        {1.0f, 4.0f, false},  // the gap
        {1.0f, 4.2f, true},   // item 1
        {0.4f, 3.0f, false},  // left of the items
        {1.0f, 9.8f, false},  // below item 3 (8.2 to 9.8)
        {1.0f, 1.0f, false},  // the title
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_list.HitTestControl(c.x, c.y), c.hit) << c.x << "," << c.y;
    // The point tested next lies on item 0 while there are items, so the miss comes from the empty
    // list.
    m_list.m_items.clear();
    EXPECT_FALSE(m_list.HitTestControl(1.0f, 3.0f));
}

TEST_F(ListSelectorTest, ALeftPressOnAnItemTogglesIt)
{
    m_list.m_x = 10;
    m_list.m_y = 20;
    MouseMessage message;
    message.m_type = MouseMessage::kLeftDown;
    message.m_x = 11.0f;
    message.m_y = 24.5f; // item 1: rows 24.2 to 25.8
    m_list.OnMouse(message);
    EXPECT_EQ(m_list.GetFirstSelected(), 1);
    m_list.OnMouse(message);
    EXPECT_EQ(m_list.GetFirstSelected(), -1);
    // The item is unselected at this point, so a right press that toggled it would show as index
    // 1.
    message.m_type = MouseMessage::kRightDown;
    m_list.OnMouse(message);
    EXPECT_EQ(m_list.GetFirstSelected(), -1);
    message.m_type = MouseMessage::kLeftDown;
    message.m_y = 24.0f; // the gap above item 1
    m_list.OnMouse(message);
    EXPECT_EQ(m_list.GetFirstSelected(), -1);
}

} // namespace
} // namespace korvane
