// The container's geometry: the extent of the blocks, the neighbours right and left of a block within a gap, and
// the column order with its three-quarter overlap rule and its stepping.
#include "model/SchematicContainer.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

// A component that offers a value edit, as the value components do.
class ValueEditComponent : public TestComponent {
public:
    using TestComponent::TestComponent;
    bool HasValueEdit() override { return true; }
};

class SchematicContainerGeometryTest : public ::testing::Test {
protected:
    // A block of the size with its top-left corner at the grid position.
    ComponentTypeRecord* Bounds(int width, int height)
    {
        ComponentTypeRecord* record = m_schematic.Record(500, {}, {});
        record->SetBounds(0, 0, width, height);
        return record;
    }
    CInstCustom* Box(const char* caption, int x, int y, int width = 4, int height = 4)
    {
        CInstCustom& box = m_schematic.Place(Bounds(width, height), x, y);
        box.SetCaption(caption);
        return &box;
    }
    CInstCustom* EditBox(const char* caption, int x, int y)
    {
        auto& box = m_schematic.Emplace<ValueEditComponent>(Bounds(4, 4), x, y);
        box.SetCaption(caption);
        return &box;
    }
    static std::vector<std::string> Captions(const ComponentList& list)
    {
        std::vector<std::string> captions;
        for (CInstCustom* component : list)
            captions.push_back(component->GetCaption());
        return captions;
    }
    SchematicContainer& Container() { return m_schematic.Container(); }

    SchematicBuilder m_schematic;
};

TEST_F(SchematicContainerGeometryTest, ExtentIsTheFarthestRightAndBottomEdge)
{
    int right = -1, bottom = -1;
    Container().GetExtent(right, bottom);
    EXPECT_EQ(right, 0);
    EXPECT_EQ(bottom, 0);

    Box("a", 10, 4, 6, 3);
    Container().GetExtent(right, bottom);
    EXPECT_EQ(right, 16);
    EXPECT_EQ(bottom, 7);

    // The right and the bottom edge may come from different blocks; the test records' own bounds start one column
    // left of the position.
    m_schematic.Add({}, {}, 2, 9);
    Container().GetExtent(right, bottom);
    EXPECT_EQ(right, 16);
    EXPECT_EQ(bottom, 13);
}

TEST_F(SchematicContainerGeometryTest, RightNeighboursNearestFirstAColumnTopToBottomMergedIntoTheList)
{
    // c spans columns 10 to 14 and rows 10 to 14; the gap is 8.
    CInstCustom* c = Box("c", 10, 10);
    Box("B", 21, 10);    // 7 columns away: a neighbour
    Box("G", 16, 12, 4, 2);
    Box("A", 22, 10);    // exactly the gap away: not one
    Box("E", 16, 7, 4, 3);   // its bottom edge on c's top edge
    Box("D", 16, 15);    // below c
    Box("C", 14, 14);    // its top edge on c's bottom edge, touching c's right edge
    Box("F", 12, 10);    // starts left of c's right edge

    ComponentList out;
    EXPECT_TRUE(Container().FindRightNeighbours(c, out, 8));
    EXPECT_EQ(Captions(out), (std::vector<std::string>{"C", "E", "G", "B"}));

    // A list that already holds a block gets the neighbours merged around it by the same rule.
    ComponentList merged{Box("H", 17, 0)};
    Container().FindRightNeighbours(c, merged, 8);
    EXPECT_EQ(Captions(merged), (std::vector<std::string>{"C", "E", "G", "H", "B"}));

    ComponentList none;
    EXPECT_FALSE(Container().FindRightNeighbours(c, none, 0));
    EXPECT_FALSE(Container().FindRightNeighbours(nullptr, merged, 8));
}

TEST_F(SchematicContainerGeometryTest, LeftNeighboursAreTheMirrorImage)
{
    // c spans columns 20 to 24 and rows 10 to 14.
    CInstCustom* c = Box("c", 20, 10);
    Box("B", 9, 10);     // right edge 13: 7 columns away
    Box("A", 8, 10);     // right edge 12: exactly the gap away
    Box("G", 14, 12, 4, 2);
    Box("E", 14, 7, 4, 3);
    Box("C", 16, 14);    // right edge on c's left edge, top edge on c's bottom edge
    Box("D", 14, 15);
    Box("F", 18, 10);    // ends right of c's left edge

    ComponentList out;
    EXPECT_TRUE(Container().FindLeftNeighbours(c, out, 8));
    EXPECT_EQ(Captions(out), (std::vector<std::string>{"C", "E", "G", "B"}));
}

TEST_F(SchematicContainerGeometryTest, ColumnOrderListsColumnsLeftToRightEachTopToBottom)
{
    Box("bottom right", 20, 10);
    Box("top left", 0, 0);
    Box("top right", 20, 0);
    Box("bottom left", 0, 10);
    ComponentList out;
    Container().CollectInColumnOrder(out, false);
    EXPECT_EQ(Captions(out), (std::vector<std::string>{"top left", "bottom left", "top right", "bottom right"}));
}

TEST_F(SchematicContainerGeometryTest, BlocksShareAColumnOnlyWhenTheyOverlapByMoreThanThreeQuartersOfTheirMeanWidth)
{
    // Two blocks four wide: 0.375 * 8 = 3 columns of overlap is not enough, 4 is.
    struct Case {
        int upperX;
        std::vector<std::string> order;
    };
    for (const Case& c : {Case{1, {"lower", "upper"}}, Case{0, {"upper", "lower"}}}) {
        Container().DeleteAll();
        Box("lower", 0, 10);
        Box("upper", c.upperX, 0);
        ComponentList out;
        Container().CollectInColumnOrder(out, false);
        EXPECT_EQ(Captions(out), c.order) << "upper block at x " << c.upperX;
    }
}

TEST_F(SchematicContainerGeometryTest, ValueEditsOnlyAndSteppingWrapsBothWays)
{
    CInstCustom* second = EditBox("second", 0, 10);
    CInstCustom* plain = Box("plain", 10, 0);
    CInstCustom* first = EditBox("first", 0, 0);
    CInstCustom* third = EditBox("third", 20, 0);

    ComponentList edits;
    Container().CollectInColumnOrder(edits, true);
    EXPECT_EQ(Captions(edits), (std::vector<std::string>{"first", "second", "third"}));

    EXPECT_EQ(Container().NextInColumnOrder(nullptr, true), first);
    EXPECT_EQ(Container().NextInColumnOrder(first, true), second);
    EXPECT_EQ(Container().NextInColumnOrder(third, true), first);
    EXPECT_EQ(Container().PreviousInColumnOrder(first, true), third);
    EXPECT_EQ(Container().PreviousInColumnOrder(second, true), first);
    EXPECT_EQ(Container().PreviousInColumnOrder(nullptr, true), first);
    // A block outside the order has no neighbour in it; with every block it is stepped over as usual.
    EXPECT_EQ(Container().NextInColumnOrder(plain, true), nullptr);
    EXPECT_EQ(Container().NextInColumnOrder(second, false), plain);

    Container().DeleteAll();
    EXPECT_EQ(Container().NextInColumnOrder(nullptr, false), nullptr);
    EXPECT_EQ(Container().PreviousInColumnOrder(nullptr, false), nullptr);
}

} // namespace
