/*
 * Sizes and paints a block from its connector counts. Draw passes a pixel position to the virtual
 * DrawAlternate, while the drawing helpers take grid units and multiply by the zoom themselves.
 * DrawBusBlock paints in layers, from the box up to the connectors, so the order of its calls
 * decides what covers what.
 */
#include "components/data/CInstGrownBlock.h"

#include "drawing/CaptionLabel.h"
#include "drawing/FitText.h"
#include "drawing/RoundRect.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/StringFormat.h"
#include "registry/ComponentTypeRecord.h"

#include <algorithm>

namespace korvane {

using namespace graphics;

namespace {

// The top byte is alpha: 0x80 leaves the shadow about half transparent.
constexpr ARGB kShadowColour = 0x80808080;
constexpr ARGB kBodyColour = 0xFF606060;
constexpr ARGB kLabelColour = 0xFF808080;
constexpr ARGB kLabelText = 0xFFFFFFFF;
constexpr float kShadowOffset = 0.4f;

// Writes the colour only when it returns true; a null connector or one without a link style leaves
// it untouched.
template <typename Connector>
bool GlyphLinkColour(const Connector* connector, ARGB& colour)
{
    int a = 0, r = 0, g = 0, b = 0;
    if (!connector || !connector->GetLinkStyle(a, r, g, b))
        return false;
    colour = MakeARGB(a, r, g, b);
    return true;
}

} // namespace

void CInstGrownBlock::GetScreenRect(int& left, int& top, int& width, int& height, float zoom)
{
    // With 2 inputs, 5 outputs and a least half-height of 3, half is 6 and the height 13 units,
    // the same as the 2 * 5 + 3 of a bus box with 5 rows.
    const int half = std::max({LeastHalfHeight(), GetInputCount() + 1, GetOutputCount() + 1});
    left = static_cast<int>((m_x - 1) * zoom);
    top = static_cast<int>(m_y * zoom);
    // The 6 units of the box plus one on either side, which leaves room for the shadow.
    width = static_cast<int>(8 * zoom);
    height = static_cast<int>((2 * half + 1) * zoom);
}

void CInstGrownBlock::Draw(Graphics* graphics, float zoom, CInstCustom*, const RectF*)
{
    DrawAlternate(graphics, m_x * zoom, m_y * zoom, zoom);
    DrawCaptionLabel(*graphics, kCaptionColour, m_caption, m_x * zoom, (m_y - 1.5f) * zoom, 1.1f * zoom,
                     static_cast<int>(kBoxWidth * zoom));
}

void CInstGrownBlock::FillBox(Graphics& graphics, float x, float y, float height, float zoom, bool rounded)
{
    const auto fill = [&](ARGB colour, float left, float top) {
        if (rounded) {
            FillRoundRectColour(graphics, colour, left * zoom, top * zoom, kBoxWidth * zoom, height * zoom, zoom);
        } else {
            const SolidBrush brush(colour);
            graphics.FillRectangle(&brush, left * zoom, top * zoom, kBoxWidth * zoom, height * zoom);
        }
    };
    // The shadow goes first so that the body covers all but a strip at the right and bottom.
    fill(kShadowColour, x + kShadowOffset, y + kShadowOffset);
    fill(kBodyColour, x, y);
}

void CInstGrownBlock::DrawChannelLabel(Graphics& graphics, const std::string& name, float x, float y, float width,
                                       float zoom)
{
    if (name.empty())
        return;
    const float top = (y - 0.8f) * zoom, height = 1.6f * zoom;
    const GraphicsPath tab = LabelTabPath(x * zoom, top, width * zoom, height);
    const SolidBrush grey(kLabelColour);
    graphics.FillPath(&grey, &tab);
    const Font font("Arial", 0.8f * zoom, FontStyleRegular, UnitPixel);
    StringFormat format;
    format.SetAlignment(StringAlignmentNear);
    format.SetLineAlignment(StringAlignmentCenter);
    format.SetFormatFlags(StringFormatFlagsNoWrap);
    const SolidBrush ink(kLabelText);
    const RectF layout{x * zoom, top, width * zoom, height};
    graphics.DrawString(FitText(graphics, name, font, format, layout.Width, layout.Height), &font, layout, &format,
                        &ink);
}

void CInstGrownBlock::DrawBusBlock(Graphics& graphics, float x, float y, float zoom, int rows, int first,
                                   const BusChannels& channels, float inset, float narrower)
{
    FillBox(graphics, x, y, 2.0f * rows + 3.0f, zoom, false);
    if (m_pType)
        m_pType->Draw(graphics, zoom, x, y);
    // Connectors before the first channel get no label. With first at 1, connector 1 shows channel
    // 0 and sits 5 units below the top.
    for (int k = first; k < rows; ++k) {
        const int channel = k - first;
        const std::string name = channel < channels.GetCount() ? channels.GetAt(channel) : "*n/a";
        DrawChannelLabel(graphics, name, x + inset, y + 2.0f * k + 3.0f, kBoxWidth - narrower, zoom);
    }
    // Drawn last, so the connectors lie over the box and the labels.
    DrawConnectorsAt(&graphics, zoom, x, y);
}

bool CInstGrownBlock::LinkColourOf(const InputConnector* input, ARGB& colour)
{
    return GlyphLinkColour(input, colour);
}

bool CInstGrownBlock::LinkColourOf(const OutputConnector* output, ARGB& colour)
{
    return GlyphLinkColour(output, colour);
}

} // namespace korvane
