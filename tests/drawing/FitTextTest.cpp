// Fitting a text into a width with "...": the whole text when it fits, the longest fitting prefix otherwise, and
// "..." alone when nothing fits.
#include "drawing/FitText.h"
#include "platform/Utf8Steps.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

class FitTextTest : public testing::Test {
protected:
    float Width(const std::string& text)
    {
        graphics::RectF box;
        m_graphics.MeasureString(text, &m_font, graphics::RectF{0, 0, 1024, 20}, nullptr, &box);
        return box.Width;
    }
    std::string Fit(const std::string& text, float room)
    {
        return FitText(m_graphics, text, m_font, m_format, room, 20);
    }

    graphics::Bitmap m_bitmap{8, 8};
    graphics::Graphics m_graphics{m_bitmap};
    graphics::StringFormat m_format;
    graphics::Font m_font{"Arial", 11.0f, graphics::FontStyleRegular, graphics::UnitPixel};
};

TEST_F(FitTextTest, WholeTextPrefixOrEllipsis)
{
    const std::string text = "Microphone Array";
    EXPECT_EQ(Fit(text, Width(text) + 1), text);
    // Exactly as wide as the text is not narrower than it: the text is cut.
    EXPECT_NE(Fit(text, Width(text)), text);
    // Room for "Micro..." and a little more, but not for "Microp...".
    const float room = Width("Micro...") + 0.01f;
    ASSERT_LT(room, Width("Microp..."));
    EXPECT_EQ(Fit(text, room), "Micro...");
    EXPECT_EQ(Fit(text, Width("M...") - 0.01f), "...");
    EXPECT_EQ(Fit(text, 0), "...");
}

// Every text is cut at a character boundary to the longest prefix that fits: one more character would not fit,
// also where that character is the text's last but one, and where characters take several bytes.
TEST_F(FitTextTest, CutsTheLongestPrefixOfWholeCharacters)
{
    for (const std::string text : {"iiWWWWWW", "Gr\xC3\xB6\xC3\x9F\x65 WW", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E WW",
                                   "a\xF0\x9F\x8E\xB9\xF0\x9F\x8E\xB9WW"}) {
        for (std::size_t end = NextUtf8Character(text, 0); end < text.size(); end = NextUtf8Character(text, end)) {
            const std::string prefix = text.substr(0, end);
            const float room = Width(prefix + "...") + 0.01f;
            // Where the whole text is narrower than the cut one, the whole text is the answer.
            if (room > Width(text))
                continue;
            EXPECT_EQ(Fit(text, room), prefix + "...") << text << " at " << end;
        }
    }
}

} // namespace
} // namespace korvane
