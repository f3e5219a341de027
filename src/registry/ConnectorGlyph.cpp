/*
 * Draws glyphs at a pixel position or fitted into a box, and finds them by id or by name. Ids are
 * searched in the registry's table, names in kGlyphNames.
 */
#include "registry/ConnectorGlyph.h"

#include "registry/ConnectorGlyphTable.h"

namespace korvane {

void ConnectorGlyph::DrawAt(graphics::Graphics& graphics, double scale, double px, double py) const
{
    for (const auto& shape : m_shapes)
        shape->DrawAt(graphics, scale, px, py);
}

void ConnectorGlyph::DrawFitted(graphics::Graphics& graphics, float x, float y, float width, float height) const
{
    // Two grid units span the shorter side: a 40 by 20 box gives scale 10, so the 1.8 unit body
    // circle becomes 18 pixels wide.
    const float scale = width < height ? width / 2 : height / 2;
    if (scale > 0)
        DrawAt(graphics, scale, x + width / 2, y + height / 2);
}

void DrawConnectorGlyph(graphics::Graphics& graphics, int glyphId, float x, float y, float width, float height)
{
    for (int index = 0; index < glyphs::kGlyphNameCount; ++index) {
        const ConnectorGlyph* glyph = GetConnectorGlyph(index);
        if (glyph && glyph->GetId() == glyphId) {
            glyph->DrawFitted(graphics, x, y, width, height);
            return;
        }
    }
}

int FindGlyphIndex(const std::string& name)
{
    // "Poly" stands at 5 and 6, so this search returns 5 for it.
    for (int i = 0; i < glyphs::kGlyphNameCount; ++i)
        if (name == glyphs::kGlyphNames[i])
            return i;
    return 0;
}

std::string GetGlyphName(int index)
{
    if (index < 0 || index >= glyphs::kGlyphNameCount)
        return {};
    return glyphs::kGlyphNames[index];
}

} // namespace korvane
