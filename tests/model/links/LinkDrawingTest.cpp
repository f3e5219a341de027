// A link on the schematic: its ends, colour, dashes, arrow, curve and the ticks of its place in the link lists.
#include "editor/CSchematicWnd.h"
#include "engine/CSynth.h"
#include "model/links/CLink.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/GraphicsRecorder.h"
#include "registry/ConnectionKind.h"
#include "registry/ConnectionTypeRecord.h"
#include "registry/ConnectorGlyph.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace korvane;
using namespace korvane::test;
using graphics::GraphicsRecorder;
using graphics::PointF;

namespace {

// Draws a link into a recorder that turns each graphics call into a line of text, so the tests
// compare pens and coordinates as strings. Draw returns all lines in call order, and Named picks
// those of one kind.
class LinkDrawingTest : public ::testing::Test {
protected:
    // A test may point the synth at a window on its own stack. That window is gone once the test
    // body ends, while the schematic lives until the fixture is destroyed, so the pointer is
    // dropped in between.
    void TearDown() override { m_schematic.Synth().m_pEditorWnd = nullptr; }

    // Output at grid (2, 2), input at grid (12, 2): 80 pixels apart at zoom 8.
    CLink* Straight(int kind = kKindFloat)
    {
        m_from = &m_schematic.Add({}, {kind}, 2, 2);
        m_to = &m_schematic.Add({kind}, {}, 12, 2);
        return m_schematic.Link(*m_from, 0, *m_to, 0);
    }

    // The default point is (0, 0), which a preview ignores in favour of the linked end.
    static std::vector<std::string> Draw(CLink& link, bool preview = false, PointF point = {})
    {
        GraphicsRecorder recorder;
        graphics::Graphics g(recorder);
        link.Draw(&g, 8.0f, preview, point);
        return recorder.Lines();
    }

    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The order of the lines is kept.
    static std::vector<std::string> Named(const std::vector<std::string>& lines, const std::string& prefix)
    {
        std::vector<std::string> out;
        std::copy_if(lines.begin(), lines.end(), std::back_inserter(out),
                     [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
        return out;
    }

    SchematicBuilder m_schematic;
    TestComponent* m_from = nullptr;
    TestComponent* m_to = nullptr;
};

TEST_F(LinkDrawingTest, StraightLinkLineThenArrowPointingAtTheInput)
{
    CLink* link = Straight();
    const auto lines = Draw(*link);
    const auto drawn = Named(lines, "DrawLine(");
    // The link itself is drawn first and the arrow second; the other tests rely on this order when
    // they index the lines.
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_NE(drawn[0].find("2.4), 16, 16, 96, 16)"), std::string::npos) << drawn[0];
    // Arrow step 0.5 * 8 * 1.7 = 6.8 along x: from 96 - 16.32 to 96 - 9.52, arrow-anchor end cap.
    EXPECT_NE(drawn[1].find("4, end=20), 79.68, 16, 86.48, 16)"), std::string::npos) << drawn[1];
    // The clip is restored.
    EXPECT_EQ(Named(lines, "SetClip(").size(), 3u);
}

TEST_F(LinkDrawingTest, NothingForCoincidentEndsOrAMissingEnd)
{
    m_from = &m_schematic.Add({}, {kKindFloat}, 2, 2);
    m_to = &m_schematic.Add({kKindFloat}, {}, 2, 2);
    CLink* link = m_schematic.Link(*m_from, 0, *m_to, 0);
    // The recorder stays wholly empty, so the drawing must stop before it touches even the clip.
    // With both ends at one point the line has no direction for an arrow to follow.
    EXPECT_TRUE(Draw(*link).empty());
    CLink loose(&m_schematic.Root());
    EXPECT_TRUE(Draw(loose).empty());
}

TEST_F(LinkDrawingTest, PreviewEndFollowsThePointOnlyWhenBothCoordinatesArePositive)
{
    CLink* link = Straight();
    // X is 0, so the whole point is ignored, Y included, and the line runs to the linked input at
    // 96, 16.
    auto line = Named(Draw(*link, true, {0, 50}), "DrawLine(").at(0);
    EXPECT_NE(line.find("Pen(0x64000000, 2, dash=1), 16, 16, 96, 16)"), std::string::npos) << line;
    line = Named(Draw(*link, true, {40, 50}), "DrawLine(").at(0);
    EXPECT_NE(line.find(", 16, 16, 40, 50)"), std::string::npos) << line;
}

TEST_F(LinkDrawingTest, LoopedLinkIsDashedRedUnlessPreviewed)
{
    CLink* link = Straight();
    link->m_flags |= CLink::kLoopWarning;
    auto drawn = Named(Draw(*link), "DrawLine(");
    EXPECT_EQ(drawn.at(0).rfind("DrawLine(Pen(0x60FF4040, 2.4, dash=1)", 0), 0u) << drawn[0];
    // The expected text stops after the width, so this checks the arrow's colour but leaves its
    // dash and cap open.
    EXPECT_EQ(drawn.at(1).rfind("DrawLine(Pen(0x60FF4040, 4", 0), 0u) << drawn[1];
    // The loop mark is still set, but a preview takes precedence and uses its own pen for both
    // line and arrow.
    drawn = Named(Draw(*link, true, {}), "DrawLine(");
    EXPECT_EQ(drawn.at(0).rfind("DrawLine(Pen(0x64000000, 2, dash=1)", 0), 0u) << drawn[0];
    EXPECT_EQ(drawn.at(1).rfind("DrawLine(Pen(0x64000000, 4", 0), 0u) << drawn[1];
}

TEST_F(LinkDrawingTest, WhiteLinkTurnsGreyOnAWhiteBackground)
{
    Straight();
    int white = 0;
    // Looks for the first kind whose link colour is pure white. Entries may have no prototype or
    // no glyph, so both are checked before the colour is read.
    for (int kind = 1; kind < kPrototypeTableSize && !white; ++kind) {
        const OutputConnectionTypeRecord* prototype = GetOutputPrototype(kind);
        const ConnectorGlyph* glyph = prototype ? prototype->GetGlyph() : nullptr;
        if (glyph && glyph->m_linkRed == 255 && glyph->m_linkGreen == 255 && glyph->m_linkBlue == 255)
            white = kind;
    }
    if (!white)
        GTEST_SKIP() << "no connection kind with a white link";
    CLink* link = Straight(white);
    // With no editor window set the link stays white; the text leaves out the alpha digits, so any
    // alpha passes.
    EXPECT_NE(Named(Draw(*link), "DrawLine(").at(0).find("FFFFFF, 2.4)"), std::string::npos);

    CSchematicWnd window;
    window.m_plainBackground = true;
    m_schematic.Synth().m_pEditorWnd = &window;
    // The same link is drawn again, so the window's plain background alone accounts for the grey
    // in line and arrow.
    const auto drawn = Named(Draw(*link), "DrawLine(");
    EXPECT_NE(drawn.at(0).find("Pen(0x80C0C0C0, 2.4)"), std::string::npos) << drawn[0];
    EXPECT_NE(drawn.at(1).find("Pen(0x80C0C0C0, 4"), std::string::npos) << drawn[1];
}

TEST_F(LinkDrawingTest, TicksCountTheLinksBeforeThisOneInEachList)
{
    m_from = &m_schematic.Add({}, {kKindFloat}, 2, 2);
    m_to = &m_schematic.Add({kKindFloat}, {}, 12, 2);
    TestComponent& other = m_schematic.Add({}, {kKindFloat}, 2, 8);
    m_schematic.Link(other, 0, *m_to, 0);
    m_schematic.Link(other, 0, *m_to, 0);
    // Two earlier links share the input but come from another output, so this one is third at its
    // end and first at its start. That calls for two ticks near the input and none near the
    // output.
    CLink* third = m_schematic.Link(*m_from, 0, *m_to, 0);
    ASSERT_EQ(third->m_endPos, 2);
    ASSERT_EQ(third->m_startPos, 0);

    // The closing bracket right after the width keeps out the arrow, whose pen text goes on with
    // an end cap.
    const auto ticks = Named(Draw(*third), "DrawLine(Pen(0x80000000, 4)");
    ASSERT_EQ(ticks.size(), 2u);
    // Near the input, pointing back along the link: t1 = k * (0.8 + 8/3) + 1 + 17.6.
    EXPECT_NE(ticks[0].find("), 77.4, 16, "), std::string::npos) << ticks[0];
}

TEST_F(LinkDrawingTest, BendPointMakesACurveThroughThreePoints)
{
    CLink* link = Straight();
    // Bend points are in grid units like the components: (7, 6) at zoom 8 becomes 56, 48. A link
    // has no point list until EnsurePoints makes one.
    link->EnsurePoints().Append(7, 6);
    const auto lines = Draw(*link);
    const auto curves = Named(lines, "DrawCurve(");
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_NE(curves[0].find("[16,16 56,48 96,16]"), std::string::npos) << curves[0];
    // The arrow comes up from below along the curve's last segment, not along the straight line.
    const std::string arrow = Named(lines, "DrawLine(").at(0);
    // The link is now a curve, so the first DrawLine is the arrow. A straight link's arrow would
    // end at 86.48, 16.
    EXPECT_EQ(arrow.find(", 16, 86.48, 16)"), std::string::npos) << arrow;
}

} // namespace
