#pragma once
// Connection-type records: what a connector carries (its connection kind), its default name, its place on the
// block (for the pins of a type record) and its glyph. The registry keeps one output and one input prototype
// per connection kind; every pin of a type record is a copy of its kind's prototype with a position and a name.
// Connectors only point at records; nothing but the registry and the type records owns them.
#include "registry/ConnectionKind.h"

#include <string>
#include <vector>

namespace korvane {

class ConnectorGlyph;

namespace graphics {
class Graphics;
}

// Entries of each prototype table, indexed by connection kind; kinds 1 to 43 are filled.
constexpr int kPrototypeTableSize = 100;

class ConnectionTypeRecord {
public:
    ConnectionTypeRecord() = default;
    virtual ~ConnectionTypeRecord() = default;
    ConnectionTypeRecord(const ConnectionTypeRecord&) = delete;
    ConnectionTypeRecord& operator=(const ConnectionTypeRecord&) = delete;

    int GetKind() const { return m_kind; }
    const std::string& GetName() const { return m_name; }
    ConnectorGlyph* GetGlyph() const { return m_pGlyph; }

    // Draws the glyph's shapes at the connector's grid position (x, y), scale pixels per grid unit; nothing
    // without a glyph.
    void Draw(graphics::Graphics& graphics, float scale, float x, float y) const;
    // The shapes' drop shadows for a connector at the grid position (x, y).
    void DrawShadow(graphics::Graphics& graphics, float scale, int x, int y) const;

    // Pins: the connector's position relative to the component's grid position, in grid units.
    double m_x = 0.0;
    double m_y = 0.0;
    // The connection kind, 1 to 43.
    int m_kind = 0;
    // Pins: the connector's default name; prototypes: empty.
    std::string m_name;
    // Shared with the glyph table, not owned.
    ConnectorGlyph* m_pGlyph = nullptr;
};

class OutputConnectionTypeRecord : public ConnectionTypeRecord {};

class InputConnectionTypeRecord : public ConnectionTypeRecord {
public:
    // Further connection kinds; filled for one pin at registration and read by nothing.
    std::vector<int> m_furtherKinds;
};

// The registry's prototype of a connection kind; null for a kind outside the table or without a prototype.
OutputConnectionTypeRecord* GetOutputPrototype(int kind);
InputConnectionTypeRecord* GetInputPrototype(int kind);

// Create the prototype of a kind with the glyph found at the glyph index, and store it at the kind's entry.
void CreateOutputConnectionType(int kind, int glyphIndex);
void CreateInputConnectionType(int kind, int glyphIndex);

// Glyph index of a connection kind (kind + 1 above 5; kind 5 gives the input Poly glyph 5), and back.
int ConnectionKindToGlyphIndex(int value);
int GlyphIndexToConnectionKind(int value);

} // namespace korvane
