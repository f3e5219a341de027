// The list selector's block: shadow, body, items, connectors, title strip and caption label.
#include "drawing/CaptionLabel.h"
#include "drawing/FitText.h"
#include "drawing/RoundRect.h"
#include "model/CListSelectorBase.h"
#include "registry/ComponentTypeRecord.h"

namespace korvane {

namespace {
using graphics::ARGB;

// The top byte is alpha: 0x80 is 128 of 255, so the schematic shows through the shadow, while the
// opaque colours below start with 0xFF.
constexpr ARGB kShadow = 0x80808080;
constexpr ARGB kBody = 0xFF606060;
constexpr ARGB kTitle = 0xFFFFFFFF;
constexpr ARGB kItem = 0xFF808080;
constexpr ARGB kDisabledItem = 0xFF737373;
constexpr ARGB kText = 0xFFFFFFFF;
constexpr ARGB kDisabledText = 0xFFC0C0C0;

// The cast drops the fraction towards zero, so 7.9 gives 7 and -7.9 gives -7; it does not round
// down for negative coordinates.
int Trunc(float value)
{
    return static_cast<int>(value);
}

// An item's shape: square at one end, a half circle of its height at the other.
graphics::GraphicsPath ItemShape(const graphics::RectF& r, bool itemsLeft)
{
    graphics::GraphicsPath path;
    if (itemsLeft) {
        // The line runs from bottom left to top left, and the arc starts at the top of its circle
        // (270 degrees) and sweeps clockwise to the bottom. Both pieces follow one direction, so
        // the joining edges don't cross.
        path.AddLine(r.X, r.Y + r.Height, r.X, r.Y);
        path.AddArc(r.X + r.Width - r.Height, r.Y, r.Height, r.Height, 270.0f, 180.0f);
    } else {
        path.AddLine(r.X + r.Width, r.Y, r.X + r.Width, r.Y + r.Height);
        path.AddArc(r.X, r.Y, r.Height, r.Height, 90.0f, 180.0f);
    }
    // Closing adds the missing long edge, from the end of the arc back to the start of the line.
    path.CloseFigure();
    return path;
}

// The text fitted to the rectangle's width less a quarter unit, drawn 0.1 units low.
void DrawFittedText(graphics::Graphics& graphics, const std::string& text, const graphics::RectF& r, float scale,
                    bool bold, bool itemsLeft, ARGB colour)
{
    const graphics::Font font("Arial", 1.1f * scale, bold ? graphics::FontStyleBold : graphics::FontStyleRegular,
                              graphics::UnitPixel);
    graphics::StringFormat format;
    format.SetAlignment(itemsLeft ? graphics::StringAlignmentNear : graphics::StringAlignmentFar);
    format.SetLineAlignment(graphics::StringAlignmentCenter);
    // Only the fitting uses the reduced width; the text is then drawn in the full one, which
    // leaves a quarter unit spare. At scale 10 a 100 pixel rectangle fits text to 97.5 pixels.
    const std::string shown = FitText(graphics, text, font, format, r.Width - 0.25f * scale, r.Height);
    const graphics::SolidBrush brush(colour);
    graphics.DrawString(shown, &font, graphics::RectF{r.X, r.Y + 0.1f * scale, r.Width, r.Height}, &format, &brush);
}
} // namespace

void CListSelectorBase::Draw(graphics::Graphics* graphics, float zoom, CInstCustom*, const graphics::RectF*)
{
    DrawAlternate(graphics, static_cast<float>(m_x) * zoom, static_cast<float>(m_y) * zoom, zoom);
    // The label's row starts 1.5 grid units above the block, so it lies outside the height that
    // GetHeight reports.
    DrawCaptionLabel(*graphics, kCaptionColour, m_caption, static_cast<float>(m_x) * zoom,
                     (static_cast<float>(m_y) - 1.5f) * zoom, 1.1f * zoom, Trunc(m_width * zoom));
}

void CListSelectorBase::DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom)
{
    // A zoom of zero would divide by zero when the grid position is worked out below.
    if (!graphics || zoom == 0.0f)
        return;
    graphics::Graphics& g = *graphics;
    // Back from pixels to grid units, because GetItemRect and the item methods take a grid
    // position and apply the scale themselves.
    const float s = zoom, gx = px / s, gy = py / s;
    const float rows = static_cast<float>(GetHeight());
    // Painting order matters from here: the shadow lies under the body, the body under the items,
    // and the title strip goes over whatever reaches into the top 1.5 units.
    FillRoundRectColour(g, kShadow, px + 0.4f * s, py + 0.4f * s, m_width * s, rows * s, s);
    FillRoundRectColour(g, kBody, px, py, m_width * s, rows * s, s);
    for (int i = 0; i < GetItemCount(); ++i)
        DrawItem(i, gx, gy, g, s);
    if (m_items.empty())
        DrawEmptyText(gx, gy, g, s);
    DrawConnectorsAt(graphics, s, gx, gy);
    FillRoundRectColour(g, kTitle, px, py, m_width * s, 1.5f * s, s);
    if (m_pType) {
        const graphics::Font font("Arial", 1.1f * s, graphics::FontStyleRegular, graphics::UnitPixel);
        graphics::StringFormat format;
        format.SetAlignment(graphics::StringAlignmentCenter);
        format.SetLineAlignment(graphics::StringAlignmentCenter);
        const graphics::SolidBrush black(0xFF000000);
        g.DrawString(m_pType->GetCaption(), &font, graphics::RectF{px, py + 0.125f * s, m_width * s, 1.5f * s},
                     &format, &black);
    }
}

void CListSelectorBase::DrawItem(int index, float gx, float gy, graphics::Graphics& graphics, float scale)
{
    if (index >= GetItemCount())
        return;
    const float s = scale;
    const graphics::RectF r = GetItemRect(index, gx, gy, s);
    const bool selected = IsSelected(index);
    // Drawn before the item is filled, so the shape covers the line's first quarter unit. With gy
    // 10, item 2 selected and scale 10, the line runs from y = (10 + 3 + 4) * 10 = 170 up to 130,
    // the first output row.
    if (selected && m_showMarker && m_singleSelect) {
        const graphics::Pen marker(m_markerColour, 0.4f * s);
        graphics.DrawLine(&marker, static_cast<float>(Trunc(r.X + r.Width - 0.25f * s)),
                          static_cast<float>(Trunc((gy + 3.0f + 2.0f * static_cast<float>(m_selected)) * s)),
                          static_cast<float>(Trunc((gx + m_width) * s)), static_cast<float>(Trunc((gy + 3.0f) * s)));
    }
    // Selection wins over the disabled state, here and in the text colour, so a selected item that
    // is disabled looks like any other selected one.
    const ARGB fill = selected ? m_selectedColour : IsItemDisabled(index) ? kDisabledItem : kItem;
    const graphics::GraphicsPath shape = ItemShape(r, m_itemsLeft != 0);
    const graphics::SolidBrush brush(fill);
    graphics.FillPath(&brush, &shape);
    DrawItemText(index, gx, gy, graphics, s);
    if (selected) {
        const graphics::Pen outline(m_markerColour, 0.25f * s);
        graphics.DrawPath(&outline, &shape);
    }
}

void CListSelectorBase::DrawItemText(int index, float gx, float gy, graphics::Graphics& graphics, float scale)
{
    const float s = scale;
    graphics::RectF r = GetItemRect(index, gx, gy, s);
    const bool selected = IsSelected(index);
    // At scale 10 with an indent of 1, a selected item is inset by 5 + 10 = 15 pixels and another
    // by 12.5.
    const float inset = (selected ? 0.5f : 0.25f) * s + m_textIndent * s;
    // Left-aligned text needs its left edge moved in; for right-aligned text the smaller width
    // alone pulls the right edge inwards.
    if (m_itemsLeft)
        r.X += inset;
    r.Width -= inset;
    const ARGB colour = !selected && IsItemDisabled(index) ? kDisabledText : kText;
    DrawFittedText(graphics, m_items[static_cast<std::size_t>(index)], r, s, selected, m_itemsLeft != 0, colour);
}

void CListSelectorBase::DrawEmptyText(float gx, float gy, graphics::Graphics& graphics, float scale)
{
    const float s = scale;
    // The rectangle of item 0 is computed although the list is empty; it only places the text in
    // the first row.
    graphics::RectF r = GetItemRect(0, gx, gy, s);
    const float inset = (m_textIndent + 1.0f) * s;
    if (m_itemsLeft)
        r.X += inset;
    // One unit is added back against the inset's fixed unit, so with no indent the width stays
    // that of an item.
    r.Width = r.Width + s - inset;
    DrawFittedText(graphics, GetEmptyText(), r, s, false, m_itemsLeft != 0, kText);
}

} // namespace korvane
