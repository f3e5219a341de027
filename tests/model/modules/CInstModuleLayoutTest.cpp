// The module's outer connectors: numbering and placement by the inner components' block positions, the height
// they need, resizing, and the glyph query that answers from the outer connectors only.
#include "model/modules/CInstAllIn.h"
#include "model/modules/CInstAllOut.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

// Places inner components in a fresh module and checks the outer connectors they bring: numbers,
// positions, kinds and the height they force. Creating a component already gives the module its
// connector; LayoutConnectors then renumbers and places the connectors by the components'
// positions, so the ordering tests call it after the last component exists. m_module is a
// reference into m_schematic, which therefore has to be constructed first.
class CInstModuleLayoutTest : public ::testing::Test {
protected:
    CInstModuleLayoutTest() : m_module(m_schematic.AddModule(10, 10)) {}

    SchematicBuilder m_schematic;
    CInstModule& m_module;
};

TEST_F(CInstModuleLayoutTest, InputsAreNumberedByTopThenLeftAndPlacedDownTheLeftColumn)
{
    CInstCustom& a = m_schematic.Create(3, 5, 10, &m_module);
    CInstCustom& b = m_schematic.Create(3, 2, 10, &m_module);
    CInstCustom& c = m_schematic.Create(3, 7, 4, &m_module);
    // Taken before the layout, while the connectors still stand in creation order and number 0
    // belongs to a. Afterwards a is number 2.
    InputConnector* connectorOfA = m_module.m_inputs[0].get();
    m_module.LayoutConnectors();

    ASSERT_EQ(m_module.GetInnerInputCount(), 3);
    // c comes first with top 4; a and b tie at top 10, so b at left 2 goes before a at left 5.
    EXPECT_EQ(m_module.GetInnerInput(0), &c);
    EXPECT_EQ(m_module.GetInnerInput(1), &b);
    EXPECT_EQ(m_module.GetInnerInput(2), &a);
    EXPECT_EQ(m_module.m_inputs[2].get(), connectorOfA); // the connector moved with its component
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(m_module.m_inputs[k]->m_x, -1);
        EXPECT_EQ(m_module.m_inputs[k]->m_y, 2 * k + 2);
        EXPECT_EQ(m_module.m_inputs[k]->m_index, k);
        EXPECT_EQ(m_module.GetInnerInput(k)->m_inIndex, k);
    }
}

TEST_F(CInstModuleLayoutTest, OutputsAtTheSamePositionKeepTheirOrder)
{
    CInstCustom& first = m_schematic.Create(5, 20, 6, &m_module);
    CInstCustom& second = m_schematic.Create(5, 20, 6, &m_module);
    m_module.LayoutConnectors();
    // Equal top and left decide nothing, so the creation order must survive the sort.
    EXPECT_EQ(m_module.GetInnerOutput(0), &first);
    EXPECT_EQ(m_module.GetInnerOutput(1), &second);
}

TEST_F(CInstModuleLayoutTest, OutputsSitAtTheRightEdgeAndTheHeightHoldsTheConnectors)
{
    m_schematic.Create(3, 1, 2, &m_module);
    for (int k = 0; k < 4; ++k)
        m_schematic.Create(5, 20, 2 + 2 * k, &m_module);
    m_module.LayoutConnectors();
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(m_module.m_outputs[k]->m_x, 5);
        EXPECT_EQ(m_module.m_outputs[k]->m_y, 2 * k + 2);
    }
    // Rows 2, 4, 6 and 8 need a height of 10, two more than the last row.
    EXPECT_EQ(m_module.GetHeight(), 10);

    m_module.SetSize(20.0f, 30.0f);
    // Asking for 20 gives a width of 18 and outputs at 17, one less; asking for 30 leaves the
    // height at the connectors' 10.
    EXPECT_EQ(m_module.GetWidth(), 18);
    EXPECT_EQ(m_module.GetHeight(), 10);
    EXPECT_EQ(m_module.m_outputs[0]->m_x, 17);
}

TEST_F(CInstModuleLayoutTest, SizeHasAFloorOfTwoByThree)
{
    m_module.SetSize(1.0f, 1.0f);
    EXPECT_EQ(m_module.GetWidth(), 2);
    EXPECT_EQ(m_module.GetHeight(), 3);
}

TEST_F(CInstModuleLayoutTest, GlyphQueryAnswersFromTheOuterConnectorsOnly)
{
    TestComponent& inside = m_schematic.PlaceIn(m_module, m_schematic.Record(500, {{kKindArea}}, {}));
    EXPECT_TRUE(inside.HasPinWithGlyph(9));
    EXPECT_FALSE(m_module.HasPinWithGlyph(9));
    m_schematic.Create(82, 1, 2, &m_module); // Area In
    EXPECT_TRUE(m_module.HasPinWithGlyph(9));
    EXPECT_FALSE(m_module.HasPinWithGlyph(8)); // glyph 8 is View (kind 7)
}

TEST_F(CInstModuleLayoutTest, FactoryAddsTheOuterConnectorOfTheTypesKind)
{
    CInstCustom& view = m_schematic.Create(60, 1, 2, &m_module);
    ASSERT_EQ(m_module.GetInputCount(), 1);
    EXPECT_EQ(m_module.m_inputs[0]->GetType(), kKindView);
    // No LayoutConnectors call comes before this: the connector is in place as soon as its
    // component is created.
    EXPECT_EQ(m_module.m_inputs[0]->m_x, -1);
    EXPECT_EQ(m_module.m_inputs[0]->m_y, 2);
    EXPECT_EQ(m_module.GetInnerInput(0), &view);

    m_schematic.Create(24, 20, 2, &m_module);
    ASSERT_EQ(m_module.GetOutputCount(), 1);
    EXPECT_EQ(m_module.m_outputs[0]->GetType(), kKindPoly);
    EXPECT_EQ(m_module.m_outputs[0]->m_x, 5);
}

} // namespace
