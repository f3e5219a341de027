// Pen, Font, StringFormat, Text and System Fonts as the factory makes them.
#include "components/gui/CInstSystemFonts.h"
#include "registry/ConnectionKind.h"
#include "support/Canvas.h"
#include "support/DrawingRig.h"

#include <gtest/gtest.h>

#include <optional>

namespace korvane {
namespace {

using graphics::RectF;

// Checks the drawing tools made by type number: 214 gives a pen, 215 a font, 216 a string format,
// 96 draws text with a font and a format, and 443 lists the font families. A test feeds some
// inputs from sources, leaves others unlinked to see the defaults, and asks the output for the
// finished object. Pens and fonts get the scale, in pixels per grid unit, with the request, so
// their sizes are expected in pixels. Text is checked once as recorded drawing calls and once as
// pixels on a canvas.
class DrawingToolsTest : public ::testing::Test {
protected:
    // The component with a string source on each input that gets a text (nullopt: no link).
    CInstCustom& WithStrings(int typeId, std::initializer_list<std::pair<int, const char*>> texts)
    {
        CInstCustom& component = m_rig.Create(typeId);
        for (const auto& [input, text] : texts)
            m_rig.Feed(component, input, kKindString).m_strings[0] = text;
        return component;
    }

    test::DrawingRig m_rig;
};

TEST_F(DrawingToolsTest, StringFormatTakesItsKeywords)
{
    // Case does not matter, and a bare number is taken as the value itself. The flag 4096 is no
    // wrapping and 2 is vertical, so "VERT NOWRAP" gives 4098. Where centre and right both occur,
    // centre wins with 1, and "down" counts as bottom.
    struct Case {
        const char* style;
        const char* horizontal;
        const char* vertical;
        int flags, alignment, lineAlignment;
    } cases[] = {
        {"nowrap", "Centre", "bottom", 4096, 1, 2},
        {"", "2", "", 0, 2, 0},
        {"VERT NOWRAP", "CENTER RIGHT", "down", 4098, 1, 2},
        {"3", "9", "-1", 3, 0, 0}, // alignments outside 0 to 2 are refused: the defaults stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.style) + "|" + c.horizontal + "|" + c.vertical);
        CInstCustom& format = WithStrings(216, {{0, c.style}, {1, c.horizontal}, {2, c.vertical}});
        const graphics::StringFormat* built = format.R2L_GetStringFormat(m_rig.Wave(), 0);
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(built->GetFormatFlags(), c.flags);
        EXPECT_EQ(built->GetAlignment(), c.alignment);
        EXPECT_EQ(built->GetLineAlignment(), c.lineAlignment);
    }
}

TEST_F(DrawingToolsTest, FontDefaultsToArialOneGridUnitHigh)
{
    CInstCustom& bare = m_rig.Create(215);
    const graphics::Font* font = bare.R2L_GetFont(m_rig.Wave(), 8, 0);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetFamily().GetFamilyName(), "Arial");
    EXPECT_EQ(font->GetSize(), 8.0f);
    EXPECT_EQ(font->GetUnit(), graphics::UnitPixel);
    EXPECT_EQ(font->GetStyle(), 0);

    CInstCustom& sized = WithStrings(215, {{0, "Courier New"}, {2, "Bold, Underline"}});
    m_rig.Feed(sized, 1, kKindFloat).m_floats[0] = 12;
    font = sized.R2L_GetFont(m_rig.Wave(), 8, 0);
    EXPECT_EQ(font->GetFamily().GetFamilyName(), "Courier New");
    // The size is in grid units: 12 x scale 8 = 96 pixels.
    EXPECT_EQ(font->GetSize(), 96.0f);
    // Bold is 1 and underline is 4; the words of the list combine to 5.
    EXPECT_EQ(font->GetStyle(), 5);

    // A size of 0 or below keeps the substitute of one grid unit.
    CInstCustom& negative = m_rig.Create(215);
    m_rig.Feed(negative, 1, kKindFloat).m_floats[0] = -3;
    EXPECT_EQ(negative.R2L_GetFont(m_rig.Wave(), 5, 0)->GetSize(), 5.0f);
}

TEST_F(DrawingToolsTest, PenDefaultsToAThinOpaqueBlackSolidLine)
{
    CInstCustom& bare = m_rig.Create(214);
    const graphics::Pen* pen = bare.R2L_GetPen(m_rig.Wave(), 10, 0);
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(pen->GetColor(), 0xFF000000u);
    EXPECT_FLOAT_EQ(pen->GetWidth(), 2.0f);
    EXPECT_EQ(pen->GetDashStyle(), graphics::DashStyleSolid);

    // The width is thickness x scale 10, so 0.5 gives 5, while 0 and -1 fall back to the 2 pixels
    // of the unlinked pen. "dashdot" is style 3, but written with a space it gives solid, 0, as
    // does the number 9.
    struct Case {
        const char* style;
        float thickness;
        float width;
        int dash;
    } cases[] = {{"dashdot", 0.5f, 5, 3}, {"dash dot", 1, 10, 0}, {"DOT", -1, 2, 2}, {"9", 0, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        CInstCustom& styled = WithStrings(214, {{2, c.style}});
        m_rig.Feed(styled, 0, kKindColour).m_colours[0] = 0x80FF0000;
        m_rig.Feed(styled, 1, kKindFloat).m_floats[0] = c.thickness;
        pen = styled.R2L_GetPen(m_rig.Wave(), 10, 0);
        EXPECT_EQ(pen->GetColor(), 0x80FF0000u);
        EXPECT_FLOAT_EQ(pen->GetWidth(), c.width);
        EXPECT_EQ(pen->GetDashStyle(), c.dash);
    }
}

TEST_F(DrawingToolsTest, ToolsPassTriggersOnWithTheirWave)
{
    for (int typeId : {214, 215, 216}) {
        SCOPED_TRACE(typeId);
        CInstCustom& tool = m_rig.Create(typeId);
        test::TestComponent& listener = m_rig.Builder().Add({kKindPen}, {});
        m_rig.Builder().Link(tool, 0, listener, 0);
        const int wave = m_rig.Wave();
        // Input 1 is the thickness of the pen, the size of the font and the horizontal alignment
        // of the format. A trigger there has to leave output 0 exactly once and keep its wave.
        tool.L2R_TriggerId(wave, 1);
        ASSERT_EQ(listener.Count("L2R_TriggerId"), 1);
        EXPECT_EQ(listener.m_received.back().wave, wave);
    }
}

TEST_F(DrawingToolsTest, TextDrawsWithItsDefaultsAndTheLinkedFormat)
{
    CInstCustom& text = WithStrings(96, {{3, "Hello"}});
    m_rig.FeedArea(text, 1, {1, 1, 10, 4});
    m_rig.Feed(text, 2, kKindColour).m_colours[0] = test::kRed;
    const graphics::SolidBrush brush(test::kRed);
    graphics::StringFormat centred;
    centred.SetAlignment(1);
    centred.SetLineAlignment(1);
    // With inputs 4 and 5 unlinked the text uses Arial Black, 8 pixels high at this scale, centred
    // both ways. The area {1, 1, 10, 4} in grid units becomes {8, 8, 80, 32} at scale 8.
    const graphics::Font arialBlack("Arial Black", 8, 0, graphics::UnitPixel);
    EXPECT_EQ(m_rig.Record(text, 0, 0, 8), test::DrawingRig::Expected([&](graphics::Graphics& g) {
                  g.DrawString("Hello", &arialBlack, RectF{8, 8, 80, 32}, &centred, &brush);
              }));

    CInstCustom& format = WithStrings(216, {{1, "right"}});
    m_rig.Builder().Link(format, 0, text, 5);
    graphics::StringFormat right;
    // A linked format replaces the default as a whole: its line alignment stays 0, so the text
    // moves to the top as well as to the right.
    right.SetAlignment(2);
    EXPECT_EQ(m_rig.Record(text, 0, 0, 8), test::DrawingRig::Expected([&](graphics::Graphics& g) {
                  g.DrawString("Hello", &arialBlack, RectF{8, 8, 80, 32}, &right, &brush);
              }));

    CInstCustom& bare = m_rig.Create(96);
    test::TestComponent& after = m_rig.Listener(bare);
    // With no inputs linked nothing is drawn, yet the draw call must still reach the next element
    // of the chain.
    EXPECT_TRUE(m_rig.Record(bare, 0, 0, 8).empty());
    EXPECT_EQ(after.Count("L2R_Draw"), 1);
}

// The ink of the text: the smallest box holding every pixel that is not the background.
std::optional<RectF> InkBox(const test::Canvas& canvas, int width, int height)
{
    // The bounds start inverted, so the first ink pixel sets all four. Without ink, right stays at
    // -1, which is the test for an empty canvas below.
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (canvas.At(x, y) != test::kWhite) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return std::nullopt;
    // The bounds are inclusive, hence the + 1: ink from column 10 to column 12 is 3 wide.
    return RectF{float(left), float(top), float(right - left + 1), float(bottom - top + 1)};
}

TEST_F(DrawingToolsTest, TextLiesInsideItsBoxInLiberationFonts)
{
    // Centred "Arial Black" (bold DejaVu Sans) by default, then "Arial" (Liberation Sans) at the top left.
    CInstCustom& text = WithStrings(96, {{3, "HH"}});
    m_rig.FeedArea(text, 1, {2, 2, 12, 6});
    m_rig.Feed(text, 2, kKindColour).m_colours[0] = test::kBlack;
    {
        test::Canvas canvas(128, 80, test::kWhite);
        m_rig.Draw(text, canvas.G(), 0, 0, 8);
        canvas.Keep("text_default");
        const std::optional<RectF> ink = InkBox(canvas, 128, 80);
        ASSERT_TRUE(ink);
        // The box is 16..111 x 16..63; its centre is (64, 40).
        EXPECT_NEAR(ink->X + ink->Width / 2, 64, 2);
        EXPECT_NEAR(ink->Y + ink->Height / 2, 40, 3);
        // A capital H has no descender, so the ink is at most the 8 pixels of the font size; the
        // lower limit rules out a few stray pixels.
        EXPECT_GT(ink->Height, 4);
        EXPECT_LE(ink->Height, 8);
    }
    CInstCustom& font = WithStrings(215, {{0, "Arial"}});
    m_rig.Feed(font, 1, kKindFloat).m_floats[0] = 3;
    CInstCustom& format = WithStrings(216, {{1, "left"}, {2, "top"}});
    // The links go to the same text element, so the second drawing replaces both of its defaults:
    // the font on input 4 and the format on input 5.
    m_rig.Builder().Link(font, 0, text, 4);
    m_rig.Builder().Link(format, 0, text, 5);
    test::Canvas canvas(128, 80, test::kWhite);
    m_rig.Draw(text, canvas.G(), 0, 0, 8);
    canvas.Keep("text_arial");
    const std::optional<RectF> ink = InkBox(canvas, 128, 80);
    ASSERT_TRUE(ink);
    // 24-pixel capitals: about 17 pixels high, starting near the box's top left corner.
    EXPECT_GE(ink->X, 16);
    EXPECT_LE(ink->X, 24);
    EXPECT_GE(ink->Y, 16);
    EXPECT_LE(ink->Y, 26);
    EXPECT_NEAR(ink->Height, 17, 2);
    // 112 is the right edge of the box: (2 + 12) x 8.
    EXPECT_LE(ink->GetRight(), 112);
}

TEST_F(DrawingToolsTest, SystemFontsListsTheInstalledFamilies)
{
    auto& fonts = static_cast<CInstSystemFonts&>(m_rig.Create(443));
    const std::vector<std::string> installed = graphics::GetInstalledFontFamilies();
    // With an empty list the comparisons below could pass without showing anything.
    ASSERT_FALSE(installed.empty());
    EXPECT_EQ(*fonts.R2L_GetStringArray(m_rig.Wave(), 0), installed);
    EXPECT_EQ(fonts.R2L_GetInt(m_rig.Wave(), 2), static_cast<int>(installed.size()));

    // A list put in by hand shows that reading the outputs does not fetch the families again. In
    // the text at output 1 every name ends in CR LF, the last one included. Output 0 gives an
    // empty text but answers the count, as output 2 does.
    fonts.m_names = {"A", "B"};
    EXPECT_EQ(fonts.R2L_GetString(m_rig.Wave(), 1, nullptr), "A\r\nB\r\n");
    EXPECT_EQ(fonts.R2L_GetString(m_rig.Wave(), 0, nullptr), "");
    EXPECT_EQ(fonts.R2L_GetInt(m_rig.Wave(), 0), 2);

    std::vector<int> order;
    for (int output = 0; output < 3; ++output) {
        test::TestComponent& listener = m_rig.Builder().Add({kKindTrigger}, {});
        // output is captured by value so that each listener keeps its own number, and order by
        // reference so that all three write to one list.
        listener.m_onTrigger = [&order, output](int, int) { order.push_back(output); };
        m_rig.Builder().Link(fonts, output, listener, 0);
    }
    // The trigger lists the families anew, replacing the hand-made "A" and "B", and fires the
    // outputs from 0 to 2.
    fonts.L2R_TriggerId(m_rig.Wave(), 0);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(fonts.m_names, installed);
}

} // namespace
} // namespace korvane
