/*
 * Answers two questions about a connector from its connection type record, a null record being
 * allowed in both: the link colour its glyph gives, and the name to use when the connector has
 * none.
 */
#include "model/links/LinkOrder.h"

#include "registry/ConnectionTypeRecord.h"
#include "registry/ConnectorGlyph.h"

namespace korvane {

bool GetGlyphLinkStyle(const ConnectionTypeRecord* record, int& alpha, int& red, int& green, int& blue)
{
    if (!record || !record->GetGlyph())
        return false;
    const ConnectorGlyph* glyph = record->GetGlyph();
    alpha = glyph->m_linkAlpha;
    red = glyph->m_linkRed;
    green = glyph->m_linkGreen;
    blue = glyph->m_linkBlue;
    return true;
}

std::string ConnectorBusName(const std::string& name, const ConnectionTypeRecord* record)
{
    if (!name.empty())
        return name;
    return record ? record->GetName() : std::string();
}

} // namespace korvane
