#pragma once
// The symbol drawn at a connector of one connection kind, and the colour of the links that start at such a
// connector. Glyphs are built once with the type registry and only read afterwards; records and connectors
// point at them and never own them.
#include "registry/TypeRecordShape.h"

#include <memory>
#include <string>
#include <vector>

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
    const std::vector<std::unique_ptr<TypeRecordShape>>& GetShapes() const { return m_shapes; }

    // Appends a shape to the glyph's drawing (building only).
    void AddShape(std::unique_ptr<TypeRecordShape> shape) { m_shapes.push_back(std::move(shape)); }

    // Every shape with its origin at the pixel position (px, py), scale pixels per grid unit.
    void DrawAt(graphics::Graphics& graphics, double scale, double px, double py) const;
    // Centred in the pixel box, its body circle filling 90 % of the smaller side; nothing in an empty box.
    void DrawFitted(graphics::Graphics& graphics, float x, float y, float width, float height) const;

    // The glyph index, equal to the glyph's place in the glyph table.
    int m_id;
    // Drawn in list order; coordinates in grid units around the connector's position (0, 0). Owned.
    std::vector<std::unique_ptr<TypeRecordShape>> m_shapes;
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
// Stores a glyph at the index equal to its id (registry construction).
void StoreConnectorGlyph(std::unique_ptr<ConnectorGlyph> glyph);

// Draws the first glyph of the table (entries 0 to 44) whose id is the given id fitted into the pixel box;
// nothing when none has it.
void DrawConnectorGlyph(graphics::Graphics& graphics, int glyphId, float x, float y, float width, float height);

// The index of the first glyph name equal to the name (exact, case-sensitive); 0 when none matches.
int FindGlyphIndex(const std::string& name);
// The glyph name at an index; the empty string outside 0 to 44.
std::string GetGlyphName(int index);

} // namespace korvane
