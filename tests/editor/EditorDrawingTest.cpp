// The editor's shared drawing operations: box figures in their order, the text drawer and measurer as the
// recording graphics sees them, and the quality scope.
#include "editor/EditorDrawing.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/GraphicsRecorder.h"
#include "platform/graphics/Pen.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvane {
namespace {

using graphics::GraphicsPath;

// The figure as the recording graphics names a path.
std::string Figure(float x, float y, float w, float h, float d, bool square)
{
    // The box comes from AddRoundedBoxPath itself, so a test built on this text can show which box
    // an operation draws, but not that the box has the right shape. The step-by-step cases below
    // check the shape.
    GraphicsPath path;
    AddRoundedBoxPath(path, x, y, w, h, d, square);
    return "Path(" + path.Describe() + ")";
}

// The figures written out step by step: each case lists the arcs and edges the box has, in order.
struct BoxCase {
    const char* name;
    // The side of the square each corner arc is inscribed in is d, so the corner radius is d / 2,
    // while the straight edges start a full d from the corner.
    float x, y, w, h, d;
    // True leaves out the bottom-left arc, so the bottom and left edges run right into that
    // corner.
    bool square;
    // Adds the arcs and edges only; the test closes the figure after the call.
    std::function<void(GraphicsPath&)> expected;
};

TEST(EditorDrawingTest, BoxFiguresFollowTheCornerOrder)
{
    // The expected numbers are written as literals, not computed from x, y, w, h and d, so a wrong
    // formula in AddRoundedBoxPath cannot repeat itself here. In the first case the right side is
    // 10 + 60 = 70 and the bottom 20 + 40 = 60, which puts the right-hand arcs at x = 70 - 10 = 60
    // and the lower ones at y = 60 - 10 = 50.
    const BoxCase cases[] = {
        {"rounded", 10, 20, 60, 40, 10, false,
         [](GraphicsPath& p) {
             p.AddArc(10, 20, 10, 10, 180, 90);
             p.AddLine(20, 20, 60, 20);
             p.AddArc(60, 20, 10, 10, 270, 90);
             p.AddLine(70, 30, 70, 50);
             p.AddArc(60, 50, 10, 10, 0, 90);
             p.AddLine(60, 60, 20, 60);
             p.AddArc(10, 50, 10, 10, 90, 90);
             p.AddLine(10, 50, 10, 30);
         }},
        {"tab", 10, 20, 60, 40, 10, true,
         [](GraphicsPath& p) {
             p.AddArc(10, 20, 10, 10, 180, 90);
             p.AddLine(20, 20, 60, 20);
             p.AddArc(60, 20, 10, 10, 270, 90);
             p.AddLine(70, 30, 70, 50);
             p.AddArc(60, 50, 10, 10, 0, 90);
             // With no arc at the bottom left, this edge runs on to x = 10 instead of stopping at
             // 20, and the left edge starts at y = 60 instead of 50.
             p.AddLine(60, 60, 10, 60);
             p.AddLine(10, 60, 10, 30);
         }},
        {"rounded narrower than 2d", 10, 20, 15, 40, 10, false,
         [](GraphicsPath& p) {
             p.AddArc(10, 20, 10, 10, 180, 90);
             // The top edge would run from 10 + 10 = 20 back to 25 - 10 = 15, so it is left out,
             // as is the bottom edge. The arcs keep their full size and overlap.
             p.AddArc(15, 20, 10, 10, 270, 90);
             p.AddLine(25, 30, 25, 50);
             p.AddArc(15, 50, 10, 10, 0, 90);
             p.AddArc(10, 50, 10, 10, 90, 90);
             p.AddLine(10, 50, 10, 30);
         }},
        {"rounded lower than 2d", 0, 0, 40, 16, 10, false,
         [](GraphicsPath& p) {
             p.AddArc(0, 0, 10, 10, 180, 90);
             p.AddLine(10, 0, 30, 0);
             p.AddArc(30, 0, 10, 10, 270, 90);
             // Here the side edges drop out: the right one would run from y = 10 up to 16 - 10 =
             // 6.
             p.AddArc(30, 6, 10, 10, 0, 90);
             p.AddLine(30, 16, 10, 16);
             p.AddArc(0, 6, 10, 10, 90, 90);
         }},
        {"tab smaller than d", 0, 0, 8, 8, 10, true,
         [](GraphicsPath& p) {
             p.AddArc(0, 0, 10, 10, 180, 90);
             // An 8 pixel box less a 10 pixel arc gives -2, so arcs reach outside the box. Each of
             // the four edges would have no forward length, which leaves three arcs.
             p.AddArc(-2, 0, 10, 10, 270, 90);
             p.AddArc(-2, -2, 10, 10, 0, 90);
         }},
    };
    for (const BoxCase& c : cases) {
        GraphicsPath expected;
        c.expected(expected);
        expected.CloseFigure();
        GraphicsPath path;
        AddRoundedBoxPath(path, c.x, c.y, c.w, c.h, c.d, c.square);
        // Comparing descriptions covers the order of the pieces as well as their coordinates, and
        // the case name tells which box failed.
        EXPECT_EQ(path.Describe(), expected.Describe()) << c.name;
        // One closed figure: one start, the close mark on the last point.
        const auto& types = path.GetPathTypes();
        EXPECT_EQ(std::count(types.begin(), types.end(), graphics::PathPointTypeStart), 1) << c.name;
        // The close mark is a flag combined with the point's type, so it is tested as a bit and
        // not by equality.
        EXPECT_TRUE(types.back() & graphics::PathPointTypeCloseSubpath) << c.name;
    }
}

TEST(EditorDrawingTest, BoxOperationsDrawOrFillOnePath)
{
    graphics::GraphicsRecorder recorder;
    graphics::Graphics graphics(recorder);
    const graphics::Pen pen(0xFF112233, 2.0f);
    const graphics::SolidBrush brush(0x80FFFFFF);
    DrawRoundedBox(graphics, &pen, 1, 2, 30, 20, 6);
    // A null pen is passed on to the recorder, which writes it as "null"; the operation does not
    // skip the call.
    DrawTabBox(graphics, nullptr, 1, 2, 30, 20, 6);
    FillRoundedBox(graphics, &brush, 1, 2, 30, 20, 6);
    FillTabBox(graphics, &brush, 1, 2, 30, 20, 6);
    const std::vector<std::string> expected = {
        "DrawPath(" + pen.Describe() + ", " + Figure(1, 2, 30, 20, 6, false) + ")",
        "DrawPath(null, " + Figure(1, 2, 30, 20, 6, true) + ")",
        "FillPath(" + brush.Describe() + ", " + Figure(1, 2, 30, 20, 6, false) + ")",
        "FillPath(" + brush.Describe() + ", " + Figure(1, 2, 30, 20, 6, true) + ")",
    };
    // Comparing the whole list also shows that each operation makes a single graphics call and
    // changes no other state.
    EXPECT_EQ(recorder.Lines(), expected);
}

TEST(EditorDrawingTest, TextBoxesDrawInPixelSizedFontsWithTheHintOnlyWhenAntialiased)
{
    graphics::GraphicsRecorder recorder;
    graphics::Graphics graphics(recorder);
    // The two numbers after the colour end up as the last two values of the recorded StringFormat,
    // and the size reaches the font unscaled as 10.5.
    DrawTextBox(graphics, "Line", "Tahoma", 10.5f, 0xFF202020, 1, 2, {5, 4, 100, 20}, graphics::FontStyleBold, true);
    DrawTextBox(graphics, "Plain", "Arial", 12.0f, 0xFF000000, 0, 0, {0, 0, 50, 10}, graphics::FontStyleRegular,
                false);
    // The order matters: hint 4 must be recorded before the antialiased text, and hint 0 before
    // the plain text, or a text would be drawn with the wrong hint.
    const std::vector<std::string> expected = {
        "SetTextRenderingHint(4)",
        "DrawString(\"Line\", Font(\"Tahoma\", 10.5, style=1, unit=2), 5, 4, 100, 20, StringFormat(0, 1, 2), "
        "SolidBrush(0xFF202020))",
        "SetTextRenderingHint(0)",
        "DrawString(\"Plain\", Font(\"Arial\", 12, style=0, unit=2), 0, 0, 50, 10, StringFormat(0, 0, 0), "
        "SolidBrush(0xFF000000))",
    };
    EXPECT_EQ(recorder.Lines(), expected);
}

TEST(EditorDrawingTest, TextIsMeasuredInALayout100PixelsHigh)
{
    graphics::GraphicsRecorder recorder;
    graphics::Graphics graphics(recorder);
    // A width of 600 leaves room for the word on one line, so this result serves as the one-line
    // reference for the bold and the wrapped text.
    const graphics::RectF one = MeasureTextBox(graphics, "Sample", "Tahoma", 10.5f, 0, 600);
    EXPECT_EQ(one.X, 0);
    EXPECT_EQ(one.Y, 0);
    EXPECT_GT(one.Width, 20);
    EXPECT_GT(one.Height, 10);
    EXPECT_GT(MeasureTextBox(graphics, "Sample", "Tahoma", 10.5f, graphics::FontStyleBold, 600).Width, one.Width);
    // A narrow layout wraps the words onto lines.
    const graphics::RectF wrapped = MeasureTextBox(graphics, "word word word word word word word word word word "
                                                             "word word word word word word word word word",
                                                   "Tahoma", 10.5f, 0, 40);
    EXPECT_LE(wrapped.Width, 40);
    EXPECT_GT(wrapped.Height, 2 * one.Height);
    // Characters outside ASCII are measured as the characters they are, not as their bytes.
    const float single = MeasureTextBox(graphics, "\xC3\xBC", "Tahoma", 10.5f, 0, 600).Width;
    const float asBytes = MeasureTextBox(graphics, "\xC3\x83\xC2\xBC", "Tahoma", 10.5f, 0, 600).Width;
    // If the first text were measured byte by byte it would count as two characters, and this
    // strict comparison is there to catch that.
    EXPECT_LT(single, asBytes);
    // Measuring the same text twice must give the same width, so no state may carry over between
    // calls.
    EXPECT_EQ(MeasureTextBox(graphics, "\xC3\xBC", "Tahoma", 10.5f, 0, 600).Width,
              MeasureTextBox(graphics, "\xC3\xBC", "Tahoma", 10.5f, 0, 600).Width);
}

TEST(EditorDrawingTest, TheQualityScopePutsBothSettingsBack)
{
    graphics::GraphicsRecorder recorder;
    graphics::Graphics graphics(recorder);
    // Both starting values differ from those the scope sets, so a scope that failed to restore
    // them would be noticed. Clearing the recorder keeps this setup out of the expected lines.
    graphics.SetSmoothingMode(graphics::SmoothingModeNone);
    graphics.SetTextRenderingHint(graphics::TextRenderingHintSingleBitPerPixel);
    recorder.Clear();
    {
        QualityScope scope(graphics);
        EXPECT_EQ(graphics.GetSmoothingMode(), graphics::SmoothingModeHighQuality);
        EXPECT_EQ(graphics.GetTextRenderingHint(), graphics::TextRenderingHintAntiAlias);
    }
    // The inner block has ended, so the scope's destructor has already run. It restores smoothing
    // first and the text hint second, the same order in which they were set.
    EXPECT_EQ(graphics.GetSmoothingMode(), graphics::SmoothingModeNone);
    EXPECT_EQ(graphics.GetTextRenderingHint(), graphics::TextRenderingHintSingleBitPerPixel);
    const std::vector<std::string> expected = {"SetSmoothingMode(2)", "SetTextRenderingHint(4)",
                                               "SetSmoothingMode(3)", "SetTextRenderingHint(2)"};
    EXPECT_EQ(recorder.Lines(), expected);
}

TEST(EditorDrawingTest, ARoundedBoxFillsItsCornersRound)
{
    graphics::Bitmap bitmap(40, 40);
    graphics::Graphics graphics(bitmap);
    const graphics::SolidBrush brush(0xFF0000FF);
    // A d of 20 gives a corner radius of 10 around (10, 10). Pixel (1, 1) lies about 12 from that
    // centre, so it must stay unpainted.
    FillRoundedBox(graphics, &brush, 0, 0, 40, 40, 20);
    // Both boxes go onto the same bitmap. They differ only at the bottom left, so a corner that is
    // still transparent was left out by both fills, while paint at (1, 38) can come only from the
    // tab.
    FillTabBox(graphics, &brush, 0, 0, 40, 40, 20);
    graphics::ARGB corner = 0;
    bitmap.GetPixel(1, 1, &corner);
    EXPECT_EQ(corner >> 24, 0u); // the top-left corner stays round in both
    bitmap.GetPixel(1, 38, &corner);
    EXPECT_EQ(corner, 0xFF0000FFu); // the tab's bottom-left corner is square
    bitmap.GetPixel(38, 38, &corner);
    EXPECT_EQ(corner >> 24, 0u);
}

} // namespace
} // namespace korvane
