// Rounded rectangles, the caption label and the value label.
#include "drawing/CaptionLabel.h"
#include "drawing/RoundRect.h"
#include "platform/graphics/GraphicsRecorder.h"
#include "support/Canvas.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;
using namespace korvane::graphics;

namespace {

TEST(RoundRectTest, FullDiameterCornersMakeACircle)
{
    Canvas canvas(40, 40);
    FillRoundRectColour(canvas.G(), kRed, 10, 10, 20, 20, 20);
    EXPECT_TRUE(canvas.Uniform(16, 16, 8, 8, kRed));
    // The box's corner lies outside the circle; the middle of each side is on it.
    EXPECT_EQ(canvas.At(11, 11), kWhite);
    EXPECT_EQ(canvas.At(28, 28), kWhite);
    EXPECT_EQ(canvas.At(20, 10), kRed);
}

TEST(RoundRectTest, SmallCornersFillTheBoxExceptTheCornerPixels)
{
    Canvas canvas(40, 40);
    const SolidBrush brush(kBlue);
    FillRoundRect(canvas.G(), &brush, 8, 8, 24, 16, 4);
    // Diameter 4 means radius 2, so the arcs touch only the 2 x 2 squares in the corners. Columns
    // 10 to 29 are filled over the full height and rows 10 to 21 over the full width.
    EXPECT_TRUE(canvas.Uniform(10, 8, 20, 16, kBlue));
    EXPECT_TRUE(canvas.Uniform(8, 10, 24, 12, kBlue));
    EXPECT_EQ(canvas.At(8, 8), kWhite);
}

TEST(RoundRectTest, OutlineStartsAtTheTopLeftArc)
{
    GraphicsRecorder recorder;
    Graphics g(recorder);
    const Pen pen(kBlack, 1);
    DrawRoundRect(g, &pen, 0, 0, 10, 10, 4);
    ASSERT_EQ(recorder.Calls().size(), 1u);
    EXPECT_EQ(recorder.Calls()[0].name, "DrawPath");
    // With diameter 4 the arc begins 2 below the corner, on the left side, and the path goes
    // straight into a curve.
    EXPECT_NE(recorder.Calls()[0].args.find("M 0,2 C"), std::string::npos) << recorder.Calls()[0].args;
}

// The x of the text's centre point as DrawCaptionLabel lays it out.
float CaptionCentre(const std::string& text, float x, int minimumWidth)
{
    GraphicsRecorder recorder;
    Graphics g(recorder);
    DrawCaptionLabel(g, 0x80FFFFFF, text, x, 20, 11, minimumWidth);
    const auto strings = recorder.Find("DrawString");
    // An ASSERT cannot be used in a function that returns a value; at(0) below throws if nothing
    // was recorded, which also fails the test.
    EXPECT_EQ(strings.size(), 1u);
    // Takes the first number after the first "), " in the recorded arguments, so it depends on how
    // the recorder writes the call.
    return std::stof(strings.at(0).args.substr(strings.at(0).args.find("), ") + 3));
}

TEST(CaptionLabelTest, WideTextGrowsToBothSidesNarrowTextStartsAtX)
{
    GraphicsRecorder recorder;
    Graphics g(recorder);
    // The expected positions come from measuring with this font, so it has to agree with the one
    // the label uses at size 11.
    const Font font("Arial", 11, FontStyleRegular, UnitPixel);
    RectF box;
    g.MeasureString("Oscillator", &font, RectF{0, 0, 400, 100}, nullptr, &box);
    ASSERT_GT(box.Width, 10.0f);

    const float narrow = CaptionCentre("Oscillator", 50, 1000);
    const float wide = CaptionCentre("Oscillator", 50, 0);
    // The wide caption lies half a text width further left: its centre is at box.X + 50 plus 0.3
    // of the height, and no longer moves with the text's length.
    EXPECT_NEAR(narrow - wide, box.Width / 2, 0.01f);
    EXPECT_NEAR(narrow, box.X + 50 + (box.Width + 0.6f * box.Height) / 2, 0.01f);
}

// The value label's box and the rectangle its text is laid out in, from the recorded calls.
TEST(ValueLabelTest, HighlightedTextStaysInTheBoxPlainTextSpreadsOverEightSizes)
{
    for (const bool highlighted : {true, false}) {
        SCOPED_TRACE(highlighted ? "highlighted" : "plain");
        GraphicsRecorder recorder;
        Graphics g(recorder);
        DrawValueLabel(g, "0.50", 40, 10, 6, highlighted);
        const auto fills = recorder.Find("FillPath");
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_NE(fills[0].args.find(highlighted ? "0xFFFF8080" : "0xFFFFFFFF"), std::string::npos) << fills[0].args;
        const auto strings = recorder.Find("DrawString");
        ASSERT_EQ(strings.size(), 1u);
        // For size 6 around x = 40 the box is 4 * 6 = 24 wide and starts at 28; the plain layout
        // is 8 * 6 = 48 wide and starts at 16.
        const std::string layout = highlighted ? "28, 10, 24, 6" : "16, 10, 48, 6";
        EXPECT_NE(strings[0].args.find(layout), std::string::npos) << strings[0].args;
        EXPECT_EQ(g.GetTextRenderingHint(), TextRenderingHintAntiAlias);
    }
}

TEST(ValueLabelTest, BoxIsFourSizesWideCentredOnX)
{
    Canvas canvas(80, 30);
    DrawValueLabel(canvas.G(), "", 40, 10, 8, true);
    // At size 8 the box spans x 24 to 56 and y 10 to 18. The checked area stays 2 pixels inside to
    // avoid the rounded corners, and the empty text leaves the fill uncovered.
    EXPECT_TRUE(canvas.Uniform(26, 12, 28, 4, 0xFFFF8080));
    EXPECT_EQ(canvas.At(23, 14), kWhite);
    EXPECT_EQ(canvas.At(57, 14), kWhite);
}

} // namespace
