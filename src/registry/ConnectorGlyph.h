#pragma once
// The symbol drawn at a connector of one connection kind, and the colour of the links that start at such a
// connector. Glyphs are built once with the type registry and only read afterwards; records and connectors
// point at them and never own them.
#include <string>

namespace korvane {

class ConnectorGlyph {
public:
    ConnectorGlyph(int id, int linkAlpha, int linkRed, int linkGreen, int linkBlue)
        : m_id(id), m_linkAlpha(linkAlpha), m_linkRed(linkRed), m_linkGreen(linkGreen), m_linkBlue(linkBlue)
    {
    }
    virtual ~ConnectorGlyph() = default;
    ConnectorGlyph(const ConnectorGlyph&) = delete;
    ConnectorGlyph& operator=(const ConnectorGlyph&) = delete;

    int GetId() const { return m_id; }

    // The glyph index, equal to the glyph's place in the glyph table.
    int m_id;
    // Colour of links drawn from connectors with this glyph: A, R, G, B, each 0 to 255.
    int m_linkAlpha;
    int m_linkRed;
    int m_linkGreen;
    int m_linkBlue;
};

// Entries of the glyph table, indexed by glyph index; glyphs 1 to 44 are filled.
constexpr int kGlyphTableSize = 100;

// The glyph at a glyph index; null for an index outside the table or an empty entry.
ConnectorGlyph* GetConnectorGlyph(int index);

} // namespace korvane
