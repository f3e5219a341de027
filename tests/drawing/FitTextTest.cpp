// Fitting a text into a width with "...": the whole text when it fits, the longest fitting prefix otherwise, and
// "..." alone when nothing fits.
#include "drawing/FitText.h"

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

} // namespace
} // namespace korvane
