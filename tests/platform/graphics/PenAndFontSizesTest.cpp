// Pens of width 0 draw one device pixel wide; negative pen widths and font sizes of 0 or below draw nothing, and
// none of them leaves the drawing target unusable.
#include "platform/graphics/Graphics.h"
#include "support/Canvas.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace korvane::graphics;
using namespace korvane::test;

namespace {

TEST(PenAndFontSizes, ZeroWidthPensDrawOneDevicePixel)
{
    Canvas c(40, 40);
    c.G().SetSmoothingMode(SmoothingModeNone);
    // The scale would make any pen with a real width four times as wide, so a line one row high
    // shows that width 0 is taken in device pixels.
    c.G().ScaleTransform(4, 4);
    const Pen pen(kBlack, 0);
    c.G().DrawLine(&pen, 1.125f, 5.125f, 9.125f, 5.125f); // device row 20.5
    // On the device the line runs from x 4.5 to 36.5. The sampled columns 6..33 keep clear of both
    // ends.
    EXPECT_TRUE(c.Uniform(6, 20, 28, 1, kBlack));
    EXPECT_TRUE(c.Uniform(6, 19, 28, 1, kWhite));
    EXPECT_TRUE(c.Uniform(6, 21, 28, 1, kWhite));
}

TEST(PenAndFontSizes, NegativeWidthsAndEmptyFontsDrawNothingAndTheTargetStaysUsable)
{
    Canvas c(40, 40);
    const Pen negative(kBlack, -2);
    EXPECT_EQ(c.G().DrawLine(&negative, 0, 20, 40, 20), Status::Ok);
    EXPECT_EQ(c.G().DrawRectangle(&negative, 5, 5, 30, 30), Status::Ok);
    const Pen notANumber(kBlack, std::nanf(""));
    // The status is left open for this width; what counts is that the canvas is still white below.
    c.G().DrawEllipse(&notANumber, 5, 5, 30, 30);
    for (float size : {0.0f, -12.0f}) {
        const Font font("Arial", size, FontStyleRegular, UnitPixel);
        EXPECT_FALSE(font.IsAvailable());
        const SolidBrush ink(kBlack);
        c.G().DrawString("Hello", &font, RectF{0, 0, 40, 40}, nullptr, &ink);
        RectF box;
        EXPECT_NE(c.G().MeasureString("Hello", &font, RectF{0, 0, 40, 40}, nullptr, &box), Status::Ok);
    }
    EXPECT_TRUE(c.Uniform(0, 0, 40, 40, kWhite));

    // A cairo context that has met an error ignores all later drawing, so the same Graphics has to
    // prove that it still paints shapes and text after the bad values.
    const SolidBrush red(kRed);
    EXPECT_EQ(c.G().FillRectangle(&red, 10, 10, 10, 10), Status::Ok);
    EXPECT_TRUE(c.Uniform(10, 10, 10, 10, kRed));
    const Font font("Arial", 20, FontStyleBold, UnitPixel);
    const SolidBrush ink(kBlack);
    c.G().DrawString("W", &font, RectF{20, 0, 20, 40}, nullptr, &ink);
    int inked = 0;
    // Only columns 20..39 are counted, which leaves out the red square at 10..19.
    for (int y = 0; y < 40; ++y)
        for (int x = 20; x < 40; ++x)
            inked += c.At(x, y) != kWhite;
    EXPECT_GT(inked, 20);
}

} // namespace
