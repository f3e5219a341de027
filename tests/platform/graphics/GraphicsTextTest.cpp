/*
 * Checks font lookup, text measuring and text drawing against known font metrics and against each
 * other. A font name is first resolved to an installed face, a size is turned into pixels, and the
 * measured box is then compared with numbers derived from the em size or with the pixels that
 * drawing leaves behind. The tests depend on the substitute faces being installed on the machine.
 * Tolerances absorb rounding and hinting, while layout positions are held to a hundredth of a
 * pixel.
 */
#include "platform/graphics/Graphics.h"
#include "support/Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace korvane::graphics;
using namespace korvane::test;

namespace {

// The smallest rectangle holding every pixel that is not the background; empty when there is none.
RectF Ink(const Canvas& c, int width, int height, ARGB background = kWhite)
{
    // The bounds start inside out, so the first inked pixel sets all four. If right is still -1
    // after the loop, no pixel differed from the background.
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (c.At(x, y) != background) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0)
        return {};
    // Left and right are both inked pixels, hence the + 1: ink in columns 3 to 5 is 3 wide.
    return {static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left + 1),
            static_cast<float>(bottom - top + 1)};
}

TEST(GraphicsText, FamiliesOfTheNamedFacesAreServedBySubstitutes)
{
    struct Case {
        const char* name;
        const char* installed;
        int addedStyle;
    };
    // The lookup ignores case, as "arial" shows, and a face that is installed under its own name
    // maps to itself. Arial Black has no heavy substitute here, so the regular family is used with
    // bold added. In each case the family goes on reporting the name that was asked for.
    for (const Case& k : {Case{"Arial", "Liberation Sans", 0}, Case{"arial", "Liberation Sans", 0},
                          Case{"Courier New", "Liberation Mono", 0}, Case{"Times New Roman", "Liberation Serif", 0},
                          Case{"Tahoma", "Tahoma", 0}, Case{"Arial Black", "DejaVu Sans", FontStyleBold},
                          Case{"Liberation Sans", "Liberation Sans", 0}}) {
        FontFamily family(k.name);
        EXPECT_TRUE(family.IsAvailable()) << k.name;
        EXPECT_EQ(family.GetInstalledName(), k.installed) << k.name;
        EXPECT_EQ(family.GetAddedStyle(), k.addedStyle) << k.name;
        EXPECT_EQ(family.GetFamilyName(), k.name);
    }
    // An unknown name does not fall back to another face; the object exists but reports itself
    // unavailable.
    FontFamily missing("No Such Face 123");
    EXPECT_FALSE(missing.IsAvailable());
    EXPECT_EQ(missing.GetLastStatus(), Status::FontFamilyNotFound);
    EXPECT_TRUE(FontFamily::GenericSansSerif().IsAvailable());

    std::vector<std::string> families = GetInstalledFontFamilies();
    // The list is sorted without regard to case, so the check needs the same comparison; a plain
    // string comparison would put all capitals before small letters.
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](char x, char y) { return std::tolower(x) < std::tolower(y); });
    }));
    for (const char* name : {"Liberation Sans", "Liberation Mono", "Tahoma", "DejaVu Sans"})
        EXPECT_NE(std::find(families.begin(), families.end(), name), families.end()) << name;
}

TEST(GraphicsText, FontSizesConvertTheirUnitsToPixels)
{
    EXPECT_FLOAT_EQ(Font("Arial", 12, FontStyleRegular, UnitPixel).GetPixelSize(), 12);
    // Sizes convert at 96 pixels to the inch and 72 points to the inch: 12 * 96 / 72 = 16.
    EXPECT_FLOAT_EQ(Font("Arial", 12, FontStyleRegular, UnitPoint).GetPixelSize(), 16);
    EXPECT_FLOAT_EQ(Font("Arial", 1, FontStyleRegular, UnitInch).GetPixelSize(), 96);
    Font arial("Arial", 20, FontStyleRegular, UnitPixel);
    EXPECT_NEAR(arial.GetHeight(), 23, 0.5); // Liberation Sans keeps Arial's line spacing, 1.15 em
    // A size of 0 makes the font unavailable just as an unknown family does.
    EXPECT_FALSE(Font("Arial", 0, FontStyleRegular, UnitPixel).IsAvailable());
    EXPECT_FALSE(Font("No Such Face 123", 10).IsAvailable());
}

TEST(GraphicsText, MeasuredWidthsFollowArialMetrics)
{
    Canvas c(10, 10);
    Font arial("Arial", 100, FontStyleRegular, UnitPixel);
    RectF box;
    // The layout is far larger than the text, so neither wrapping nor clipping affects the box.
    // Two letters give 144.4 and the margins 33.3, about 177.7 in all.
    ASSERT_EQ(c.G().MeasureString("HH", &arial, RectF{0, 0, 1000, 1000}, nullptr, &box), Status::Ok);
    // Arial's H advances 0.722 em; the box adds a sixth of an em on each side.
    EXPECT_NEAR(box.Width, 2 * 72.2 + 100 / 3.0, 0.5);
    // One line is 1.15 em high, and unlike the width it gets no extra margin.
    EXPECT_NEAR(box.Height, 115, 1.5);
    EXPECT_EQ(box.X, 0);
    EXPECT_EQ(box.Y, 0);
    Font mono("Courier New", 10, FontStyleRegular, UnitPixel);
    RectF a, b;
    c.G().MeasureString("iiii", &mono, RectF{0, 0, 1000, 100}, nullptr, &a);
    c.G().MeasureString("WWWW", &mono, RectF{0, 0, 1000, 100}, nullptr, &b);
    // In a fixed-width face the narrowest and widest letters must measure alike: 4 * 6 plus a
    // margin of 3.33, about 27.33.
    EXPECT_NEAR(a.Width, b.Width, 0.01);
    EXPECT_NEAR(a.Width, 4 * 6.0 + 10 / 3.0, 0.05); // Courier New advances 0.6 em
}

TEST(GraphicsText, AlignmentsPlaceTheMeasuredBoxInTheLayoutRectangle)
{
    Canvas c(10, 10);
    Font font("Arial", 20, FontStyleRegular, UnitPixel);
    RectF plain;
    // This box supplies the size of the text; the expected positions below are worked out from it,
    // so they hold whatever the exact glyph widths are.
    c.G().MeasureString("Label", &font, RectF{0, 0, 400, 100}, nullptr, &plain);
    struct Case {
        int align, lineAlign;
        float x, y;
    };
    const RectF layout{10, 20, 300, 100};
    // Alignment 0 keeps the layout's corner (10, 20), 1 halves the space left over, and 2 puts the
    // box against the right and bottom edges at 10 + 300 = 310 and 20 + 100 = 120.
    for (const Case& k : {Case{0, 0, 10, 20}, Case{1, 1, 10 + (300 - plain.Width) / 2, 20 + (100 - plain.Height) / 2},
                          Case{2, 2, 310 - plain.Width, 120 - plain.Height}}) {
        StringFormat format;
        format.SetAlignment(k.align);
        format.SetLineAlignment(k.lineAlign);
        RectF box;
        c.G().MeasureString("Label", &font, layout, &format, &box);
        EXPECT_NEAR(box.X, k.x, 0.01) << k.align;
        EXPECT_NEAR(box.Y, k.y, 0.01) << k.align;
        EXPECT_NEAR(box.Width, plain.Width, 0.01);
    }
    // At a point, centre alignment centres the text on the point.
    StringFormat centred;
    centred.SetAlignment(StringAlignmentCenter);
    centred.SetLineAlignment(StringAlignmentCenter);
    RectF box;
    c.G().MeasureString("Label", &font, RectF{50, 60, 0, 0}, &centred, &box);
    EXPECT_NEAR(box.X + box.Width / 2, 50, 0.01);
    EXPECT_NEAR(box.Y + box.Height / 2, 60, 0.01);
    StringFormat bad;
    // A value out of range is refused and the earlier alignment stays.
    EXPECT_EQ(bad.SetAlignment(3), Status::InvalidParameter);
    EXPECT_EQ(bad.GetAlignment(), StringAlignmentNear);
}

TEST(GraphicsText, TextWrapsToTheLayoutWidthUnlessNoWrap)
{
    Canvas c(10, 10);
    Font font("Arial", 10, FontStyleRegular, UnitPixel);
    RectF box;
    int lines = 0, characters = 0;
    c.G().MeasureString("one two three four", &font, RectF{0, 0, 40, 200}, nullptr, &box, &characters, &lines);
    EXPECT_GE(lines, 3);
    // The count covers the whole string, spaces at the line breaks included: 15 letters and 3
    // spaces.
    EXPECT_EQ(characters, 18);
    EXPECT_LE(box.Width, 40.01);
    StringFormat noWrap(StringFormatFlagsNoWrap);
    c.G().MeasureString("one two three four", &font, RectF{0, 0, 40, 200}, &noWrap, &box, nullptr, &lines);
    EXPECT_EQ(lines, 1);
    // Without wrapping the box reports the full width of the text, even past the layout rectangle.
    EXPECT_GT(box.Width, 40);
    StringFormat vertical(StringFormatFlagsDirectionVertical);
    c.G().MeasureString("vertical", &font, RectF{0, 0, 0, 0}, &vertical, &box);
    // Vertical text runs down the page, so the long side of the box is its height. The layout of
    // size 0 sets no limit on it.
    EXPECT_GT(box.Height, box.Width);
}

TEST(GraphicsText, DrawnTextStaysInsideItsLayoutRectangleAndMatchesTheMeasure)
{
    Canvas c(200, 60);
    Font font("Arial", 20, FontStyleRegular, UnitPixel);
    SolidBrush black(kBlack);
    StringFormat centred;
    centred.SetAlignment(StringAlignmentCenter);
    centred.SetLineAlignment(StringAlignmentCenter);
    const RectF layout{20, 10, 160, 40};
    c.G().SetTextRenderingHint(TextRenderingHintAntiAlias);
    ASSERT_EQ(c.G().DrawString("Centred", &font, layout, &centred, &black), Status::Ok);
    c.Keep("text-centred");
    RectF ink = Ink(c, 200, 60);
    RectF box;
    c.G().MeasureString("Centred", &font, layout, &centred, &box);
    ASSERT_GT(ink.Width, 0);
    // The box has a margin around the glyphs, so the ink has to lie within it on each side; only
    // the bottom gets half a pixel of slack.
    EXPECT_GE(ink.X, box.X);
    EXPECT_LE(ink.GetRight(), box.GetRight());
    EXPECT_GE(ink.Y, box.Y);
    EXPECT_LE(ink.GetBottom(), box.GetBottom() + 0.5f);
    EXPECT_NEAR(ink.X + ink.Width / 2, 100, 2.5); // centred on the layout rectangle
    // The layout's centre is (20 + 80, 10 + 20) = (100, 30). The vertical tolerance is wider
    // because the line's box is what gets centred, and this word has tall letters but none that go
    // below the baseline.
    EXPECT_NEAR(ink.Y + ink.Height / 2, 30, 4);

    // Text longer than its rectangle is clipped to it.
    Canvas clipped(200, 60);
    clipped.G().DrawString("WWWWWWWWWWWW", &font, RectF{10, 10, 50, 30}, nullptr, &black);
    RectF clippedInk = Ink(clipped, 200, 60);
    EXPECT_GE(clippedInk.X, 10);
    // The clip ends at 10 + 50 = 60 to the right and 10 + 30 = 40 at the bottom.
    EXPECT_LE(clippedInk.GetRight(), 60);
    EXPECT_LE(clippedInk.GetBottom(), 40);
}

TEST(GraphicsText, AliasedTextUsesTheBrushColourExactly)
{
    Canvas c(100, 40);
    Font font("Arial", 24, FontStyleBold, UnitPixel);
    SolidBrush red(0xFFFF0000);
    c.G().SetTextRenderingHint(TextRenderingHintSingleBitPerPixel);
    c.G().DrawString("HI", &font, PointF{10, 5}, nullptr, &red);
    bool sawRed = false;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) {
            ARGB p = c.At(x, y);
            // One bit per pixel allows no blended edges, so a pixel is either untouched or exactly
            // the brush colour.
            EXPECT_TRUE(p == kWhite || p == 0xFFFF0000) << x << "," << y;
            sawRed = sawRed || p == 0xFFFF0000;
        }
    // Without this the loop would also pass on a blank canvas.
    EXPECT_TRUE(sawRed);
}

TEST(GraphicsText, UnavailableFontsDrawAndMeasureNothing)
{
    Canvas c(100, 40);
    Font missing("No Such Face 123", 20, FontStyleRegular, UnitPixel);
    SolidBrush black(kBlack);
    // Drawing with an unavailable font is refused before anything reaches the canvas.
    EXPECT_EQ(c.G().DrawString("text", &missing, RectF{0, 0, 100, 40}, nullptr, &black), Status::InvalidParameter);
    EXPECT_TRUE(c.Uniform(0, 0, 100, 40, kWhite));
    RectF box{1, 2, 3, 4};
    EXPECT_EQ(c.G().MeasureString("text", &missing, RectF{0, 0, 100, 40}, nullptr, &box), Status::InvalidParameter);
    EXPECT_EQ(c.G().MeasureString("text", nullptr, RectF{0, 0, 100, 40}, nullptr, &box), Status::InvalidParameter);
}

TEST(GraphicsText, EmptyAndNonUtf8TextIsHandled)
{
    Canvas c(100, 40);
    Font font("Arial", 20, FontStyleRegular, UnitPixel);
    RectF box;
    c.G().MeasureString("", &font, RectF{0, 0, 100, 40}, nullptr, &box);
    // Empty text gets no side margins either; its width is exactly 0.
    EXPECT_EQ(box.Width, 0);
    // Bytes that are not UTF-8 are read as the Windows code page: 0xE9 is e acute, as wide as "e".
    RectF accented, plain;
    int characters = 0;
    c.G().MeasureString("caf\xE9", &font, RectF{0, 0, 400, 40}, nullptr, &accented, &characters);
    c.G().MeasureString("cafe", &font, RectF{0, 0, 400, 40}, nullptr, &plain);
    // The count is in characters and not in UTF-8 bytes, of which the accented letter would take
    // two. A lone 0xE9 is not valid UTF-8, since it would have to be followed by two more bytes.
    EXPECT_EQ(characters, 4);
    EXPECT_NEAR(accented.Width, plain.Width, 0.01);
}

} // namespace
