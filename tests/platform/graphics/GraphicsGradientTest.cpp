/*
 * Checks how linear and path gradient brushes turn a position into a colour. The tests fill or
 * stroke an off-screen canvas through its Graphics and then sample single pixels near the ends,
 * the middle and the outside of the gradient. Samples on the gradient are compared with a
 * tolerance, since a pixel covers a small stretch of it and not its exact end, while pixels that
 * must stay unpainted are compared exactly.
 */
#include "platform/graphics/Graphics.h"
#include "support/Canvas.h"

#include <gtest/gtest.h>

using namespace korvane::graphics;
using namespace korvane::test;

namespace {

TEST(GraphicsGradient, LinearGradientRunsFromColour1ToColour2AlongTheAngle)
{
    struct Case {
        float angle;
        int x1, y1; // a pixel at the colour-1 side
        int x2, y2; // a pixel at the colour-2 side
    };
    // Angles turn clockwise because y grows downwards: 0 runs left to right and 90 top to bottom,
    // and 180 and 270 swap the ends of those two.
    for (const Case& k : {Case{0, 0, 50, 99, 50}, Case{90, 50, 0, 50, 99}, Case{180, 99, 50, 0, 50},
                          Case{270, 50, 99, 50, 0}}) {
        Canvas c(100, 100);
        LinearGradientBrush brush(RectF{0, 0, 100, 100}, kRed, kBlue, k.angle);
        c.G().FillRectangle(&brush, 0, 0, 100, 100);
        EXPECT_TRUE(Near(c.At(k.x1, k.y1), kRed, 4)) << "angle " << k.angle;
        EXPECT_TRUE(Near(c.At(k.x2, k.y2), kBlue, 4)) << "angle " << k.angle;
        // Halfway between the two colours each channel is about 255 / 2, which is 0x80 for both
        // red and blue.
        EXPECT_TRUE(Near(c.At(50, 50), 0xFF800080, 4)) << "angle " << k.angle;
    }
}

TEST(GraphicsGradient, DiagonalGradientSpansTheCorners)
{
    Canvas c(100, 50);
    LinearGradientBrush brush(RectF{0, 0, 100, 50}, kBlack, kWhite, 45);
    c.G().FillRectangle(&brush, 0, 0, 100, 50);
    EXPECT_TRUE(Near(c.At(0, 0), kBlack, 4));
    EXPECT_TRUE(Near(c.At(99, 49), kWhite, 4));
    // The ends lie outside the rectangle so that the lines at right angles to the gradient pass
    // through its corners. From the centre (50, 25) half the length along 45 degrees is (50 + 25)
    // * 0.7071 = 53.03, or 37.5 on each axis, which gives 50 - 37.5 = 12.5 and 25 - 37.5 = -12.5.
    EXPECT_EQ(brush.GetStartPoint(), (PointF{12.5f, -12.5f}));
    EXPECT_EQ(brush.GetEndPoint(), (PointF{87.5f, 62.5f}));
}

TEST(GraphicsGradient, LinearGradientTilesBeyondItsRectangle)
{
    Canvas c(100, 10);
    LinearGradientBrush brush(RectF{0, 0, 50, 10}, kRed, kBlue, 0);
    c.G().FillRectangle(&brush, 0, 0, 100, 10);
    // The second tile begins at x 50, so the colour jumps back to red there and reaches blue again
    // at x 99.
    EXPECT_TRUE(Near(c.At(50, 5), kRed, 6));
    EXPECT_TRUE(Near(c.At(99, 5), kBlue, 6));
}

// Red at the centre, blue at the boundary.
PathGradientBrush RedToBlue(const GraphicsPath& path)
{
    PathGradientBrush brush(path);
    brush.SetCenterColor(kRed);
    brush.SetSurroundColors({kBlue});
    return brush;
}

TEST(GraphicsGradient, PathGradientBlendsFromTheCentreToTheBoundary)
{
    Canvas c(100, 100);
    GraphicsPath path;
    path.AddEllipse(0, 0, 100, 100);
    PathGradientBrush brush = RedToBlue(path);
    c.G().FillRectangle(&brush, 0, 0, 100, 100);
    EXPECT_TRUE(Near(c.At(50, 50), kRed, 8));
    // The centre of this pixel is 47.5 of 50 along the radius, so about 5% of red is left, some 13
    // levels, which the tolerance of 16 allows.
    EXPECT_TRUE(Near(c.At(2, 50), kBlue, 16));
    EXPECT_TRUE(Near(c.At(50, 97), kBlue, 16));
    EXPECT_TRUE(Near(c.At(50, 25), 0xFF800080, 12)); // halfway along a radius
    EXPECT_EQ(c.At(2, 2), kWhite);                    // outside the path nothing is painted
}

TEST(GraphicsGradient, FocusScalesWidenTheCentreColourAndTheCentrePointMoves)
{
    Canvas c(100, 100);
    GraphicsPath path;
    path.AddRectangle({0, 0, 100, 100});
    PathGradientBrush brush = RedToBlue(path);
    brush.SetFocusScales(0.5f, 0.5f);
    c.G().FillRectangle(&brush, 0, 0, 100, 100);
    // Scales of 0.5 keep the middle half, 25 to 75 on each axis, in the centre colour; the sampled
    // block 27..72 stays clear of its edge.
    EXPECT_TRUE(c.Uniform(27, 27, 46, 46, kRed));
    EXPECT_TRUE(Near(c.At(0, 50), kBlue, 8));

    Canvas moved(100, 100);
    PathGradientBrush shifted = RedToBlue(path);
    shifted.SetCenterPoint({25, 25});
    moved.G().FillRectangle(&shifted, 0, 0, 100, 100);
    EXPECT_TRUE(Near(moved.At(25, 25), kRed, 10));
    EXPECT_TRUE(Near(moved.At(50, 50), 0xFF8E0071, 40)); // a third of the way out from (25, 25)
    moved.Keep("path-gradient-moved");
}

TEST(GraphicsGradient, PenWithAGradientBrushStrokesWithIt)
{
    Canvas c(100, 20);
    LinearGradientBrush brush(RectF{0, 0, 100, 20}, kRed, kBlue, 0);
    Pen pen(brush, 6);
    c.G().DrawLine(&pen, 0, 10, 100, 10);
    EXPECT_TRUE(Near(c.At(1, 10), kRed, 8));
    EXPECT_TRUE(Near(c.At(98, 10), kBlue, 8));
    // A pen 6 wide around y 10 covers rows 7..12, so row 2 keeps the background.
    EXPECT_EQ(c.At(50, 2), kWhite);
}

} // namespace
