// Radial Gradient and Linear Gradient: their brushes, their shapes, and the colours at their ends.
#include "registry/ConnectionKind.h"
#include "support/Canvas.h"
#include "support/DrawingRig.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using graphics::RectF;
using test::kBlue;
using test::kRed;
using test::kWhite;

// Checks the gradients in two ways: on a canvas, where single pixels are compared with a
// tolerance, and as a recording that must equal the calls made by hand with an expected brush.
// Gradient links the area, the shape and both colours, and a test adds further inputs where it
// needs them. At zoom 8 the area (1, 1, 10, 4) covers 80 x 32 pixels from (8, 8), and the brush
// reaches one pixel further on each side.
class GradientComponentsTest : public ::testing::Test {
protected:
    // A gradient over the area (1, 1, 10, 4) with the shape text, red on input 3 and blue on input 4.
    CInstCustom& Gradient(int typeId, const char* shape)
    {
        CInstCustom& gradient = m_rig.Create(typeId);
        m_rig.FeedArea(gradient, 1, {1, 1, 10, 4});
        m_rig.Feed(gradient, 2, kKindString).m_strings[0] = shape;
        m_rig.Feed(gradient, 3, kKindColour).m_colours[0] = kRed;
        m_rig.Feed(gradient, 4, kKindColour).m_colours[0] = kBlue;
        return gradient;
    }

    test::DrawingRig m_rig;
};

TEST_F(GradientComponentsTest, LinearGradientRunsBetweenItsColoursAcrossTheArea)
{
    struct Case {
        const char* shape;
        bool ellipse;
    } cases[] = {{"", false}, {"Rectangle", false}, {"ellipse", true}};
    // An empty shape means a rectangle here, while the radial gradient takes it as an ellipse.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        CInstCustom& gradient = Gradient(446, c.shape);
        test::Canvas canvas(100, 48, kWhite);
        m_rig.Draw(gradient, canvas.G(), 0, 0, 8); // pixels 8..87 x 8..39, brush over 7..88
        canvas.Keep(std::string("linear_") + c.shape);
        // At mid height the ellipse only just touches the edge of the area, so it is sampled one
        // pixel further in.
        EXPECT_TRUE(test::Near(canvas.At(c.ellipse ? 9 : 8, 24), kRed, 12));
        EXPECT_TRUE(test::Near(canvas.At(c.ellipse ? 86 : 87, 24), kBlue, 12));
        EXPECT_TRUE(test::Near(canvas.At(48, 24), 0xFF800080, 6));
        // The corner lies outside the ellipse and keeps the background, while the rectangle covers
        // it.
        EXPECT_EQ(canvas.At(8, 8) == kWhite, c.ellipse);
        EXPECT_TRUE(canvas.Uniform(0, 0, 100, 8, kWhite));
        EXPECT_TRUE(canvas.Uniform(88, 0, 12, 48, kWhite));
    }
}

TEST_F(GradientComponentsTest, LinearGradientAngleIsNotScaledAndTiles)
{
    CInstCustom& gradient = Gradient(446, "");
    m_rig.Feed(gradient, 5, kKindFloat).m_floats[0] = 90;
    // The filled area grown by one pixel on each side: 8 - 1 = 7, 80 + 2 = 82 and 32 + 2 = 34.
    graphics::LinearGradientBrush brush(RectF{7, 7, 82, 34}, kRed, kBlue, 90, false);
    brush.SetWrapMode(graphics::WrapModeTile);
    EXPECT_EQ(m_rig.Record(gradient, 0, 0, 8), test::DrawingRig::Expected([&](graphics::Graphics& g) {
                  g.FillRectangle(&brush, 8, 8, 80, 32);
              }));
}

TEST_F(GradientComponentsTest, RadialGradientHasTheCentreColourInTheMiddleAndTheBoundaryAtItsEdge)
{
    CInstCustom& rectangle = Gradient(447, "Rectangle");
    test::Canvas canvas(100, 48, kWhite);
    m_rig.Draw(rectangle, canvas.G(), 0, 0, 8);
    canvas.Keep("radial_rectangle");
    // The middle of the area is (8 + 40, 8 + 16) = (48, 24), and this pixel touches it. With
    // inputs 5 to 8 unlinked the centre lies there.
    EXPECT_TRUE(test::Near(canvas.At(47, 23), kRed, 24));
    EXPECT_TRUE(test::Near(canvas.At(8, 8), kBlue, 24));
    EXPECT_TRUE(test::Near(canvas.At(87, 39), kBlue, 24));

    CInstCustom& ellipse = Gradient(447, "");
    test::Canvas round(100, 48, kWhite);
    m_rig.Draw(ellipse, round.G(), 0, 0, 8);
    EXPECT_TRUE(test::Near(round.At(47, 23), kRed, 24));
    EXPECT_EQ(round.At(8, 8), kWhite);
    EXPECT_TRUE(test::Near(round.At(9, 24), kBlue, 40));
}

TEST_F(GradientComponentsTest, RadialGradientCentreAndFocusComeFromTheirInputs)
{
    CInstCustom& gradient = Gradient(447, "rect");
    m_rig.Feed(gradient, 5, kKindFloat).m_floats[0] = 2; // cen x only: cen y reads 0
    m_rig.Feed(gradient, 7, kKindFloat).m_floats[0] = 0.5f;
    m_rig.Feed(gradient, 8, kKindFloat).m_floats[0] = 0.25f;
    graphics::GraphicsPath path;
    // The drawing offset (4, 2) is subtracted after scaling, so the area starts at (8 - 4, 8 - 2)
    // = (4, 6) and the brush one pixel before it.
    path.AddRectangle(RectF{3, 5, 82, 34});
    path.CloseFigure();
    graphics::PathGradientBrush brush(path);
    brush.SetSurroundColors({kBlue});
    brush.SetCenterColor(kRed);
    brush.SetFocusScales(0.5f, 0.25f);
    // 2 * 8 - 4 = 12 and 0 * 8 - 2 = -2. Linking one coordinate is enough to give up the default
    // middle for both.
    brush.SetCenterPoint({12, -2});
    EXPECT_EQ(m_rig.Record(gradient, 4, 2, 8), test::DrawingRig::Expected([&](graphics::Graphics& g) {
                  g.FillRectangle(&brush, 4, 6, 80, 32);
              }));
}

TEST_F(GradientComponentsTest, MissingColoursFillNothingAndTheDrawingPassesOn)
{
    for (int typeId : {446, 447}) {
        CInstCustom& gradient = m_rig.Create(typeId);
        m_rig.FeedArea(gradient, 1, {1, 1, 10, 4});
        // Input 4 stays unlinked: one colour alone is not enough to fill.
        m_rig.Feed(gradient, 3, kKindColour).m_colours[0] = kRed;
        test::TestComponent& after = m_rig.Listener(gradient);
        EXPECT_TRUE(m_rig.Record(gradient, 0, 0, 8).empty()) << typeId;
        EXPECT_EQ(after.Count("L2R_Draw"), 1);
    }
}

} // namespace
} // namespace korvane
