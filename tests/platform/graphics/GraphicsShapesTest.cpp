/*
 * Draws shapes, lines, curves and textures on small off-screen canvases and checks the pixels that
 * come back. Coordinates are mostly chosen so that edges fall on whole pixels, which lets the
 * tests demand exact colours; where an edge is slanted or curved, the samples keep away from it.
 * Other tests cover the state around the drawing: transforms, saved states, clipping, and the
 * status that a call returns and the Graphics remembers. The last test draws on a cairo surface
 * that it creates itself and reads the surface's memory directly.
 */
#include "drawing/RoundRect.h"
#include "platform/graphics/Graphics.h"
#include "support/Canvas.h"

#include <cairo.h>
#include <gtest/gtest.h>

using namespace korvane::graphics;
using namespace korvane::test;

namespace {

TEST(GraphicsShapes, FilledRectangleCoversExactlyItsPixels)
{
    Canvas c(64, 64);
    SolidBrush red(kRed);
    // Edges on whole pixels leave no pixel partly covered, so both modes must give the same exact
    // result. The canvas is shared by the two passes and is cleared first, or the second could
    // pass on the pixels of the first.
    for (int mode : {SmoothingModeNone, SmoothingModeAntiAlias}) {
        c.G().Clear(kWhite);
        c.G().SetSmoothingMode(mode);
        EXPECT_EQ(c.G().FillRectangle(&red, 8, 16, 24, 32), Status::Ok);
        EXPECT_TRUE(c.Uniform(8, 16, 24, 32, kRed)) << "mode " << mode;
        EXPECT_TRUE(c.Uniform(0, 0, 64, 16, kWhite));
        EXPECT_TRUE(c.Uniform(32, 16, 32, 48, kWhite));
        EXPECT_TRUE(c.Uniform(0, 48, 64, 16, kWhite));
    }
}

TEST(GraphicsShapes, EllipseFillsItsInsideOnly)
{
    Canvas c(64, 64);
    SolidBrush blue(kBlue);
    c.G().SetSmoothingMode(SmoothingModeHighQuality);
    c.G().FillEllipse(&blue, 8, 8, 48, 32);
    EXPECT_TRUE(c.Uniform(20, 18, 24, 12, kBlue));   // around the centre (32, 24)
    EXPECT_TRUE(c.Uniform(8, 8, 4, 4, kWhite));      // the bounding box's corners
    EXPECT_TRUE(c.Uniform(52, 36, 4, 4, kWhite));
    // The box spans x 8..55 and y 8..39. The outermost pixels are only partly covered, so the
    // samples sit one pixel further in, and row 41 lies below the bottom edge at y 40.
    EXPECT_EQ(c.At(9, 24), kBlue);                   // just inside the left and right ends
    EXPECT_EQ(c.At(54, 24), kBlue);
    EXPECT_EQ(c.At(32, 9), kBlue);
    EXPECT_EQ(c.At(32, 41), kWhite);
}

TEST(GraphicsShapes, PenWidthCapsAndDashes)
{
    Canvas c(100, 40);
    Pen thick(kRed, 6);
    c.G().DrawLine(&thick, 10, 10, 90, 10);               // flat caps: covers x 10..89, y 7..12
    EXPECT_TRUE(c.Uniform(10, 7, 80, 6, kRed));
    EXPECT_TRUE(c.Uniform(0, 7, 10, 6, kWhite));
    EXPECT_TRUE(c.Uniform(90, 7, 10, 6, kWhite));

    Pen round(kBlue, 6);
    round.SetLineCap(LineCapRound, LineCapSquare, LineCapFlat);
    c.G().DrawLine(&round, 20, 30, 80, 30);
    EXPECT_EQ(c.At(18, 30), kBlue);                        // round start reaches 3 left of the start
    EXPECT_EQ(c.At(15, 30), kWhite);
    EXPECT_TRUE(c.Uniform(80, 28, 3, 4, kBlue));           // square end goes on for half the width
    // Half the width is 3, so the square end stops at x 83; the check starts at 84 to leave a
    // pixel to spare.
    EXPECT_TRUE(c.Uniform(84, 27, 4, 6, kWhite));
}

TEST(GraphicsShapes, DashStylesRepeatInPenWidths)
{
    struct Case {
        int style;
        std::vector<int> onOff; // lengths in widths
    };
    for (const Case& k : {Case{DashStyleDash, {3, 1}}, Case{DashStyleDot, {1, 1}}, Case{DashStyleDashDot, {3, 1, 1, 1}},
                          Case{DashStyleDashDotDot, {3, 1, 1, 1, 1, 1}}}) {
        Canvas c(200, 20);
        Pen pen(kRed, 4);
        ASSERT_EQ(pen.SetDashStyle(k.style), Status::Ok);
        c.G().DrawLine(&pen, 0, 10, 200, 10);
        int x = 0;
        bool on = true;
        for (int repeat = 0; repeat < 2; ++repeat) {
            for (int length : k.onOff) {
                int pixels = length * 4;
                // Each stretch is checked without its first and last pixel and only on rows 9 and
                // 10 of the line's 8..11, so the exact edge of a dash does not matter. With width
                // 4, {3, 1} means 12 pixels on and 4 off, and the next repeat starts at x 16.
                EXPECT_TRUE(c.Uniform(x + 1, 9, pixels - 2, 2, on ? kRed : kWhite)) << "style " << k.style << " at " << x;
                x += pixels;
                on = !on;
            }
        }
    }
    Pen pen(kRed, 1);
    // A style out of range is refused and the pen stays solid.
    EXPECT_EQ(pen.SetDashStyle(6), Status::InvalidParameter);
    EXPECT_EQ(pen.GetDashStyle(), DashStyleSolid);
    float custom[] = {4, 1};
    // Setting a pattern is enough to switch the style to custom; no call of SetDashStyle is
    // needed.
    EXPECT_EQ(pen.SetDashPattern(custom), Status::Ok);
    EXPECT_EQ(pen.GetDashStyle(), DashStyleCustom);
}

TEST(GraphicsShapes, HairlinePenDrawsOnePixel)
{
    Canvas c(20, 20);
    Pen thin(kRed, 0.1f);
    // The line runs through the middle of row 10. At its real width it would cover a tenth of that
    // row and come out pale, so a full red row shows that pens are widened to at least one pixel.
    c.G().DrawLine(&thin, 0, 10.5f, 20, 10.5f);
    EXPECT_TRUE(c.Uniform(0, 10, 20, 1, kRed));
    EXPECT_TRUE(c.Uniform(0, 9, 20, 1, kWhite));
    EXPECT_TRUE(c.Uniform(0, 11, 20, 1, kWhite));
}

TEST(GraphicsShapes, ArrowAnchorPointsAtTheLineEnd)
{
    Canvas c(80, 40);
    Pen pen(kRed, 4);
    pen.SetEndCap(LineCapArrowAnchor);
    c.G().SetSmoothingMode(SmoothingModeAntiAlias);
    c.G().DrawLine(&pen, 10, 20, 60, 20);
    // The head: tip at x 60, base 8 back, 4.6 to each side at the base.
    c.Keep("arrow-anchor");
    // The line covers rows 18..21 only, so rows 17 and 22 can be red here only because of the
    // head, which at its base reaches from about y 15.4 to 24.6.
    EXPECT_EQ(c.At(52, 17), kRed);
    EXPECT_EQ(c.At(52, 22), kRed);
    EXPECT_EQ(c.At(30, 16), kWhite); // the line itself stays 4 wide
    // The tip ends at the line's own end point and does not reach past it, so everything from x 61
    // on stays white.
    EXPECT_TRUE(c.Uniform(61, 10, 19, 20, kWhite));
}

TEST(GraphicsShapes, ArcAnglesRunClockwiseFromTheXAxis)
{
    Canvas c(100, 100);
    Pen pen(kRed, 6);
    // A quarter from 0 to 90 degrees: the lower right quarter of the circle of radius 40 around (50, 50).
    c.G().DrawArc(&pen, 10, 10, 80, 80, 0, 90);
    // At 45 degrees the circle passes 50 + 40 * 0.7071 = 78.3 on both axes. With y growing
    // downwards, positive angles go to the lower right; the mirrored points at 21 must stay empty.
    EXPECT_EQ(c.At(78, 78), kRed);  // at 45 degrees
    EXPECT_EQ(c.At(21, 78), kWhite); // at 135 degrees
    EXPECT_EQ(c.At(78, 21), kWhite); // at -45 degrees
    EXPECT_EQ(c.At(50, 89), kRed);
    EXPECT_EQ(c.At(89, 50), kRed);
}

TEST(GraphicsShapes, RoundedRectanglePathWithCornerDiameterEqualToTheSideIsACircle)
{
    // The rounded-rectangle figure of arcs joined by straight lines: 10 x 10 with diameter 10.
    const GraphicsPath path = korvane::RoundRectPath(0, 0, 40, 40, 40);
    Canvas c(40, 40);
    SolidBrush red(kRed);
    c.G().SetSmoothingMode(SmoothingModeAntiAlias);
    c.G().FillPath(&red, &path);
    // With a diameter equal to the side, the corner arcs of radius 20 meet and no straight part is
    // left. The corner block's nearest point (4, 4) is 22.6 from the centre (20, 20) and so
    // outside, while the corners of the square 8..32 are 17 away and inside.
    EXPECT_TRUE(c.Uniform(0, 0, 4, 4, kWhite));
    EXPECT_TRUE(c.Uniform(36, 36, 4, 4, kWhite));
    EXPECT_TRUE(c.Uniform(8, 8, 24, 24, kRed));
    EXPECT_EQ(c.At(1, 20), kRed);
}

TEST(GraphicsShapes, TransformsMoveScaleAndRotateDrawing)
{
    SolidBrush red(kRed);
    {
        // Each block takes a new canvas because transform calls add to the ones made before on the
        // same Graphics.
        Canvas c(64, 64);
        c.G().TranslateTransform(10, 20);
        c.G().ScaleTransform(2, 2);             // prepended: scale first, then translate
        c.G().FillRectangle(&red, 1, 1, 4, 4); // (12, 22) to (20, 30)
        EXPECT_TRUE(c.Uniform(12, 22, 8, 8, kRed));
        EXPECT_EQ(c.At(11, 22), kWhite);
        EXPECT_EQ(c.At(20, 29), kWhite);
    }
    {
        Canvas c(64, 64);
        c.G().TranslateTransform(10, 20);
        c.G().ScaleTransform(2, 2, MatrixOrderAppend); // translate first, then scale everything
        c.G().FillRectangle(&red, 1, 1, 4, 4);         // (22, 42) to (30, 50)
        // Appended scaling also multiplies the translation: x is (1 + 10) * 2 = 22 and y is (1 +
        // 20) * 2 = 42, where the default order gave 12 and 22.
        EXPECT_TRUE(c.Uniform(22, 42, 8, 8, kRed));
        EXPECT_EQ(c.At(21, 42), kWhite);
    }
    {
        Canvas c(64, 64);
        c.G().TranslateTransform(32, 32);
        c.G().RotateTransform(90); // clockwise: x axis points down
        c.G().FillRectangle(&red, 0, 0, 20, 10);
        // The rotation takes (x, y) to (32 - y, 32 + x), so the 20 x 10 rectangle becomes 10 wide
        // and 20 high, left of x 32. The sampled block stays a pixel inside it.
        EXPECT_TRUE(c.Uniform(23, 33, 8, 18, kRed)); // (32 - 10, 32) to (32, 52)
        EXPECT_TRUE(c.Uniform(33, 33, 10, 10, kWhite));
        PointF p[] = {{20, 0}};
        // The destination space comes first and the source second, and the points are changed in
        // place: (20, 0) in world units lands on (32, 52). The call further down swaps the spaces
        // and must bring the same array back.
        c.G().TransformPoints(CoordinateSpace::Device, CoordinateSpace::World, p);
        EXPECT_NEAR(p[0].X, 32, 1e-4);
        EXPECT_NEAR(p[0].Y, 52, 1e-4);
        c.G().TransformPoints(CoordinateSpace::World, CoordinateSpace::Device, p);
        EXPECT_NEAR(p[0].X, 20, 1e-4);
        EXPECT_NEAR(p[0].Y, 0, 1e-4);
    }
}

TEST(GraphicsShapes, SaveAndRestoreBringBackTransformClipAndModes)
{
    Canvas c(32, 32);
    c.G().SetSmoothingMode(SmoothingModeHighQuality);
    GraphicsState outer = c.G().Save();
    c.G().TranslateTransform(5, 5);
    c.G().SetClip(RectF{0, 0, 4, 4});
    c.G().SetSmoothingMode(SmoothingModeNone);
    c.G().SetTextRenderingHint(TextRenderingHintAntiAlias);
    GraphicsState inner = c.G().Save();
    c.G().ResetTransform();
    // Restoring the outer state skips over the inner one. Everything changed since the first Save
    // must be undone at once: the transform, the clip, which was unlimited at that time, and both
    // modes.
    EXPECT_EQ(c.G().Restore(outer), Status::Ok);
    EXPECT_TRUE(c.G().GetTransform().IsIdentity());
    EXPECT_TRUE(c.G().GetClip().IsInfinite());
    EXPECT_EQ(c.G().GetSmoothingMode(), SmoothingModeHighQuality);
    EXPECT_EQ(c.G().GetTextRenderingHint(), TextRenderingHintSystemDefault);
    EXPECT_EQ(c.G().Restore(inner), Status::InvalidParameter); // forgotten with the outer restore
}

TEST(GraphicsShapes, NullObjectsAndBadValuesFailWithoutStoppingLaterDrawing)
{
    Canvas c(16, 16);
    SolidBrush red(kRed);
    EXPECT_EQ(c.G().FillRectangle(nullptr, 0, 0, 4, 4), Status::InvalidParameter);
    EXPECT_EQ(c.G().DrawLine(nullptr, 0, 0, 4, 4), Status::InvalidParameter);
    EXPECT_EQ(c.G().DrawEllipse(nullptr, 0, 0, 4, 4), Status::InvalidParameter);
    // An ellipse without width counts as a bad argument, unlike the fill through a singular
    // transform below, which succeeds and paints nothing.
    EXPECT_EQ(c.G().FillEllipse(&red, 0, 0, 0, 4), Status::InvalidParameter);
    EXPECT_EQ(c.G().SetSmoothingMode(9), Status::InvalidParameter);
    // Reading the status also resets it: the first read gives the failure of the call before, the
    // second gives Ok. Code that needs the value twice has to keep it.
    EXPECT_EQ(c.G().GetLastStatus(), Status::InvalidParameter);
    EXPECT_EQ(c.G().GetLastStatus(), Status::Ok);
    c.G().ScaleTransform(0, 0); // nothing can be drawn through a singular transform
    EXPECT_EQ(c.G().FillRectangle(&red, 0, 0, 16, 16), Status::Ok);
    EXPECT_TRUE(c.Uniform(0, 0, 16, 16, kWhite));
    // The singular transform must not leave lasting damage: once it is reset, the same fill covers
    // the whole canvas.
    c.G().ResetTransform();
    c.G().FillRectangle(&red, 0, 0, 16, 16);
    EXPECT_TRUE(c.Uniform(0, 0, 16, 16, kRed));
}

TEST(GraphicsShapes, CardinalCurvePassesThroughItsPoints)
{
    Canvas c(100, 60);
    Pen pen(kRed, 4);
    PointF points[] = {{10, 50}, {50, 10}, {90, 50}};
    c.G().SetSmoothingMode(SmoothingModeAntiAlias);
    c.G().DrawCurve(&pen, points, 0.5f);
    EXPECT_EQ(c.At(50, 10), kRed);
    EXPECT_EQ(c.At(11, 49), kRed);
    // This point lies below the peak and inside the bend, so it would be red if the curve were
    // filled.
    EXPECT_EQ(c.At(50, 30), kWhite);
    // Tension 0 gives straight lines: the midpoint of the first segment is on the line.
    Canvas straight(100, 60);
    straight.G().DrawCurve(&pen, points, 0.0f);
    EXPECT_EQ(straight.At(30, 30), kRed);
}

TEST(GraphicsShapes, ClearReplacesPixelsWithTheColourIncludingAlpha)
{
    Canvas c(8, 8, 0xFF00FF00, PixelFormat::Format32bppARGB);
    // Clear overwrites and does not blend. Blending a fully transparent colour would leave the
    // opaque green in place.
    c.G().Clear(0x00000000);
    EXPECT_TRUE(c.Uniform(0, 0, 8, 8, 0x00000000));
    // The colour reads back with full red beside its alpha of 0x80, so the comparison is with a
    // value not multiplied by alpha.
    c.G().Clear(0x80FF0000);
    EXPECT_TRUE(c.Uniform(0, 0, 8, 8, 0x80FF0000));
}

TEST(GraphicsShapes, TextureBrushTilesItsBitmap)
{
    Bitmap tile(2, 2);
    tile.SetPixel(0, 0, kRed);
    tile.SetPixel(1, 0, kBlue);
    tile.SetPixel(0, 1, kBlue);
    tile.SetPixel(1, 1, kRed);
    TextureBrush brush(tile);
    Canvas c(8, 8);
    c.G().FillRectangle(&brush, 0, 0, 8, 8);
    // The tile repeats every 2 pixels from the origin, so the tile pixel is the position modulo 2:
    // (4, 6) reads (0, 0), (5, 6) reads (1, 0) and (7, 7) reads (1, 1).
    EXPECT_EQ(c.At(4, 6), kRed);
    EXPECT_EQ(c.At(5, 6), kBlue);
    EXPECT_EQ(c.At(7, 7), kRed);
}

} // namespace

namespace {

TEST(GraphicsShapes, DrawsOntoAWindowSurface)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 30, 20);
    {
        Graphics g(surface, 30, 20);
        g.Clear(kWhite);
        g.SetClip(RectF{0, 0, 30, 20});
        // Xor removes the overlap, leaving x 0..9 and 20..29 open and the middle third closed. One
        // rectangle cannot describe that clip.
        g.SetClip(RectF{10, 0, 10, 20}, CombineModeXor); // a mask as large as the surface
        SolidBrush red(kRed);
        g.FillRectangle(&red, 0, 0, 30, 20);
    }
    cairo_surface_flush(surface);
    auto pixel = [surface](int x, int y) {
        // Rows are found through the stride in bytes, as cairo may pad them. Its ARGB32 pixels are
        // native 32-bit values multiplied by alpha, so opaque colours such as those used here can
        // be compared directly.
        const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const std::uint32_t*>(row)[x];
    };
    EXPECT_EQ(pixel(5, 10), kRed);
    EXPECT_EQ(pixel(15, 10), kWhite);
    EXPECT_EQ(pixel(25, 19), kRed);
    // The test created the surface and releases it itself, after the last pixel has been read.
    cairo_surface_destroy(surface);
    // A Graphics without a surface can still be constructed; the failure shows up in its status.
    Graphics none(nullptr, 10, 10);
    EXPECT_EQ(none.GetLastStatus(), Status::InvalidParameter);
}

} // namespace
