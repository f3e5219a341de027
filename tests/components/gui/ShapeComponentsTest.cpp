// The shape components as the factory makes them: areas in grid units become pixel rectangles of the drawing,
// pens and colours come from their inputs, and the drawing always passes on.
#include "drawing/RoundRect.h"
#include "registry/ConnectionKind.h"
#include "support/Canvas.h"
#include "support/DrawingRig.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvane {
namespace {

using graphics::Graphics;
using graphics::Pen;
using graphics::RectF;
using graphics::SolidBrush;

// Builds shape components by type id on a rig, gives them an area on input 1 and a pen or colour
// on input 2, and compares the calls each one records with the same calls made directly on a
// Graphics. Expected numbers are therefore pixels, while the inputs stay in grid units. Later
// tests cover inputs that are linked, missing or shared, and the last one draws two chained shapes
// on a real canvas and checks pixels.
constexpr graphics::ARGB kGreen = 0xFF00FF00;

class ShapeComponentsTest : public ::testing::Test {
protected:
    // A shape over the area with a Pen component (green, 0.25 grid units) or a green colour on input 2.
    CInstCustom& Shape(int typeId, RectF area, bool filled)
    {
        CInstCustom& shape = m_rig.Create(typeId);
        m_rig.FeedArea(shape, 1, area);
        if (filled) {
            m_rig.Feed(shape, 2, kKindColour).m_colours[0] = kGreen;
        } else {
            // An outline shape takes its pen from a separate component, so the colour and width go
            // to inputs 0 and 1 of that component and reach the shape through the link.
            CInstCustom& pen = m_rig.Create(214);
            m_rig.Builder().Link(pen, 0, shape, 2);
            m_rig.Feed(pen, 0, kKindColour).m_colours[0] = kGreen;
            // The width scales with the drawing: 0.25 grid units at scale 8 is a pen 2 pixels
            // wide.
            m_rig.Feed(pen, 1, kKindFloat).m_floats[0] = 0.25f;
        }
        return shape;
    }

    // Each test gets a new rig, but within one test the components accumulate on it, so every case
    // creates its own shape.
    test::DrawingRig m_rig;
};

struct ShapeCase {
    const char* name;
    int typeId;
    RectF area;
    // The origin is in pixels and is subtracted after scaling: x 1 at scale 10 with origin 5 lands
    // on 1 x 10 - 5 = 5. Width and height ignore it.
    float originX, originY, scale;
    // The drawing expected, with the pen or brush of the case.
    std::function<void(Graphics&, const Pen&, const SolidBrush&)> expected;
};

TEST_F(ShapeComponentsTest, AreasBecomePixelRectanglesOfTheDrawing)
{
    // A line reads its area as a start point plus a signed extent, so {4, 1, -3, 2} at scale 8
    // runs from x 32 to (4 - 3) x 8 = 8.
    const ShapeCase cases[] = {
        {"filled rectangle at scale 8", 218, {1, 2, 3, 4}, 0, 0, 8,
         [](Graphics& g, const Pen&, const SolidBrush& b) { g.FillRectangle(&b, 8, 16, 24, 32); }},
        {"rectangle with an origin", 219, {1, 2, 3, 4}, 5, 7, 10,
         [](Graphics& g, const Pen& p, const SolidBrush&) { g.DrawRectangle(&p, 5, 13, 30, 40); }},
        {"ellipse", 221, {0.5f, 1, 2, 1}, 0, 0, 4,
         [](Graphics& g, const Pen& p, const SolidBrush&) { g.DrawEllipse(&p, 2, 4, 8, 4); }},
        {"filled ellipse", 220, {2, 2, 1, 1}, 4, 4, 8,
         [](Graphics& g, const Pen&, const SolidBrush& b) { g.FillEllipse(&b, 12, 12, 8, 8); }},
        {"line to the lower right", 62, {1, 1, 2, 3}, 0, 0, 8,
         [](Graphics& g, const Pen& p, const SolidBrush&) { g.DrawLine(&p, 8, 8, 24, 32); }},
        {"line with a negative width runs left", 62, {4, 1, -3, 2}, 0, 0, 8,
         [](Graphics& g, const Pen& p, const SolidBrush&) { g.DrawLine(&p, 32, 8, 8, 24); }},
        {"line with a negative height runs up", 62, {1, 4, 2, -3}, 0, 0, 8,
         [](Graphics& g, const Pen& p, const SolidBrush&) { g.DrawLine(&p, 8, 32, 24, 8); }},
        {"round rectangle: an unlinked corner is one grid unit", 98, {1, 1, 4, 2}, 0, 0, 8,
         [](Graphics& g, const Pen& p, const SolidBrush&) { DrawRoundRect(g, &p, 8, 8, 32, 16, 8); }},
        {"filled round rectangle: an unlinked corner is one grid unit", 53, {1, 1, 4, 2}, 0, 0, 6,
         [](Graphics& g, const Pen&, const SolidBrush& b) { FillRoundRect(g, &b, 6, 6, 24, 12, 6); }},
        {"arc: angles 0 over 0 when unlinked", 109, {1, 1, 4, 2}, 0, 0, 8,
         [](Graphics& g, const Pen& p, const SolidBrush&) { g.DrawArc(&p, 8, 8, 32, 16, 0, 0); }},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // These are the types whose input 2 takes a colour; a new filled case must be added here
        // too, or Shape would link a pen to it.
        const bool filled = c.typeId == 218 || c.typeId == 220 || c.typeId == 53;
        CInstCustom& shape = Shape(c.typeId, c.area, filled);
        const Pen pen(kGreen, 0.25f * c.scale);
        const SolidBrush brush(kGreen);
        EXPECT_EQ(m_rig.Record(shape, c.originX, c.originY, c.scale),
                  test::DrawingRig::Expected([&](Graphics& g) { c.expected(g, pen, brush); }));
    }
}

TEST_F(ShapeComponentsTest, RoundRectangleCornersAndArcAnglesComeFromTheirInputs)
{
    CInstCustom& rounded = Shape(53, {1, 1, 4, 2}, true);
    m_rig.Feed(rounded, 3, kKindFloat).m_floats[0] = 0; // linked: used even when 0
    const SolidBrush brush(kGreen);
    EXPECT_EQ(m_rig.Record(rounded, 0, 0, 8),
              test::DrawingRig::Expected([&](Graphics& g) { FillRoundRect(g, &brush, 8, 8, 32, 16, 0); }));

    CInstCustom& outline = Shape(98, {1, 1, 4, 2}, false);
    // The corner is in grid units like the area: 0.5 at scale 8 gives the 4 pixels expected below.
    m_rig.Feed(outline, 3, kKindFloat).m_floats[0] = 0.5f;
    const Pen pen(kGreen, 2);
    EXPECT_EQ(m_rig.Record(outline, 0, 0, 8),
              test::DrawingRig::Expected([&](Graphics& g) { DrawRoundRect(g, &pen, 8, 8, 32, 16, 4); }));

    CInstCustom& arc = Shape(109, {1, 1, 4, 2}, false);
    // Angles are not scaled: 90 and -45 arrive unchanged at scale 8.
    m_rig.Feed(arc, 3, kKindFloat).m_floats[0] = 90;
    m_rig.Feed(arc, 4, kKindFloat).m_floats[0] = -45;
    EXPECT_EQ(m_rig.Record(arc, 0, 0, 8),
              test::DrawingRig::Expected([&](Graphics& g) { g.DrawArc(&pen, 8, 8, 32, 16, 90, -45); }));
}

TEST_F(ShapeComponentsTest, ArcPullsItsAnglesUnderFreshWavesAndOnlyWithAnArea)
{
    // No pen is linked here, so the test also shows that the area alone is enough for the angles
    // to be pulled.
    CInstCustom& arc = m_rig.Create(109);
    m_rig.FeedArea(arc, 1, {0, 0, 1, 1});
    std::vector<int> angleWaves;
    test::TestComponent& start = m_rig.Feed(arc, 3, kKindFloat);
    start.m_onGetFloat = [&](int wave, int) {
        angleWaves.push_back(wave);
        return 0.0f;
    };
    graphics::GraphicsRecorder recorder;
    Graphics graphics(recorder);
    const int wave = m_rig.Wave();
    // Called directly rather than through Record, so that the wave id of the drawing is known and
    // can be compared with the one the angle source sees.
    arc.L2R_Draw(wave, &graphics, 0, 0, 8, 0, nullptr, nullptr);
    // Must stop the test on failure, since the next line reads element 0.
    ASSERT_EQ(angleWaves.size(), 1u);
    EXPECT_NE(angleWaves[0], wave);

    // Without an area the angles are not pulled at all.
    CInstCustom& bare = m_rig.Create(109);
    test::TestComponent& bareStart = m_rig.Feed(bare, 3, kKindFloat);
    bool pulled = false;
    bareStart.m_onGetFloat = [&](int, int) {
        pulled = true;
        return 0.0f;
    };
    m_rig.Record(bare, 0, 0, 8);
    EXPECT_FALSE(pulled);
}

TEST_F(ShapeComponentsTest, MissingInputsDrawNothingAndTheDrawingStillPassesOn)
{
    for (int typeId : {219, 218, 221, 220, 98, 53, 62, 109}) {
        SCOPED_TRACE(typeId);
        CInstCustom& bare = m_rig.Create(typeId);
        test::TestComponent& after = m_rig.Listener(bare);
        EXPECT_TRUE(m_rig.Record(bare, 0, 0, 8).empty());
        EXPECT_EQ(after.Count("L2R_Draw"), 1);

        // An area alone is not enough: the pen or colour is missing.
        m_rig.FeedArea(bare, 1, {1, 1, 1, 1});
        EXPECT_TRUE(m_rig.Record(bare, 0, 0, 8).empty());
        // The listener's count is cumulative: one pass from the bare drawing, one from this.
        EXPECT_EQ(after.Count("L2R_Draw"), 2);
    }
}

TEST_F(ShapeComponentsTest, TwoShapesFedFromOneAreaDrawAtTheSamePlaceEveryTime)
{
    CInstCustom& hold = m_rig.Create(129); // Area Sample and Hold
    m_rig.FeedArea(hold, 0, {1, 2, 3, 4});
    // The trigger on input 1 makes the component take over the area; both shapes then read that
    // one held value.
    hold.L2R_TriggerId(m_rig.Wave(), 1);
    CInstCustom& first = m_rig.Create(218);
    CInstCustom& second = m_rig.Create(219);
    m_rig.Builder().Link(hold, 0, first, 1);
    m_rig.Builder().Link(hold, 0, second, 1);
    m_rig.Feed(first, 2, kKindColour).m_colours[0] = kGreen;
    // Nothing is fed to this pen, so its defaults apply: black, and 1.6 pixels at scale 8, which
    // is 0.2 grid units.
    m_rig.Builder().Link(m_rig.Create(214), 0, second, 2);
    const SolidBrush brush(kGreen);
    const Pen pen(0xFF000000, 1.6f);
    // A shape that scaled the shared area in place would pass on {8, 16, 24, 32}, and the next
    // drawing would start at x 64 instead of 8. The second pass catches this for the first shape
    // as well.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(m_rig.Record(first, 0, 0, 8),
                  test::DrawingRig::Expected([&](Graphics& g) { g.FillRectangle(&brush, 8, 16, 24, 32); }));
        EXPECT_EQ(m_rig.Record(second, 0, 0, 8),
                  test::DrawingRig::Expected([&](Graphics& g) { g.DrawRectangle(&pen, 8, 16, 24, 32); }));
    }
    // The held area must still be in grid units after four drawings.
    EXPECT_EQ(*hold.R2L_GetArea(m_rig.Wave(), 0), (RectF{1, 2, 3, 4}));
}

TEST_F(ShapeComponentsTest, FilledShapesColourTheirInteriorAndLaterLinksPaintOver)
{
    test::Canvas canvas(64, 64, test::kWhite);
    CInstCustom& rectangle = Shape(218, {1, 2, 3, 4}, true);
    CInstCustom& ellipse = m_rig.Create(220);
    // The ellipse hangs on the rectangle's output, so drawing the rectangle alone draws both, the
    // ellipse second.
    m_rig.Builder().Link(rectangle, 0, ellipse, 0);
    m_rig.FeedArea(ellipse, 1, {2, 3, 4, 4});
    m_rig.Feed(ellipse, 2, kKindColour).m_colours[0] = test::kRed;
    m_rig.Draw(rectangle, canvas.G(), 0, 0, 8);
    canvas.Keep("shapes_filled");
    // The rectangle covers pixels 8..31 x 16..47; the ellipse inscribed in 16..47 x 24..55 is drawn after it.
    EXPECT_TRUE(canvas.Uniform(9, 17, 8, 6, kGreen));
    // Columns 28 to 31 of this block lie in both shapes, around the ellipse's centre at (32, 40),
    // so red there proves the later shape paints over.
    EXPECT_TRUE(canvas.Uniform(28, 36, 6, 6, test::kRed));
    EXPECT_TRUE(canvas.Uniform(0, 0, 64, 15, test::kWhite));
    EXPECT_TRUE(canvas.Uniform(16, 24, 2, 2, kGreen)); // the ellipse's bounding corner stays the rectangle's
    // The opposite bounding corner lies beyond the rectangle's last column, 31, so neither shape
    // reaches it.
    EXPECT_TRUE(canvas.Uniform(46, 24, 2, 2, test::kWhite));
}

} // namespace
} // namespace korvane
