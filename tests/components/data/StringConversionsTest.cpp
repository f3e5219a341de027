/*
 * Checks the parsers that turn short texts into colours, pens, fonts, text formats, rectangles and
 * number lists, and the function that describes a MIDI event as text. Each test runs a table of
 * texts against expected fields, many of them malformed, because the parsers answer bad input with
 * a default instead of an error. Pen and font parsing also take a scale that multiplies the size
 * in the text.
 */
#include "components/data/StringConversions.h"

#include <gtest/gtest.h>

using namespace korvane;

TEST(StringConversionsTest, ColourTexts)
{
    struct Case {
        const char* text;
        Colour colour;
    };
    // A colour is alpha, red, green, blue from the high byte down. Parts are clamped to 0..255, so
    // (300:-5:10:20) gives FF, 00, 0A, 14. Parts that are not numbers count as 0, but a wrong
    // number of parts or an unknown name gives opaque white. A leading t on a name sets alpha to
    // 80, case is ignored, and a leading space is not.
    const Case cases[] = {
        {"(128:255:0:0)", 0x80FF0000},
        {"(300:-5:10:20)", 0xFF000A14},
        {"(1:2:3)", 0xFFFFFFFF},
        {"()", 0xFFFFFFFF},
        {"((", 0xFFFFFFFF},
        {"((10:20:30:40)))", 0x0A141E28},
        {"( 1 : 2 : 3 : 4 )", 0x01020304},
        {"(1:2:3:4:5)", 0xFFFFFFFF},
        {"(a:b:c:d)", 0x00000000},
        {"tred", 0x80FF0000},
        {"RED", 0xFFFF0000},
        {" RED", 0xFFFFFFFF},
        {"Black", 0xFF000000},
        {"tblack", 0x80000000},
        {"twhite", 0x80FFFFFF},
        {"green", 0xFF00FF00},
        {"TGREEN", 0x8000FF00},
        {"blue", 0xFF0000FF},
        {"tblue", 0x800000FF},
        {"yellow", 0xFFFFFF00},
        {"tyellow", 0x80FFFF00},
        {"grey", 0xFF808080},
        {"tgrey", 0x80808080},
        {"purple", 0xFFFFFFFF},
        {"", 0xFFFFFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseColourText(c.text), c.colour) << c.text;
}

TEST(StringConversionsTest, PenTexts)
{
    struct Case {
        const char* text;
        Colour colour;
        float width;
        int dash;
    };
    // Widths are multiplied by the scale of 8 passed below: 2 gives 16 and 0.5 gives 4. A missing
    // width counts as 0.2, hence 1.6, while one that is not a number gives 0. The dash may be a
    // name or a number, and an unknown name gives a solid line.
    const Case cases[] = {
        {"red,2,dot", 0xFFFF0000, 16.0f, graphics::DashStyleDot},
        {"red", 0xFFFF0000, 1.6f, graphics::DashStyleSolid},
        {"(255:0:0:255), 0.5, 1", 0xFF0000FF, 4.0f, graphics::DashStyleDash},
        {"blue,1,DashDot", 0xFF0000FF, 8.0f, graphics::DashStyleDashDot},
        {"blue,1,4", 0xFF0000FF, 8.0f, graphics::DashStyleDashDotDot},
        {"blue,1,dashes", 0xFF0000FF, 8.0f, graphics::DashStyleSolid},
        {"blue,wide", 0xFF0000FF, 0.0f, graphics::DashStyleSolid},
    };
    for (const Case& c : cases) {
        // The colour starts at a value that no row expects, so a match shows that the parser wrote
        // to it.
        Colour colour = 0x12345678;
        const auto pen = ParsePenText(c.text, 8.0f, colour);
        EXPECT_EQ(pen->GetColor(), c.colour) << c.text;
        EXPECT_EQ(colour, c.colour) << c.text;
        EXPECT_FLOAT_EQ(pen->GetWidth(), c.width) << c.text;
        EXPECT_EQ(pen->GetDashStyle(), c.dash) << c.text;
    }
    // An empty text keeps the colour it is given.
    Colour kept = 0x12345678;
    const auto pen = ParsePenText("", 10.0f, kept);
    EXPECT_EQ(pen->GetColor(), 0x12345678u);
    EXPECT_FLOAT_EQ(pen->GetWidth(), 2.0f);
}

TEST(StringConversionsTest, FontTexts)
{
    struct Case {
        const char* text;
        const char* family;
        float size;
        int style;
    };
    // Sizes are multiplied by 4, so 12 becomes 48. A family without a size is not used: "Tahoma"
    // alone gives Arial at 4. Style words are combined as bits, a number is taken as the bits
    // themselves, and unknown words add nothing.
    const Case cases[] = {
        {"Tahoma", "Arial", 4.0f, 0},
        {"Tahoma,12,bold italic", "Tahoma", 48.0f, graphics::FontStyleBold | graphics::FontStyleItalic},
        {"Arial,10,5", "Arial", 40.0f, 5},
        {"Arial,10,underline strikeout", "Arial", 40.0f, graphics::FontStyleUnderline | graphics::FontStyleStrikeout},
        {"Arial,10,plain", "Arial", 40.0f, 0},
        {"Courier New, 2.5", "Courier New", 10.0f, 0},
    };
    for (const Case& c : cases) {
        const auto font = ParseFontText(c.text, 4.0f);
        EXPECT_EQ(font->GetFamily().GetFamilyName(), c.family) << c.text;
        EXPECT_FLOAT_EQ(font->GetSize(), c.size) << c.text;
        EXPECT_EQ(font->GetStyle(), c.style) << c.text;
        EXPECT_EQ(font->GetUnit(), graphics::UnitPixel) << c.text;
    }
    EXPECT_TRUE(ParseFontText("Arial,10", 1.0f)->IsAvailable());
    // A typeface that cannot be found still gives a font object, which reports that it is
    // unavailable.
    EXPECT_FALSE(ParseFontText("No Such Typeface Anywhere,10", 1.0f)->IsAvailable());
}

TEST(StringConversionsTest, TextFormatTexts)
{
    struct Case {
        const char* text;
        int flags, alignment, line;
    };
    // The parts are flags, alignment and line alignment, each given as words or a number. Flag
    // words are combined, so "nowrap vert" is 4096 | 2. Alignments run 0, 1, 2 from left or top to
    // right or bottom, and both spellings of centre work. Unknown or missing parts give 0.
    const Case cases[] = {
        {"0,centre,bottom", 0, 1, 2},
        {"nowrap vert,right,far", 4096 | 2, 2, 2},
        {"RightToLeft,far,down", 1, 2, 2},
        {"1,2,1", 1, 2, 1},
        {"", 0, 0, 0},
        {"x,Center", 0, 1, 0},
        {"0,left,top", 0, 0, 0},
    };
    for (const Case& c : cases) {
        const auto format = ParseStringFormatText(c.text);
        EXPECT_EQ(format->GetFormatFlags(), c.flags) << c.text;
        EXPECT_EQ(format->GetAlignment(), c.alignment) << c.text;
        EXPECT_EQ(format->GetLineAlignment(), c.line) << c.text;
    }
}

TEST(StringConversionsTest, AreaTexts)
{
    struct Case {
        const char* text;
        float x, y, width, height;
    };
    // The last number is the height, whatever the count: "5,6" sets X and Height, and "1,2,3"
    // leaves Width at 0. Empty parts and parts that are not numbers count as 0.
    const Case cases[] = {
        {"5,6", 5, 0, 0, 6},
        {"1,2,3,4", 1, 2, 3, 4},
        {"  1.5,2, 3 ,4\r\n", 1.5f, 2, 3, 4},
        {"1,2,3", 1, 2, 0, 3},
        {"", 0, 0, 0, 0},
        {",,,7", 0, 0, 0, 7},
        {"a,b,c,d", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const graphics::RectF area = ParseAreaText(c.text);
        EXPECT_FLOAT_EQ(area.X, c.x) << c.text;
        EXPECT_FLOAT_EQ(area.Y, c.y) << c.text;
        EXPECT_FLOAT_EQ(area.Width, c.width) << c.text;
        EXPECT_FLOAT_EQ(area.Height, c.height) << c.text;
    }
}

TEST(StringConversionsTest, NumberLists)
{
    EXPECT_EQ(ParseFloatList("1,2,3"), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(ParseFloatList("1\r\n2\r\n3"), (std::vector<float>{1, 2, 3}));
    // A comma followed by a line break separates only once, so there are three values and not
    // four. The x is kept as 0, which leaves the positions of the other values intact.
    EXPECT_EQ(ParseFloatList("1,\r\n2.5, x"), (std::vector<float>{1, 2.5f, 0}));
    EXPECT_TRUE(ParseFloatList("").empty());
}

TEST(StringConversionsTest, MidiEventTexts)
{
    struct Case {
        int status, channel, data1, data2;
        const char* text;
    };
    // The status comes without channel bits and the channel counts from 1 to 16. The bend text
    // shows 64 for data bytes 0 and 64, not the combined 14-bit value, which would be 8192.
    const Case cases[] = {
        {144, 1, 60, 100, "NOTEON note=60 vel=100 ch=1"},
        {128, 16, 61, 0, "NOTEOFF note=61 vel=0 ch=16"},
        {176, 2, 7, 127, "CC data1=7 data2=127 ch=2"},
        {208, 3, 90, 5, "ATOUCH data1=90 data2=5 ch=3"},
        {224, 4, 0, 64, "PBEND bend=64 ch=4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MidiEventText(c.status, c.channel, c.data1, c.data2), std::optional<std::string>(c.text));
    // Polyphonic pressure (160) and program change (192) give no value at all, which a caller can
    // tell apart from an empty text.
    EXPECT_FALSE(MidiEventText(160, 1, 2, 3).has_value());
    EXPECT_FALSE(MidiEventText(192, 1, 2, 3).has_value());
}
