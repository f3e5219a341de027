/*
 * Draws a connector through its shared glyph, and converts between connection kinds and glyph
 * indexes, which differ by one above 5.
 */
#include "registry/ConnectionTypeRecord.h"

#include "registry/ConnectorGlyph.h"

namespace korvane {

void ConnectionTypeRecord::Draw(graphics::Graphics& graphics, float scale, float x, float y) const
{
    if (!m_pGlyph)
        return;
    for (const auto& shape : m_pGlyph->GetShapes())
        shape->Draw(graphics, scale, x, y);
}

void ConnectionTypeRecord::DrawShadow(graphics::Graphics& graphics, float scale, int x, int y) const
{
    if (!m_pGlyph)
        return;
    for (const auto& shape : m_pGlyph->GetShapes())
        shape->DrawShadow(graphics, scale, x, y);
}

int ConnectionKindToGlyphIndex(int value)
{
    // Kind 6 becomes glyph 7, because glyph 6 is the second Poly glyph.
    return value > 5 ? value + 1 : value;
}

int GlyphIndexToConnectionKind(int value)
{
    // Glyphs 5 and 6 both give kind 5, so converting glyph 6 there and back ends at 5.
    return value > 5 ? value - 1 : value;
}

} // namespace korvane
