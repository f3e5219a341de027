/*
 * Checks the geometry that drawing is built on, mostly without any pixels: matrices, paths,
 * regions and the recorder that logs drawing calls as text. Expected values are worked out by hand
 * from small round numbers. Floats that went through trigonometry or curves are compared within a
 * tolerance, while path descriptions, region bounds made of whole numbers and log lines must match
 * exactly.
 */
#include "platform/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace korvane::graphics;

namespace {

// The default tolerance leaves room for the float error of sines and cosines, such as the cosine
// of 90 degrees not being exactly 0.
void ExpectNear(PointF actual, PointF expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.X, expected.X, tolerance);
    EXPECT_NEAR(actual.Y, expected.Y, tolerance);
}

TEST(Matrix, OrdersRotationAndInverse)
{
    Matrix m;
    m.Translate(10, 0);
    m.Scale(2, 3); // prepended: scale, then translate
    ExpectNear(m.TransformPoint({1, 1}), {12, 3});
    Matrix appended;
    appended.Translate(10, 0);
    // Appending runs the scale after the translation: (1, 1) moves to (11, 1) and is then scaled
    // to (22, 3). Prepending, as above, gives (12, 3) from the same calls.
    appended.Scale(2, 3, MatrixOrderAppend);
    ExpectNear(appended.TransformPoint({1, 1}), {22, 3});

    Matrix rotation;
    rotation.Rotate(90); // clockwise on the screen: x goes to y
    ExpectNear(rotation.TransformPoint({1, 0}), {0, 1});
    PointF vectors[] = {{1, 0}};
    Matrix moved(1, 0, 0, 1, 5, 5);
    // Vectors are directions, so the offset of (5, 5) must not be added to them.
    moved.TransformVectors(vectors);
    ExpectNear(vectors[0], {1, 0});

    Matrix inverse = m;
    ASSERT_EQ(inverse.Invert(), Status::Ok);
    ExpectNear(inverse.TransformPoint({12, 3}), {1, 1});
    // The determinant is 1 * 4 - 2 * 2 = 0. The failed Invert must leave the elements as they
    // were, so a caller can go on using the matrix.
    Matrix singular(1, 2, 2, 4, 0, 0);
    EXPECT_EQ(singular.Invert(), Status::InvalidParameter);
    EXPECT_EQ(singular.GetElements(), (std::array<float, 6>{1, 2, 2, 4, 0, 0}));
}

// The description is compared as text, so it fixes the point order too. The rectangle {1, 2, 3, 4}
// runs from its top-left corner to (4, 2), (4, 6) and (1, 6), clockwise on the screen.
TEST(GraphicsPath, ElementsOfAnOpenFigureAreJoinedByLines)
{
    GraphicsPath path;
    path.AddLine(0, 0, 10, 0);
    path.AddLine(20, 0, 20, 10); // joined: a line from (10, 0) to (20, 0)
    EXPECT_EQ(path.Describe(), "M 0,0 L 10,0 L 20,0 L 20,10");
    path.CloseFigure();
    path.AddLine(0, 0, 0, 5); // a new figure
    EXPECT_EQ(path.Describe(), "M 0,0 L 10,0 L 20,0 L 20,10 Z M 0,0 L 0,5");
    GraphicsPath shapes;
    shapes.AddRectangle({1, 2, 3, 4});
    shapes.AddLine(0, 0, 1, 1); // rectangles are closed figures of their own
    EXPECT_EQ(shapes.Describe(), "M 1,2 L 4,2 L 4,6 L 1,6 Z M 0,0 L 1,1");
}

// The ellipse has its centre at (100, 50) and radii of 100 and 50. Angle 0 is its rightmost point
// and positive sweeps go clockwise on the screen, so 90 degrees ends at the bottom, (100, 100),
// and -90 degrees on the circle ends at the top.
TEST(GraphicsPath, ArcsStartAndEndAtTheirAnglesOnTheEllipse)
{
    GraphicsPath path;
    path.AddArc(0, 0, 200, 100, 0, 90);
    PointF first = path.GetPathPoints().front(), last;
    ASSERT_TRUE(path.GetLastPoint(&last));
    ExpectNear(first, {200, 50});
    ExpectNear(last, {100, 100});
    // 45 degrees is the point of the ellipse on the diagonal ray from the centre, not the parametric one.
    GraphicsPath half;
    half.AddArc(0, 0, 200, 100, 0, 45);
    half.GetLastPoint(&last);
    // On the diagonal ray both offsets from the centre are equal, about 44.7 each. The parametric
    // point would be at offsets of 70.7 and 35.4 and fail here.
    EXPECT_NEAR(last.X - 100, last.Y - 50, 1e-3);
    GraphicsPath backwards;
    backwards.AddArc(0, 0, 100, 100, 0, -90);
    backwards.GetLastPoint(&last);
    ExpectNear(last, {50, 0});
}

// Covers the outline's extent, its approximation by lines, and curves through given points.
TEST(GraphicsPath, BoundsFlattenTransformAndCurves)
{
    GraphicsPath ellipse;
    ellipse.AddEllipse(10, 20, 100, 50);
    RectF bounds = ellipse.GetBounds();
    EXPECT_NEAR(bounds.X, 10, 0.01);
    EXPECT_NEAR(bounds.Y, 20, 0.01);
    EXPECT_NEAR(bounds.Width, 100, 0.02);
    EXPECT_NEAR(bounds.Height, 50, 0.02);
    Matrix scale(2, 0, 0, 2, 0, 0);
    // The matrix applies to the measured result only; the path itself is not scaled, as the
    // flattening below still expects the original ellipse.
    RectF scaled = ellipse.GetBounds(&scale);
    EXPECT_NEAR(scaled.Width, 200, 0.05);

    GraphicsPath flat = ellipse;
    flat.Flatten(nullptr, 1.0f);
    // The mask strips the flag bits, such as the one that closes a figure, and leaves the kind of
    // point.
    for (std::uint8_t type : flat.GetPathTypes())
        EXPECT_NE(type & PathPointTypeMask, PathPointTypeBezier);
    EXPECT_GT(flat.GetPointCount(), 8);
    // Dividing by the radii 50 and 25 turns the ellipse into a unit circle. A flatness of 1 is at
    // most 1 / 25 there, measured along the shorter radius.
    for (PointF p : flat.GetPathPoints()) // every flattened point lies on the ellipse, within the flatness
        EXPECT_NEAR(std::hypot((p.X - 60) / 50, (p.Y - 45) / 25), 1.0, 1.0 / 25);

    GraphicsPath curve;
    PointF points[] = {{0, 0}, {10, 10}, {20, 0}};
    curve.AddCurve(points, 0.5f);
    const auto& all = curve.GetPathPoints();
    ASSERT_EQ(all.size(), 7u); // start and two Bezier segments
    ExpectNear(all[3], {10, 10});
    ExpectNear(all[6], {20, 0});
    // The tangent is the chord (20, 0) times the tension 0.5, and the control point lies a third
    // of it before the middle point: 20 * 0.5 / 3 = 20 / 6.
    ExpectNear(all[2], {10 - 20 / 6.0f, 10}); // the tangent at the middle point runs along the neighbours' chord
    GraphicsPath one;
    PointF single[] = {{0, 0}};
    one.AddCurve(single);
    EXPECT_EQ(one.GetLastStatus(), Status::InvalidParameter);
}

// Each mode is probed with one point per part: (5, 5) only in A, (25, 25) only in B, (15, 15) in
// both and (35, 5) in neither. Exclude and Complement leave L shapes whose bounds are still those
// of the full square.
TEST(Region, CombinationsContainTheRightPointsAndBounds)
{
    const RectF a{0, 0, 20, 20}, b{10, 10, 20, 20};
    struct Case {
        CombineMode mode;
        bool onlyA, onlyB, both;
        RectF bounds;
    };
    for (const Case& k : {Case{CombineModeIntersect, false, false, true, {10, 10, 10, 10}},
                          Case{CombineModeUnion, true, true, true, {0, 0, 30, 30}},
                          Case{CombineModeXor, true, true, false, {0, 0, 30, 30}},
                          Case{CombineModeExclude, true, false, false, {0, 0, 20, 20}},
                          Case{CombineModeComplement, false, true, false, {10, 10, 20, 20}},
                          Case{CombineModeReplace, false, true, true, {10, 10, 20, 20}}}) {
        Region region(a);
        region.Combine(Region(b), k.mode);
        EXPECT_EQ(region.IsVisible(5, 5), k.onlyA) << k.mode;
        EXPECT_EQ(region.IsVisible(25, 25), k.onlyB) << k.mode;
        EXPECT_EQ(region.IsVisible(15, 15), k.both) << k.mode;
        EXPECT_FALSE(region.IsVisible(35, 5)) << k.mode;
        EXPECT_EQ(region.GetBounds(), k.bounds) << k.mode;
    }
}

TEST(Region, InfiniteEmptyTranslateAndTransform)
{
    Region all;
    EXPECT_TRUE(all.IsInfinite());
    // An infinite region reports finite bounds from -2^22 to 2^22, numbers a float holds exactly.
    EXPECT_EQ(all.GetBounds(), (RectF{-4194304, -4194304, 8388608, 8388608}));
    Region none;
    none.MakeEmpty();
    EXPECT_TRUE(none.IsEmpty());
    Region apart(RectF{0, 0, 5, 5});
    apart.Intersect(Region(RectF{10, 10, 5, 5}));
    EXPECT_TRUE(apart.IsEmpty());

    Region region(RectF{0, 0, 1, 1});
    std::unique_ptr<Region> copy = region.Clone();
    region.Translate(3, 1);
    EXPECT_EQ(region.GetBounds(), (RectF{3, 1, 1, 1}));
    EXPECT_EQ(copy->GetBounds(), (RectF{0, 0, 1, 1})); // copies do not share changes
    Matrix rotation;
    rotation.Rotate(90);
    // Rotation by 90 degrees takes (x, y) to (-y, x), so the square at (3, 1) ends up spanning -2
    // to -1 across and 3 to 4 down.
    region.Transform(rotation);
    RectF turned = region.GetBounds();
    EXPECT_NEAR(turned.X, -2, 1e-4);
    EXPECT_NEAR(turned.Y, 3, 1e-4);
    EXPECT_NEAR(turned.Width, 1, 1e-4);
}

// The log is compared word for word. Enums appear as numbers, quotes in text are escaped, default
// arguments are written out (the last 0 of TranslateTransform), and a call with a null pen is
// still logged. The two adjacent literals of DrawString form one entry.
TEST(GraphicsRecorder, LogsEveryCallWithItsArguments)
{
    GraphicsRecorder recorder;
    Graphics g(recorder);
    Pen pen(0xFF000000, 1.5f);
    pen.SetDashStyle(DashStyleDash);
    pen.SetEndCap(LineCapArrowAnchor);
    SolidBrush brush(0x80FF0000);
    Font font("Arial", 12, FontStyleBold, UnitPixel);
    StringFormat format(StringFormatFlagsNoWrap);
    format.SetAlignment(StringAlignmentCenter);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    g.TranslateTransform(-3, 4.25f);
    g.FillRectangle(&brush, 8, 16, 24, 32);
    g.DrawLine(&pen, 0, 0, 10, 5);
    g.DrawString("Hi \"you\"", &font, RectF{0, 0, 100, 20}, &format, &brush);
    g.SetClip(RectF{0, 0, 5, 5}, CombineModeExclude);
    g.DrawLine(nullptr, 0, 0, 1, 1);
    std::vector<std::string> expected = {
        "SetSmoothingMode(4)",
        "TranslateTransform(-3, 4.25, 0)",
        "FillRectangle(SolidBrush(0x80FF0000), 8, 16, 24, 32)",
        "DrawLine(Pen(0xFF000000, 1.5, dash=1, end=20), 0, 0, 10, 5)",
        "DrawString(\"Hi \\\"you\\\"\", Font(\"Arial\", 12, style=1, unit=2), 0, 0, 100, 20, StringFormat(4096, 1, 0), "
        "SolidBrush(0x80FF0000))",
        "SetClip(0, 0, 5, 5, 4)",
        "DrawLine(null, 0, 0, 1, 1)",
    };
    EXPECT_EQ(recorder.Lines(), expected);
    ASSERT_EQ(recorder.Find("DrawLine").size(), 2u);
    EXPECT_EQ(recorder.Find("DrawLine")[0].args, "Pen(0xFF000000, 1.5, dash=1, end=20), 0, 0, 10, 5");
}

// A recorder can sit beside real drawing or replace it. Once it is detached, Clear still changes
// the bitmap but adds no line; the short DrawImage call is logged with its full target and source
// rectangles.
TEST(GraphicsRecorder, APixelGraphicsCanRecordAsWell)
{
    Bitmap bitmap(4, 4);
    Graphics g(bitmap);
    GraphicsRecorder recorder;
    g.SetRecorder(&recorder);
    SolidBrush brush(0xFF00FF00);
    g.FillRectangle(&brush, 0, 0, 4, 4);
    g.DrawImage(&bitmap, 0, 0);
    g.SetRecorder(nullptr);
    g.Clear(0);
    EXPECT_EQ(recorder.Lines(), (std::vector<std::string>{"FillRectangle(SolidBrush(0xFF00FF00), 0, 0, 4, 4)",
                                                          "DrawImage(Bitmap(4x4), 0, 0, 4, 4, 0, 0, 4, 4, 2)"}));
    ARGB c = 0;
    GraphicsPath path;
    path.AddEllipse(0, 0, 4, 4);
    Graphics recordOnly(recorder);
    recordOnly.FillPath(&brush, &path);
    EXPECT_EQ(recorder.Calls().back().name, "FillPath");
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    // An ellipse path begins at its rightmost point, here (4, 2).
    EXPECT_EQ(recorder.Calls().back().args.rfind("SolidBrush(0xFF00FF00), Path(M 4,2 C ", 0), 0u);
    bitmap.GetPixel(1, 1, &c);
    // The pixel lies inside the ellipse, so it would be green if the record-only graphics had
    // touched the bitmap; it keeps the 0 from Clear.
    EXPECT_EQ(c, 0u);
}

} // namespace
