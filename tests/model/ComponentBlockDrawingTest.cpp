// The base class's block drawing: shadow pass first, then the type record, the connector glyphs (outputs before
// inputs) and the caption label; the alternate drawing at a pixel position.
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/GraphicsRecorder.h"
#include "registry/ConnectionKind.h"
#include "registry/ConnectionTypeRecord.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace korvane;
using namespace korvane::test;
using graphics::GraphicsRecorder;

namespace {

class ComponentBlockDrawingTest : public ::testing::Test {
protected:
    // A block with one input at offset (0, 1) and one output at (3, 1). The pixel positions in the
    // tests follow from these offsets.
    TestComponent& Block(int x, int y)
    {
        return m_schematic.Place(m_schematic.Record(500, {{kKindFloat, 0, 1}}, {{kKindInt, 3, 1}}), x, y);
    }

    // Runs the drawing against a recorder and returns its calls as text. Expected sequences are
    // made the same way from the single steps, so the tests compare order and position without
    // spelling out each call.
    template <typename Paint>
    static std::vector<std::string> Record(Paint&& paint)
    {
        GraphicsRecorder recorder;
        graphics::Graphics g(recorder);
        paint(&g);
        return recorder.Lines();
    }

    // Appends the parts in the order given, so comparing with the result also checks the order of
    // the steps.
    static std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
    {
        std::vector<std::string> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }

    SchematicBuilder m_schematic;
};

TEST_F(ComponentBlockDrawingTest, ShadowsThenGlyphsOutputsFirstThenCaption)
{
    TestComponent& block = Block(10, 5);
    block.SetCaption("Osc");
    OutputConnector& out = *block.m_outputs.GetAt(0);
    InputConnector& in = *block.m_inputs.GetAt(0);

    const auto lines = Record([&](graphics::Graphics* g) { block.Draw(g, 8.0f, nullptr, nullptr); });

    // With the block at (10, 5), the output pin is at (13, 6) and the input pin at (10, 6). Both
    // shadows come before either glyph, so no shadow can cover a glyph.
    const auto expected = Join({
        Record([&](graphics::Graphics* g) { out.GetTypeRecord()->DrawShadow(*g, 8.0f, 13, 6); }),
        Record([&](graphics::Graphics* g) { in.GetTypeRecord()->DrawShadow(*g, 8.0f, 10, 6); }),
        Record([&](graphics::Graphics* g) { out.GetTypeRecord()->Draw(*g, 8.0f, 13, 6); }),
        Record([&](graphics::Graphics* g) { in.GetTypeRecord()->Draw(*g, 8.0f, 10, 6); }),
    });
    // The caption adds calls after the glyphs, so the expected list is only a prefix. Stopping
    // here also keeps std::equal from reading past the end of a shorter result.
    ASSERT_GT(lines.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), lines.begin()));
    EXPECT_NE(lines.back().find("DrawString(\"Osc\""), std::string::npos) << lines.back();
}

TEST_F(ComponentBlockDrawingTest, DrawConnectorsIsTheGlyphStepAlone)
{
    TestComponent& block = Block(10, 5);
    const auto lines = Record([&](graphics::Graphics* g) { block.DrawConnectors(g, 8.0f); });
    // A connector takes the block's position and adds its own pin offset, unlike the type record
    // above, which takes the pin's position.
    const auto expected = Join({
        Record([&](graphics::Graphics* g) { block.m_outputs.GetAt(0)->Draw(g, 8.0f, 10, 5); }),
        Record([&](graphics::Graphics* g) { block.m_inputs.GetAt(0)->Draw(g, 8.0f, 10, 5); }),
    });
    EXPECT_EQ(lines, expected);
}

TEST_F(ComponentBlockDrawingTest, AlternateDrawsGlyphsAtTheUnroundedPixelPosition)
{
    TestComponent& block = Block(10, 5);
    const auto lines = Record([&](graphics::Graphics* g) { block.DrawAlternate(g, 84.0f, 44.0f, 8.0f); });
    // Pixel (84, 44) at zoom 8 is grid position (10.5, 5.5). Rounding it to whole units would move
    // the glyph and the search would fail.
    const auto glyph = Record([&](graphics::Graphics* g) { block.m_outputs.GetAt(0)->Draw(g, 8.0f, 10.5f, 5.5f); });
    // An empty sequence is found in any list, so the search below would prove nothing without
    // this.
    ASSERT_FALSE(glyph.empty());
    EXPECT_NE(std::search(lines.begin(), lines.end(), glyph.begin(), glyph.end()), lines.end());
    EXPECT_NE(lines.back().find(", 84, "), std::string::npos) << lines.back();
}

TEST_F(ComponentBlockDrawingTest, NothingWithZeroZoomOrWithoutTypeRecord)
{
    TestComponent& block = Block(10, 5);
    // The grid position is the pixel position divided by the zoom, so a zoom of zero has to end
    // the drawing before that division.
    EXPECT_TRUE(Record([&](graphics::Graphics* g) { block.DrawAlternate(g, 84.0f, 44.0f, 0.0f); }).empty());
    TestComponent& bare = m_schematic.Place(nullptr, 1, 1);
    EXPECT_TRUE(Record([&](graphics::Graphics* g) { bare.Draw(g, 8.0f, nullptr, nullptr); }).empty());
    EXPECT_TRUE(Record([&](graphics::Graphics* g) { bare.DrawSelection(g, 8.0f, 1, 1); }).empty());
}

TEST_F(ComponentBlockDrawingTest, CaptionOfABlockOnTheTopRowIsStillDrawn)
{
    TestComponent& block = Block(2, 0);
    block.SetCaption("Top");
    const auto lines = Record([&](graphics::Graphics* g) { block.Draw(g, 8.0f, nullptr, nullptr); });
    EXPECT_NE(lines.back().find("DrawString(\"Top\""), std::string::npos);
}

// The connector cells: two grid units square around the pin, every edge outside.
TEST_F(ComponentBlockDrawingTest, ConnectorCellsAroundThePinWithEveryEdgeOutside)
{
    // Output at offset (3, 1) of a block at (10, 5): the pin at (13, 6), its cell from (96, 40) to (112, 56) at zoom 8.
    TestComponent& block = Block(10, 5);
    OutputConnector* out = block.m_outputs.GetAt(0).get();
    struct Case {
        int px, py;
        bool hit;
    };
    // The two hits lie one pixel inside opposite corners. The four misses lie on the left, right,
    // top and bottom edges in turn.
    for (const Case& c : {Case{97, 41, true}, Case{111, 55, true}, Case{96, 41, false}, Case{112, 41, false},
                          Case{104, 40, false}, Case{104, 56, false}})
        EXPECT_EQ(block.FindOutputConnectorAt(c.px, c.py, 8.0f), c.hit ? out : nullptr) << c.px << ", " << c.py;
    // The input at offset (0, 1) answers only the input search.
    EXPECT_EQ(block.FindInputConnectorAt(81, 48, 8.0f), block.m_inputs.GetAt(0).get());
    EXPECT_EQ(block.FindOutputConnectorAt(81, 48, 8.0f), nullptr);
    // This is the centre of the output's cell, which the input search must not answer.
    EXPECT_EQ(block.FindInputConnectorAt(104, 48, 8.0f), nullptr);
}

TEST_F(ComponentBlockDrawingTest, ConnectorCellsInIndexOrderSkippingEmptySlotsWithSignedInputOffsets)
{
    // Inputs at (-1, 1), (0, 1) and (0, 1.5): cells overlap, the first in index order wins.
    TestComponent& block = m_schematic.Place(
        m_schematic.Record(500, {{kKindFloat, -1, 1}, {kKindFloat, 0, 1}, {kKindFloat, 0, 2}}, {}), 10, 5);
    // At zoom 8 the left cell runs from (64, 40) to (80, 56), the middle one from (72, 40) to (88,
    // 56) and the lower one from (72, 48) to (88, 64).
    InputConnector* left = block.m_inputs.GetAt(0).get();
    InputConnector* middle = block.m_inputs.GetAt(1).get();
    InputConnector* lower = block.m_inputs.GetAt(2).get();
    // A negative offset is a column left of the block, not 255 columns right of it.
    EXPECT_EQ(block.FindInputConnectorAt(65, 41, 8.0f), left);
    // The point lies in all three cells, so index order decides.
    EXPECT_EQ(block.FindInputConnectorAt(76, 50, 8.0f), left);
    // Right of the left cell but inside the other two, so index 1 wins over index 2.
    EXPECT_EQ(block.FindInputConnectorAt(84, 50, 8.0f), middle);
    EXPECT_EQ(block.FindInputConnectorAt(84, 60, 8.0f), lower);

    // An empty slot is passed over.
    std::unique_ptr<InputConnector> parked = std::move(block.m_inputs.GetAt(1));
    // The same point as before now falls through to the next cell that holds it. The search must
    // check each slot for null before using it.
    EXPECT_EQ(block.FindInputConnectorAt(84, 50, 8.0f), lower);
    // Puts the connector back so that the block is whole again when the schematic is torn down.
    block.m_inputs.GetAt(1) = std::move(parked);
}

} // namespace
