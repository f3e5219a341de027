#pragma once
// Everything that is fixed about one component type: its 16-bit type id, caption, tags, the rectangle of its
// block, its pins (one connection-type record per connector, in connector index order), the elements that draw
// its block and the named areas where components place in-place editors. Registration builds one record per
// type at start-up; nothing changes a record afterwards. A component keeps a pointer to the record of its type,
// and the record builds the component's fixed connectors.
#include "model/connectors/ConnectorArray.h"
#include "platform/Array.h"
#include "registry/ConnectionTypeRecord.h"
#include "registry/ShapeColour.h"
#include "registry/TypeRecordShape.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvane {

class CInstCustom;

// A named rectangle of a type's block, in grid units relative to the component's grid position.
struct TypeRecordEditArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::string name;
};

class ComponentTypeRecord {
public:
    ComponentTypeRecord() = default;
    virtual ~ComponentTypeRecord() = default;
    ComponentTypeRecord(const ComponentTypeRecord&) = delete;
    ComponentTypeRecord& operator=(const ComponentTypeRecord&) = delete;

    std::int16_t GetTypeId() const { return m_typeId; }
    const std::string& GetCaption() const { return m_caption; }

    // Building (registration). Floats are grid units; ShapeColour components are truncated to integers.
    void SetBounds(float x, float y, float width, float height);
    // Appends a pin copied from the registry's prototype of the kind; without a prototype, shows a message
    // box and adds nothing (the result is then null).
    InputConnectionTypeRecord* AddInputPin(int kind, float x, float y, const std::string& name);
    OutputConnectionTypeRecord* AddOutputPin(int kind, float x, float y, const std::string& name);
    // A text item: the text centred in the rectangle (x, y, width, height) over the fill colour.
    void AddText(std::string text, std::string fontName, float size, ShapeColour rectangle, ShapeColour fill,
                 ShapeColour textColour);
    // An area named "editArea"; each value truncated toward zero.
    void AddEditArea(float x, float y, float width, float height);
    void AddRoundRect(float x, float y, float width, float height, ShapeColour colour);
    void AddRoundRectArgb(float x, float y, float width, float height, int a, int r, int g, int b);
    void AddLine(float x, float y, float dx, float dy, ShapeColour colour, float lineWidth);
    // A filled circle with its top-left corner at (x, y).
    void AddCircle(float x, float y, float diameter, ShapeColour colour);
    void AddRect(float x, float y, float width, float height, ShapeColour colour);

    int GetInputPinCount() const { return static_cast<int>(m_inputPins.size()); }
    int GetOutputPinCount() const { return static_cast<int>(m_outputPins.size()); }
    InputConnectionTypeRecord* GetInputPin(int index) const { return m_inputPins.at(index).get(); }
    OutputConnectionTypeRecord* GetOutputPin(int index) const { return m_outputPins.at(index).get(); }

    // True when some tag equals the text exactly.
    bool HasTag(const std::string& tag) const;
    // True when a pin's glyph has the id; asking for 5 (input Poly) also finds Poly outputs (glyph 6).
    bool HasPinWithGlyph(int glyphId) const;
    // The first edit area of the name, or null.
    const TypeRecordEditArea* FindEditArea(const std::string& name) const;

    // One connector per pin, in pin order, at (dx, dy) plus the pin's position truncated toward zero, pointed
    // at its pin and appended to the array. The caller numbers them.
    void CreateOutputConnectors(CInstCustom* component, OutputConnectorArray& array, int dx, int dy) const;
    void CreateInputConnectors(CInstCustom* component, InputConnectorArray& array, int dx, int dy) const;

    // Drawing at the component's grid position (x, y), scale pixels per grid unit.
    // The block: every element in list order.
    void Draw(graphics::Graphics& graphics, float scale, float x, float y) const;
    // The elements' drop shadows.
    void DrawShadow(graphics::Graphics& graphics, float scale, int x, int y) const;
    // The selection frame: the bounds in pixels (truncated toward zero), outlined by a solid 3-pixel green pen.
    void DrawSelection(graphics::Graphics& graphics, float scale, int x, int y) const;

    // Status tag first, then "low" or "high" where present, then at most one group tag.
    CStringArray m_tags;
    // Named rectangles for in-place editors.
    std::vector<TypeRecordEditArea> m_editAreas;
    // The type's name as registered.
    std::string m_caption;
    // The block's rectangle in grid units, relative to the component's grid position.
    double m_x = 0.0;
    double m_y = 0.0;
    double m_width = 0.0;
    double m_height = 0.0;
    // The key of the type in the registry, the factory and the schematic stream.
    std::int16_t m_typeId = 0;
    // One pin per connector, in connector index order; owned.
    std::vector<std::unique_ptr<InputConnectionTypeRecord>> m_inputPins;
    std::vector<std::unique_ptr<OutputConnectionTypeRecord>> m_outputPins;
    // Text items and shapes, drawn in list order; owned.
    std::vector<std::unique_ptr<TypeRecordShape>> m_elements;
};

// Entries of the type-record table, indexed by type id.
constexpr int kTypeRecordTableSize = 1000;

// The type record at the index given by the low 16 bits of the id read as a signed number; null for an empty
// entry and for an index outside the table.
ComponentTypeRecord* GetComponentTypeRecord(int id);

// The selection frame of a block: the closed outline of the pixel rectangle with a solid 3-pixel green pen.
void DrawSelectionFrame(graphics::Graphics& graphics, float left, float top, float right, float bottom);

} // namespace korvane
