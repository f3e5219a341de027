/*
 * Draws two kinds of text label on rounded boxes. The caption label measures its text first and
 * derives box, corner radius, outline width and text position from the measured size, so it scales
 * with the font. The value label has a box fixed by the font size alone, whatever the text.
 */
#include "drawing/CaptionLabel.h"

#include "drawing/RoundRect.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Pen.h"
#include "platform/graphics/StringFormat.h"

namespace korvane {

using namespace graphics;

void DrawCaptionLabel(Graphics& graphics, ARGB, const std::string& text, float x, float y, float size,
                      std::int32_t minimumWidth)
{
    const Font font("Arial", size, FontStyleRegular, UnitPixel);
    RectF measured;
    graphics.MeasureString(text, &font, RectF{0, 0, 400, 100}, nullptr, &measured);
    // With a minimum width of 60, a text measured at 100 has an excess of 40 and starts 20 further
    // left; a shorter text is not shifted.
    const float excess = measured.Width > minimumWidth ? measured.Width - minimumWidth : 0.0f;
    const float left = measured.X + x - excess / 2;
    // The box extends beyond the text by 0.3 of its height above and 0.4 in all vertically: a
    // height of 10 gives a box 14 high that starts 3 higher.
    const float top = measured.Y + y - 0.3f * measured.Height;
    const float width = measured.Width + 0.6f * measured.Height;
    const float height = 1.4f * measured.Height;

    // At 270 degrees the gradient runs upwards, from the darker grey at the bottom to the lighter
    // at the top.
    LinearGradientBrush gradient(RectF{left, top, width, height}, 0xC8D2D2D2, 0xC8F0F0F0, 270.0f, false);
    gradient.SetWrapMode(WrapModeTile);
    FillRoundRect(graphics, &gradient, left, top, width, height, 0.2f * height);
    const Pen outline(0xFFC0C0C0, 0.05f * measured.Height);
    DrawRoundRect(graphics, &outline, left, top, width, height, 0.2f * height);

    StringFormat centred;
    centred.SetAlignment(StringAlignmentCenter);
    centred.SetLineAlignment(StringAlignmentCenter);
    const SolidBrush ink(0xFF404040);
    // The cast drops the fraction so the text centre sits on a whole pixel: height 10 and top 20
    // give 29.5, hence 29.
    const float textY = static_cast<float>(static_cast<int>(0.1f * measured.Height + top + height / 2 + 1.5f));
    graphics.DrawString(text, &font, PointF{left + width / 2, textY}, &centred, &ink);
}

void DrawValueLabel(Graphics& graphics, const std::string& text, float x, float y, float size, bool highlighted)
{
    // A radius of half the height makes the ends of the tag full half circles.
    FillRoundRectColour(graphics, highlighted ? 0xFFFF8080 : 0xFFFFFFFF, x - 2 * size, y, 4 * size, size, size / 2);
    const Font font("Arial", size, FontStyleRegular, UnitPixel);
    StringFormat centred;
    centred.SetAlignment(StringAlignmentCenter);
    centred.SetLineAlignment(StringAlignmentCenter);
    graphics.SetTextRenderingHint(TextRenderingHintAntiAlias);
    const SolidBrush ink(0xFF000000);
    const RectF layout = highlighted ? RectF{x - 2 * size, y, 4 * size, size} : RectF{x - 4 * size, y, 8 * size, size};
    graphics.DrawString(text, &font, layout, &centred, &ink);
}

} // namespace korvane
