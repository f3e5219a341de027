#pragma once
// The process-wide home of all type information: the connector glyphs, the input and output prototype of every
// connection kind, and the type record of every component type. One registry is built during static
// initialisation, before any component exists, and stays read-only until process exit; every lookup is a plain
// table read by number, so no lock guards it.
#include "registry/ShapeColour.h"

#include <memory>
#include <string>

namespace korvane {

class ComponentTypeRecord;
class InputConnectionTypeRecord;

namespace catalogue {
struct CatalogueEntry;
}

class ComponentTypeRegistry {
public:
    // Builds the glyphs, then the connection kinds' prototypes, then the type records.
    ComponentTypeRegistry();
    // Frees every table (FreeTypeRegistryTables).
    ~ComponentTypeRegistry();
    ComponentTypeRegistry(const ComponentTypeRegistry&) = delete;
    ComponentTypeRegistry& operator=(const ComponentTypeRegistry&) = delete;

    // The standard looks. Floats are grid units; colours are A, R, G, B.

    // The standard block: a body-grey body of `rows` pin rows, a white title bar and the caption; input i sits at
    // (0, 2i + 3) and output j at (width, 2j + 3).
    static void AddCaptionBox(int rows, ComponentTypeRecord* record, float width, std::string caption);
    // The input pin at row `index` with, unless the label is empty, the label drawn beside it.
    static InputConnectionTypeRecord* AddLabelledInput(ComponentTypeRecord* record, int index, int kind,
                                                       float labelWidth, std::string label, std::string name);
    static std::unique_ptr<ComponentTypeRecord> NewModuleInputType(short id, std::string caption, int kind);
    static std::unique_ptr<ComponentTypeRecord> NewModuleOutputType(short id, std::string caption, int kind);
    static std::unique_ptr<ComponentTypeRecord> NewConverterType(short id, int inKind, int outKind,
                                                                 std::string caption);
    static std::unique_ptr<ComponentTypeRecord> NewValueType(short id, std::string caption, int inKind, int outKind);
    static std::unique_ptr<ComponentTypeRecord> NewOperatorType(short id, ShapeColour circleColour,
                                                                ShapeColour symbolColour, std::string symbol,
                                                                int inKind, int outKind);
    static std::unique_ptr<ComponentTypeRecord> NewFunctionType(short id, ShapeColour boxColour,
                                                                ShapeColour textColour, std::string caption,
                                                                int inKind, int outKind);

private:
    static void BuildConnectorGlyphs();
    static void RegisterConnectionKinds();
    // Clears the type table, registers ids 1 to 140, then the two calls below.
    static void RegisterComponentTypes();
    // Ids 141 to 449.
    static void RegisterComponentTypesHigh();
    // Ids 450 to 621, then the type count.
    static void RegisterComponentTypesLast();
    static void RegisterRange(int firstId, int lastId);
    static void Register(const catalogue::CatalogueEntry& entry);

    // The type table, kept in ComponentTypeRegistry.cpp.
    static void ClearRecords();
    static void StoreRecord(std::unique_ptr<ComponentTypeRecord> record);
    static void SetTypeCount(int count);
};

// One above the highest registered type id (622 once the registry is built).
int GetComponentTypeCount();

// The module input or module output type that carries a connector of the glyph; null for any other glyph.
ComponentTypeRecord* GetModuleInputTypeRecord(int glyphIndex);
ComponentTypeRecord* GetModuleOutputTypeRecord(int glyphIndex);

// Deletes every type record, glyph and prototype, in that order, and empties the tables; the type count keeps its
// value. Runs at process exit.
void FreeTypeRegistryTables();

} // namespace korvane
