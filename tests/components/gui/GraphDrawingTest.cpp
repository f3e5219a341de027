// The graph drawings, Graph To Point Array and Float Array Draw, against positions and values worked out by hand.
#include "components/gui/CInstFloatArrayDraw.h"
#include "components/gui/GraphComponents.h"
#include "registry/ConnectionKind.h"
#include "runtime/CFloatBuffer.h"
#include "support/ArchiveBytes.h"
#include "support/DrawingRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvane {
namespace {

using graphics::PointF;
using graphics::RectF;

// Checks where graph values land, first through GraphLinePoints alone and then through the
// components that draw them, whose recorded calls must equal the same calls made by hand. In the
// recordings grid values are multiplied by the zoom of 8 and the drawing offset is subtracted. The
// later tests drive an editable float array by triggers: sources hold size, index, value and drag
// flag, the component reads them when triggered, and a listener counts what it fires.
struct GraphCase {
    const char* name;
    std::vector<float> values;
    bool centred;
    bool logarithmic;
    std::vector<PointF> expected;
};

TEST(GraphLinePointsTest, ValuesLieAtTheirPositions)
{
    const RectF area{10, 20, 80, 40}; // middle line y = 40, bottom 60
    // With n values the step is width / n, so four values over 80 pixels lie 20 apart and the last
    // is at 70, not 90. Centred values span half the height from the middle, 40 - 1 * 20 = 20; the
    // others span the full height from the bottom, 60 - 0.25 * 40 = 50. On the log axis x is 1 +
    // log2(i / n) / 10 of the width, so i = 2 of 8 gives 0.8. Index 0 has no finite logarithm,
    // hence no point.
    const GraphCase cases[] = {
        {"centred, linear: the last point stops short of the right edge", {1, 0, -1, 0}, true, false,
         {{10, 20}, {30, 40}, {50, 60}, {70, 40}}},
        {"from the bottom: 0 at the bottom, 1 at the top", {0, 1, 0.5f, 0.25f}, false, false,
         {{10, 60}, {30, 20}, {50, 40}, {70, 50}}},
        {"log: index 0 is left out, n/4 at 0.8 and n/2 at 0.9 of the width", {9, 0, 0, 0, 0, 0, 0, 0}, true, true,
         {{10 + 80 * (std::log2(1 / 8.0f) * 0.1f + 1), 40},
          {10 + 80 * 0.8f, 40},
          {10 + 80 * (std::log2(3 / 8.0f) * 0.1f + 1), 40},
          {10 + 80 * 0.9f, 40},
          {10 + 80 * (std::log2(5 / 8.0f) * 0.1f + 1), 40},
          {10 + 80 * (std::log2(6 / 8.0f) * 0.1f + 1), 40},
          {10 + 80 * (std::log2(7 / 8.0f) * 0.1f + 1), 40}}},
        {"a single value", {0.5f}, true, false, {{10, 30}}},
        {"a single value on the log axis gives nothing", {0.5f}, false, true, {}},
    };
    for (const GraphCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<PointF> points =
            GraphLinePoints(c.values.data(), static_cast<int>(c.values.size()), area, c.centred, c.logarithmic);
        ASSERT_EQ(points.size(), c.expected.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].X, c.expected[i].X, 1e-4) << i;
            EXPECT_NEAR(points[i].Y, c.expected[i].Y, 1e-4) << i;
            EXPECT_TRUE(std::isfinite(points[i].X) && std::isfinite(points[i].Y));
        }
    }
}

class GraphDrawingTest : public ::testing::Test {
protected:
    // Each buffer is held by its own pointer, so a reference given out stays valid when the vector
    // grows. The sources store just the address, so the buffers must last as long as the test.
    CFloatBuffer& Graph(std::vector<float> values)
    {
        m_graphs.push_back(std::make_unique<CFloatBuffer>(static_cast<int>(values.size())));
        std::copy(values.begin(), values.end(), m_graphs.back()->GetData());
        return *m_graphs.back();
    }
    // Has to match the pen that component 214 supplies with nothing linked at zoom 8, because
    // recorded drawings are compared with it.
    graphics::Pen Pen() { return graphics::Pen(0xFF000000, 1.6f); }

    test::DrawingRig m_rig;
    std::vector<std::unique_ptr<CFloatBuffer>> m_graphs;
    std::vector<std::unique_ptr<FloatArrayValue>> m_arrays;
};

TEST_F(GraphDrawingTest, GraphLinesJoinTheValuesWithARoundJoin)
{
    CInstCustom& lines = m_rig.Create(163);
    m_rig.Feed(lines, 1, kKindGraph).m_graphs[0] = &Graph({1, 0, -1, 0});
    m_rig.FeedArea(lines, 2, {1, 1, 4, 2});
    m_rig.Builder().Link(m_rig.Create(214), 0, lines, 3);
    graphics::Pen pen = Pen();
    // The area becomes (8, 8, 32, 16) with its middle at y = 16, so 1 lies at 8 and -1 at 24. The
    // pen still has its default join here, so the round join seen in the second comparison comes
    // from DrawGraphLines itself.
    EXPECT_EQ(m_rig.Record(lines, 0, 0, 8), test::DrawingRig::Expected([&](graphics::Graphics& g) {
                  DrawGraphLines(g, pen, {{8, 8}, {16, 16}, {24, 24}, {32, 16}});
              }));
    pen.SetLineJoin(graphics::LineJoinRound);
    graphics::GraphicsPath path;
    path.AddLines(std::vector<PointF>{{8, 8}, {16, 16}, {24, 24}, {32, 16}});
    EXPECT_EQ(m_rig.Record(lines, 0, 0, 8),
              test::DrawingRig::Expected([&](graphics::Graphics& g) { g.DrawPath(&pen, &path); }));
}

TEST_F(GraphDrawingTest, GraphLinesCLPrefersAFloatArrayAndSkipsTheLogAxisFirstPoint)
{
    CInstCustom& lines = m_rig.Create(230);
    test::TestComponent& source = m_rig.Builder().Add({}, {kKindFloatArray});
    m_rig.Builder().Link(source, 0, lines, 1);
    FloatArrayValue array{0, 1, 0.5f, 0.25f};
    source.m_floatArrays[0] = &array;
    // The graph differs from the array, so the drawing tells which of the two was read.
    source.m_graphs[0] = &Graph({1, 1, 1, 1});
    m_rig.FeedArea(lines, 2, {0, 0, 4, 4});
    m_rig.Builder().Link(m_rig.Create(214), 0, lines, 3);
    test::TestComponent& log = m_rig.Feed(lines, 5, kKindBoolean);
    graphics::Pen pen = Pen();
    // Measured from the bottom of a 32-pixel area: 0 lies at 32 and 0.25 at 32 - 8 = 24.
    EXPECT_EQ(m_rig.Record(lines, 0, 0, 8), test::DrawingRig::Expected([&](graphics::Graphics& g) {
                  DrawGraphLines(g, pen, {{0, 32}, {8, 0}, {16, 16}, {24, 24}});
              }));

    log.m_booleans[0] = true;
    const std::vector<PointF> points = GraphLinePoints(array.data(), 4, {0, 0, 32, 32}, false, true);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(m_rig.Record(lines, 0, 0, 8),
              test::DrawingRig::Expected([&](graphics::Graphics& g) { DrawGraphLines(g, pen, points); }));

    // An empty array falls back to the graph.
    array.clear();
    log.m_booleans[0] = false;
    // The source still answers with a pointer to the array; its lack of values is what brings in
    // the graph, whose ones all lie at the top, y = 0.
    EXPECT_EQ(m_rig.Record(lines, 0, 0, 8), test::DrawingRig::Expected([&](graphics::Graphics& g) {
                  DrawGraphLines(g, pen, {{0, 0}, {8, 0}, {16, 0}, {24, 0}});
              }));
}

TEST_F(GraphDrawingTest, GraphDotsDotEveryValueButTheFirst)
{
    CInstCustom& dots = m_rig.Create(618);
    FloatArrayValue array{1, 0, -1, 0};
    m_rig.Feed(dots, 1, kKindFloatArray).m_floatArrays[0] = &array;
    m_rig.FeedArea(dots, 2, {1, 1, 4, 2});
    m_rig.Feed(dots, 3, kKindColour).m_colours[0] = 0xFF0000FF;
    m_rig.Feed(dots, 4, kKindFloat).m_floats[0] = 0.25f;
    const graphics::SolidBrush brush(0xFF0000FF);
    // Input 4 acts as a radius in grid units: 0.25 * 8 = 2 pixels, so the dot at (16, 16) is a 4 x
    // 4 ellipse from (14, 14). The first point, (8, 8), gets none.
    EXPECT_EQ(m_rig.Record(dots, 0, 0, 8), test::DrawingRig::Expected([&](graphics::Graphics& g) {
                  g.FillEllipse(&brush, 14, 14, 4, 4);
                  g.FillEllipse(&brush, 22, 22, 4, 4);
                  g.FillEllipse(&brush, 30, 14, 4, 4);
              }));

    // Added only now, so it counts the last drawing alone. A single value is also the first, so
    // there is no dot, but the drawing still passes on.
    test::TestComponent& after = m_rig.Listener(dots);
    array = {0.5f};
    EXPECT_TRUE(m_rig.Record(dots, 0, 0, 8).empty());
    EXPECT_EQ(after.Count("L2R_Draw"), 1);
}

TEST_F(GraphDrawingTest, PALinesDrawsASplineThroughGridPoints)
{
    CInstCustom& lines = m_rig.Create(241);
    PointArray points(3);
    points.GetPoints()[0] = {1, 1};
    points.GetPoints()[1] = {2, 3};
    points.GetPoints()[2] = {4, 1};
    m_rig.Feed(lines, 2, kKindPointArray).m_pointArrays[0] = &points;
    m_rig.Builder().Link(m_rig.Create(214), 0, lines, 3);
    EXPECT_TRUE(m_rig.Record(lines, 0, 0, 8).empty()); // no area
    m_rig.FeedArea(lines, 1, {100, 100, 1, 1});        // its value plays no part
    const graphics::Pen pen = Pen();
    graphics::GraphicsPath path;
    // Grid points times 8 minus the offset (4, 2): (2, 3) becomes (16 - 4, 24 - 2) = (12, 22). The
    // 0.5 is the tension of the curve.
    path.AddCurve(std::vector<PointF>{{4, 6}, {12, 22}, {28, 6}}, 0.5f);
    EXPECT_EQ(m_rig.Record(lines, 4, 2, 8),
              test::DrawingRig::Expected([&](graphics::Graphics& g) { g.DrawPath(&pen, &path); }));
}

TEST_F(GraphDrawingTest, GraphToPointArrayPairsTheShorterLengthAndKeepsItsLastPoints)
{
    CInstCustom& pairs = m_rig.Create(242);
    EXPECT_FALSE(pairs.TriggerOnLink(0));
    // With nothing linked the answer is null, not an empty array, so a caller has to check it.
    EXPECT_EQ(pairs.R2L_GetPointArray(m_rig.Wave(), 0), nullptr);
    m_rig.Feed(pairs, 0, kKindFloatArray).m_graphs[0] = &Graph({1, 2, 3, 4, 5});
    test::TestComponent& ys = m_rig.Feed(pairs, 1, kKindFloatArray);
    ys.m_graphs[0] = &Graph({10, 20, 30});
    PointArray* built = pairs.R2L_GetPointArray(m_rig.Wave(), 0);
    ASSERT_NE(built, nullptr);
    ASSERT_EQ(built->GetCount(), 3);
    EXPECT_EQ(built->GetPoints()[2].x, 3);
    EXPECT_EQ(built->GetPoints()[2].y, 30);
    // From here the y source has no graph to give. The component hands back the same array object
    // as before instead of returning to null.
    ys.m_graphs.clear();
    EXPECT_EQ(pairs.R2L_GetPointArray(m_rig.Wave(), 0), built);
    EXPECT_EQ(built->GetCount(), 3);
}

// m_rig has to stand before m_draw, because the component is created in it. Inputs 0 to 3 supply
// values, while 0, 4 and 5 are the ones triggered here; input 5 is linked only by the test that
// needs it. Fired counts from the start of a test, so compare it with a running total or an
// earlier count.
class FloatArrayDrawTest : public ::testing::Test {
protected:
    FloatArrayDrawTest() : m_draw(static_cast<CInstFloatArrayDraw&>(m_rig.Create(613)))
    {
        m_size = &m_rig.Feed(m_draw, 0, kKindInt);
        m_index = &m_rig.Feed(m_draw, 1, kKindInt);
        m_value = &m_rig.Feed(m_draw, 2, kKindFloat);
        m_drag = &m_rig.Feed(m_draw, 3, kKindBoolean);
        m_listener = &m_rig.Builder().Add({kKindFloatArray}, {});
        m_rig.Builder().Link(m_draw, 0, *m_listener, 0);
    }
    void Size(int n)
    {
        m_size->m_ints[0] = n;
        m_draw.L2R_TriggerId(m_rig.Wave(), 0);
    }
    // One "set" trigger with the drag flag, index and value.
    void Set(bool drag, int index, float value)
    {
        // The sources are filled first, because the trigger at input 4 makes the component read
        // them.
        m_drag->m_booleans[0] = drag;
        m_index->m_ints[0] = index;
        m_value->m_floats[0] = value;
        m_draw.L2R_TriggerId(m_rig.Wave(), 4);
    }
    int Fired() const { return m_listener->Count("L2R_TriggerId"); }

    test::DrawingRig m_rig;
    CInstFloatArrayDraw& m_draw;
    test::TestComponent* m_size;
    test::TestComponent* m_index;
    test::TestComponent* m_value;
    test::TestComponent* m_drag;
    test::TestComponent* m_listener;
};

TEST_F(FloatArrayDrawTest, SizeChangesFireOnce)
{
    Size(4);
    EXPECT_EQ(m_draw.m_array, (FloatArrayValue{0, 0, 0, 0}));
    m_draw.m_array = {1, 2, 3, 4};
    Size(2);
    EXPECT_EQ(m_draw.m_array, (FloatArrayValue{1, 2}));
    EXPECT_EQ(Fired(), 2);
    Size(2);
    EXPECT_EQ(Fired(), 2);
    // A negative size counts as 0. It still fires, since two values are lost.
    Size(-5);
    EXPECT_TRUE(m_draw.m_array.empty());
    EXPECT_EQ(Fired(), 3);
}

TEST_F(FloatArrayDrawTest, DragsFillTheStretchUpToTheNewPoint)
{
    Size(8);
    struct Step {
        bool drag;
        int index;
        float value;
        FloatArrayValue expected;
        // A drag step fills a straight line from the last point up to, but not including, the new
        // one. From (5, 3) to (3, 7) it writes 3 at 5 and 5 at 4. From (3, 7) to (7, 1) the step
        // is -6 / 4 = -1.5, giving 7, 5.5, 4 and 2.5; the 7 comes from the remembered point, as
        // the array held 1 there. Releasing writes nothing, so index 7 stays 0, and it ends the
        // line: the next drag writes its own start only.
        int fires;
    } steps[] = {
        {false, 2, 5, {0, 0, 0, 0, 0, 0, 0, 0}, 0},       // not dragging: nothing
        {true, 2, 0, {0, 0, 0, 0, 0, 0, 0, 0}, 0},        // the start writes 0 at 2: no change, no fire
        {true, 5, 3, {0, 0, 0, 1, 2, 0, 0, 0}, 1},        // 0, 1, 2 at 2, 3, 4; position 5 not yet
        {true, 5, 3, {0, 0, 0, 1, 2, 3, 0, 0}, 1},        // the same index writes itself
        {true, 3, 7, {0, 0, 0, 1, 5, 3, 0, 0}, 1},        // backwards from (5, 3): 5 down to 4
        {true, 99, 1, {0, 0, 0, 7, 5.5f, 4, 2.5f, 0}, 1}, // clamped to 7: 3 up to 6 from (3, 7)
        {false, 0, 0, {0, 0, 0, 7, 5.5f, 4, 2.5f, 0}, 0}, // the end writes nothing
        {false, 1, 4, {0, 0, 0, 7, 5.5f, 4, 2.5f, 0}, 0},
        {true, -4, 4, {4, 0, 0, 7, 5.5f, 4, 2.5f, 0}, 1}, // a new drag starts at index 0 (clamped)
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const int before = Fired();
        Set(steps[i].drag, steps[i].index, steps[i].value);
        EXPECT_EQ(m_draw.m_array, steps[i].expected);
        // A step fires once however many elements it fills, and not at all if the array ends up
        // the same.
        EXPECT_EQ(Fired() - before, steps[i].fires);
    }
}

TEST_F(FloatArrayDrawTest, ReplaceKeepsTheSize)
{
    Size(3);
    test::TestComponent& replace = m_rig.Feed(m_draw, 5, kKindFloatArray);
    const int fired = Fired();
    FloatArrayValue longer{1, 2, 3, 4, 5};
    replace.m_floatArrays[0] = &longer;
    m_draw.L2R_TriggerId(m_rig.Wave(), 5);
    EXPECT_EQ(m_draw.m_array, (FloatArrayValue{1, 2, 3}));
    FloatArrayValue shorter{9};
    replace.m_floatArrays[0] = &shorter;
    m_draw.L2R_TriggerId(m_rig.Wave(), 5);
    // The old 2 and 3 are set to 0, not kept.
    EXPECT_EQ(m_draw.m_array, (FloatArrayValue{9, 0, 0}));
    // A graph comes first; a graph without values stops.
    CFloatBuffer graph(2);
    graph.GetData()[0] = 6;
    graph.GetData()[1] = 7;
    // The source still offers the one-value array too, so the 6 and 7 below show that the graph
    // wins.
    replace.m_graphs[0] = &graph;
    m_draw.L2R_TriggerId(m_rig.Wave(), 5);
    EXPECT_EQ(m_draw.m_array, (FloatArrayValue{6, 7, 0}));
    CFloatBuffer empty;
    replace.m_graphs[0] = &empty;
    m_draw.L2R_TriggerId(m_rig.Wave(), 5);
    // Falling back to the array would have given 9, 0, 0.
    EXPECT_EQ(m_draw.m_array, (FloatArrayValue{6, 7, 0}));
    // Replacing does not fire the output, unlike a change of size or a drag that alters values.
    EXPECT_EQ(Fired(), fired);
}

TEST_F(FloatArrayDrawTest, PayloadIsACountAndTheFloatBits)
{
    m_draw.m_array = {1.0f, -2.5f};
    const test::Bytes bytes = test::StoredBytes([&](CArchive& ar) { m_draw.SaveData(ar); });
    // Four bytes of count and then four for each value, low byte first: 4 + 2 * 4 = 12 bytes.
    EXPECT_EQ(bytes, (test::Bytes{0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x20, 0xC0}));

    auto& loaded = static_cast<CInstFloatArrayDraw&>(m_rig.Create(613));
    EXPECT_EQ(test::ReadBytes(bytes, [&](CArchive& ar) { loaded.LoadData(ar, 86); }), 0u);
    EXPECT_EQ(loaded.m_array, m_draw.m_array);

    // A count larger than the bytes left fails the load before anything is allocated.
    auto& damaged = static_cast<CInstFloatArrayDraw&>(m_rig.Create(613));
    const test::Bytes huge{0xFF, 0xFF, 0xFF, 0x3F, 0x00, 0x00, 0x80, 0x3F};
    EXPECT_THROW(test::ReadBytes(huge, [&](CArchive& ar) { damaged.LoadData(ar, 86); }), CArchiveException);
    EXPECT_TRUE(damaged.m_array.empty());
}

} // namespace
} // namespace korvane
