// The list-selector base: single and multiple selection, toggling by click with the veto, the stored selection in
// bytes written out by hand, and a corrupt count.
#include "drawing/MouseMessage.h"
#include "model/CListSelectorBase.h"
#include "platform/MemFile.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

class TestList : public CListSelectorBase {
public:
    TestList(CSynth* synth, CInstModule* parent) : CListSelectorBase(synth, parent, nullptr, 0, 0)
    {
        m_items = {"a", "b", "c", "d"};
    }
    bool VetoSelect(int i) override { return i == vetoed; }
    int vetoed = -1;
};

std::vector<std::uint8_t> Saved(CListSelectorBase& list)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    list.SaveData(ar);
    ar.Close();
    return file.Bytes();
}

void Load(CListSelectorBase& list, const std::vector<std::uint8_t>& bytes, int version = 86)
{
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    list.LoadData(ar, version);
}

class ListSelectorTest : public ::testing::Test {
protected:
    test::SchematicBuilder m_schematic;
    TestList& m_list = m_schematic.Emplace<TestList>();
};

TEST_F(ListSelectorTest, SingleSelectionKeepsOneIndex)
{
    EXPECT_EQ(m_list.GetFirstSelected(), -1);
    EXPECT_EQ(m_list.GetHeight(), 11);
    m_list.Select(2);
    m_list.Select(1);
    EXPECT_EQ(m_list.GetFirstSelected(), 1);
    EXPECT_EQ(m_list.GetSelectedCount(), 1);
    m_list.ToggleItem(1);
    EXPECT_EQ(m_list.GetFirstSelected(), -1);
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
    m_list.m_singleSelection = false;
    m_list.Select(3);
    m_list.Select(1);
    EXPECT_EQ(m_list.GetFirstSelected(), 1);
    EXPECT_EQ(m_list.GetSelectedCount(), 2);
    const std::vector<std::uint8_t> expected{0, 0, 0x40, 0x41, 0, 0, 0, 0x41, 2, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0};
    EXPECT_EQ(Saved(m_list), expected);
    m_list.Deselect(1);
    EXPECT_EQ(m_list.GetFirstSelected(), 3);

    TestList& other = m_schematic.Emplace<TestList>();
    other.m_singleSelection = false;
    other.vetoed = 3;
    Load(other, expected);
    EXPECT_EQ(other.GetSelectedCount(), 1);
    EXPECT_EQ(other.GetFirstSelected(), 1);
}

TEST_F(ListSelectorTest, LoadingBeforeVersion13ReadsNothingAndAnImpossibleCountIsAFormatError)
{
    Load(m_list, {}, 12);
    EXPECT_EQ(m_list.GetFirstSelected(), -1);
    m_list.m_singleSelection = false;
    EXPECT_THROW(Load(m_list, {0, 0, 0x40, 0x41, 0, 0, 0, 0x41, 0xFF, 0xFF, 0, 0}), CArchiveException);
}

TEST_F(ListSelectorTest, ALeftPressOnAnItemTogglesIt)
{
    MouseMessage message;
    message.m_type = MouseMessage::kLeftDown;
    message.m_x = 1.0f;
    message.m_y = 4.5f; // the second item: rows 4 and 5
    m_list.OnMouse(message);
    EXPECT_EQ(m_list.GetFirstSelected(), 1);
    EXPECT_EQ(message.m_handled, 1);
    m_list.OnMouse(message);
    EXPECT_EQ(m_list.GetFirstSelected(), -1);
    message.m_type = MouseMessage::kRightDown;
    m_list.OnMouse(message);
    EXPECT_EQ(m_list.GetFirstSelected(), -1);
    EXPECT_EQ(m_list.ItemAt(1.0f, 1.0f), -1);
    EXPECT_EQ(m_list.ItemAt(1.0f, 9.9f), 3);
    EXPECT_EQ(m_list.ItemAt(1.0f, 10.0f), -1);
}

} // namespace
} // namespace korvane
