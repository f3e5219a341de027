// The Text component's box on the schematic: a shadow, the connectors, the green body, the white text area and the
// text, painted by the painter window object in the edit window's font so that it looks as it will in the editor.
#include "components/gui/CInstTextData.h"

#include "drawing/CaptionLabel.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/Graphics.h"

namespace korvane {

namespace {

constexpr graphics::ARGB kShadowColour = 0x80808080;
constexpr graphics::ARGB kBodyColour = 0xFF006000;
constexpr graphics::ARGB kTextAreaColour = 0xFFFFFFFF;

} // namespace

void CInstTextData::Draw(graphics::Graphics* graphics, float zoom, CInstCustom*, const graphics::RectF*)
{
    DrawAlternate(graphics, m_x * zoom, (m_y - 1.0f) * zoom, zoom);
    DrawCaptionLabel(*graphics, kCaptionColour, m_caption, m_x * zoom, (m_y - 1.5f) * zoom, 1.1f * zoom,
                     static_cast<std::int32_t>(m_width * zoom));
}

void CInstTextData::DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom)
{
    if (!graphics || zoom == 0.0f)
        return;
    const float z = zoom;
    const float boxWidth = (m_width + 2.0f) * z, boxHeight = (m_height + 0.8f) * z;
    // The grid position of the block that these pixels stand for.
    const float gx = px / z, gy = py / z + 1.0f;

    const graphics::SolidBrush shadow(kShadowColour);
    graphics->FillRectangle(&shadow, px + 0.4f * z, py + z, boxWidth, boxHeight);
    DrawConnectorShadows(graphics, z, gx, gy);
    const graphics::SolidBrush body(kBodyColour);
    graphics->FillRectangle(&body, px, py + 0.6f * z, boxWidth, boxHeight);
    DrawConnectorsAt(graphics, z, gx, gy);
    const graphics::SolidBrush area(kTextAreaColour);
    graphics->FillRectangle(&area, px + z, py + z, m_width * z, m_height * z);

    // The painter draws through the graphics' own transform, so the rectangle is taken at this block's pixels.
    m_painter.SetEditText(m_text);
    m_painter.PaintText(*graphics, EditRectAt(px + z, py + z, z), z);
}

} // namespace korvane
