/*
 * Puts a text-drawing interface with selected font and colours on top of a borrowed Graphics,
 * which must outlive it. SelectFont has to succeed before text is measured or drawn; until then
 * extents are empty and only backgrounds appear. Measuring and drawing both correct for the layout
 * margin, so callers work with the bare text.
 */
#include "platform/graphics/DeviceContext.h"

#include <cmath>

namespace korvane::graphics {

namespace {
// Text layouts keep a margin of a sixth of the em on either side of a line: the text itself starts after it.
float LayoutMargin(const Font& font)
{
    return font.GetPixelSize() / 6.0f;
}
} // namespace

// Builds the font aside and replaces m_font only at the end, so a failure leaves the old font and
// cell height together.
bool DeviceContext::SelectFont(const LOGFONT& description)
{
    const int style = (description.lfWeight >= 700 ? FontStyleBold : FontStyleRegular) |
                      (description.lfItalic ? FontStyleItalic : FontStyleRegular);
    // The sign only selects the meaning of the height, so the size uses its absolute value; 0
    // stands for 16.
    const float requested = static_cast<float>(std::abs(description.lfHeight == 0 ? 16 : description.lfHeight));
    auto font = std::make_shared<Font>(description.lfFaceName, requested, style, UnitPixel);
    if (!font->IsAvailable())
        return false;
    // A positive height is the whole cell: the em is scaled down so that the line height matches it.
    if (description.lfHeight > 0 && font->GetHeight() > 0)
        font = std::make_shared<Font>(description.lfFaceName, requested * requested / font->GetHeight(), style,
                                      UnitPixel);
    m_font = std::move(font);
    m_cellHeight = std::max(1, static_cast<int>(std::lround(m_font->GetHeight())));
    return true;
}

SIZE DeviceContext::GetTextExtent(const std::string& text) const
{
    if (!m_font)
        return {};
    RectF box;
    m_graphics.MeasureString(text, m_font.get(), RectF{}, nullptr, &box);
    // Takes off both margins: with a 12 pixel em and a box 50 wide, 50 - 2 * 2 = 46. The result is
    // held at 0 or more below.
    const float width = box.Width - 2 * LayoutMargin(*m_font);
    return {static_cast<int>(std::lround(std::max(0.0f, width))), m_cellHeight};
}

void DeviceContext::ExtTextOutOpaque(int x, int y, const RECT& rect, const std::string& text)
{
    // Comes before the font and text checks, so empty text still clears its rectangle.
    FillSolidRect(rect, m_backColour);
    if (!m_font || text.empty() || rect.IsEmpty())
        return;
    // Saved before the clip is narrowed, so that Restore brings back the caller's clip.
    const GraphicsState state = m_graphics.Save();
    m_graphics.SetClip(RectF{static_cast<float>(rect.left), static_cast<float>(rect.top),
                             static_cast<float>(rect.Width()), static_cast<float>(rect.Height())},
                       CombineModeIntersect);
    const SolidBrush brush(ArgbOf(m_textColour));
    // Starts the layout one margin to the left, so that the text itself begins at x.
    m_graphics.DrawString(text, m_font.get(), PointF{static_cast<float>(x) - LayoutMargin(*m_font),
                                                     static_cast<float>(y)},
                          nullptr, &brush);
    m_graphics.Restore(state);
}

void DeviceContext::FillSolidRect(const RECT& rect, COLORREF colour)
{
    if (rect.IsEmpty())
        return;
    const SolidBrush brush(ArgbOf(colour));
    m_graphics.FillRectangle(&brush, static_cast<float>(rect.left), static_cast<float>(rect.top),
                             static_cast<float>(rect.Width()), static_cast<float>(rect.Height()));
}

// Intersects with the clip in force, so repeated calls can narrow the area but not widen it.
void DeviceContext::SelectClipRect(const RECT& rect)
{
    m_graphics.SetClip(RectF{static_cast<float>(rect.left), static_cast<float>(rect.top),
                             static_cast<float>(rect.Width()), static_cast<float>(rect.Height())},
                       CombineModeIntersect);
}

void DeviceContext::ResetClip()
{
    m_graphics.ResetClip();
}

} // namespace korvane::graphics
