/*
 * Fills and serves fixed tables of type records, connector glyphs and per-kind prototypes,
 * addressed by number. Constructing the registry object first turns the glyph rows into shape
 * lists, then makes prototypes that point at those glyphs, then registers the component types. The
 * tables own their entries through raw pointers: a store takes over a unique_ptr and deletes what
 * stood there, a lookup lends a pointer, and an out-of-range number gives null. The registry's
 * destructor empties the tables.
 */
#include "registry/ComponentTypeRegistry.h"

#include "registry/ComponentTypeRecord.h"
#include "registry/ConnectionTypeRecord.h"
#include "registry/ConnectorGlyph.h"
#include "registry/ConnectorGlyphTable.h"
#include "registry/TypeRecordShape.h"

#include <span>
#include <utility>

namespace korvane {

namespace {

// The registry's tables. Constant-initialised: all entries are null at load, before the registry fills them
// during static initialisation. They live beside the registry object, so that whatever reads a table also
// brings in the registry that fills it.
constinit ComponentTypeRecord* g_typeRecords[kTypeRecordTableSize] = {};
// Set on its own through SetTypeCount; storing or clearing records does not change it.
constinit int g_typeCount = 0;
constinit ConnectorGlyph* g_glyphs[kGlyphTableSize] = {};
constinit OutputConnectionTypeRecord* g_outputPrototypes[kPrototypeTableSize] = {};
constinit InputConnectionTypeRecord* g_inputPrototypes[kPrototypeTableSize] = {};

// Nulling each entry makes a second run harmless, because deleting null does nothing, and lets
// later lookups report the entry as absent.
template <typename Entry, std::size_t size>
void DeleteAll(Entry* (&table)[size])
{
    for (Entry*& entry : table) {
        delete entry;
        entry = nullptr;
    }
}

template <typename Entry, std::size_t size>
Entry* EntryAt(Entry* (&table)[size], int index)
{
    return index >= 0 && index < static_cast<int>(size) ? table[index] : nullptr;
}

template <typename Entry, std::size_t size>
void StoreAt(Entry* (&table)[size], int index, std::unique_ptr<Entry> entry)
{
    // The table has not taken ownership yet, so an entry with an index outside it is destroyed
    // with the unique_ptr on return.
    if (index < 0 || index >= static_cast<int>(size))
        return;
    // A second store at the same index replaces the first, and pointers handed out for the old
    // entry dangle from here on.
    delete table[index];
    table[index] = entry.release();
}

template <typename Record, std::size_t size>
void StorePrototype(Record* (&table)[size], int kind, int glyphIndex)
{
    auto record = std::make_unique<Record>();
    record->m_kind = kind;
    // The glyph is looked up once, now, and not again when drawing; if its entry is still empty
    // the prototype keeps null and draws nothing.
    record->m_pGlyph = GetConnectorGlyph(glyphIndex);
    StoreAt(table, kind, std::move(record));
}

struct GlyphToType {
    int glyphIndex;
    short typeId;
};

// Each Poly glyph stands in one table only: glyph 5 leads to input type 23, glyph 6 to output type
// 24. Output ids follow no single offset from input ids (2 and 4 for glyph 1, but 91 and 92 for
// glyph 3), hence two explicit lists.
constexpr GlyphToType kModuleInputTypes[] = {
    {1, 2},   {2, 3},   {3, 91},  {4, 73},   {5, 23},   {7, 75},   {8, 60},
    {9, 82},  {10, 112}, {14, 80}, {17, 114}, {20, 122}, {21, 138}, {22, 135},
};
constexpr GlyphToType kModuleOutputTypes[] = {
    {1, 4},   {2, 5},   {3, 92},  {4, 74},   {6, 24},   {7, 76},   {8, 61},
    {9, 83},  {10, 113}, {14, 81}, {17, 115}, {20, 123}, {21, 139}, {22, 136},
};

ComponentTypeRecord* FindByGlyph(std::span<const GlyphToType> table, int glyphIndex)
{
    for (const GlyphToType& row : table)
        if (row.glyphIndex == glyphIndex)
            return GetComponentTypeRecord(row.typeId);
    return nullptr;
}

ShapeArgb ToShapeArgb(glyphs::Argb c)
{
    return {c.a, c.r, c.g, c.b};
}

std::unique_ptr<TypeRecordShape> MakeGlyphShape(const glyphs::Stroke& s)
{
    const ShapeArgb colour = ToShapeArgb(s.colour);
    switch (s.kind) {
    case glyphs::StrokeKind::FilledEllipse:
        return std::make_unique<EllipseShape>(s.x, s.y, s.w, s.h, colour);
    case glyphs::StrokeKind::FilledRect:
        return std::make_unique<RectShape>(s.x, s.y, s.w, s.h, colour);
    case glyphs::StrokeKind::OutlineEllipse:
        return std::make_unique<OutlineEllipseShape>(s.x, s.y, s.w, s.h, s.width, colour, "dashStyleSolid");
    case glyphs::StrokeKind::Line:
        return std::make_unique<LineShape>(s.x, s.y, s.w, s.h, s.width, colour);
    case glyphs::StrokeKind::Arc:
        return std::make_unique<ArcShape>(s.start, s.sweep, s.x, s.y, s.w, s.h, s.width, colour);
    }
    // Reached only by a stroke kind without a case above. AddShape would store the null and the
    // drawing loops dereference every shape, so a new kind needs its case here first.
    return nullptr;
}

} // namespace

// The one registry of the process. It is built before the dynamic initialisers of default priority, so that
// any of them may already read the tables.
__attribute__((init_priority(200))) ComponentTypeRegistry g_componentTypeRegistry;

ComponentTypeRegistry::ComponentTypeRegistry()
{
    // Glyphs must come first, since the prototypes copy glyph pointers out of the table.
    BuildConnectorGlyphs();
    RegisterConnectionKinds();
    RegisterComponentTypes();
}

void ComponentTypeRegistry::BuildConnectorGlyphs()
{
    for (const glyphs::GlyphRow& row : glyphs::GlyphRows()) {
        const glyphs::Argb link = row.linkColour;
        auto glyph = std::make_unique<ConnectorGlyph>(row.id, link.a, link.r, link.g, link.b);
        // Shapes are drawn in list order, so the shared body goes in before the symbol that has to
        // lie on top of it.
        for (const glyphs::Stroke& stroke : glyphs::BodyStrokes(row.body))
            glyph->AddShape(MakeGlyphShape(stroke));
        for (const glyphs::Stroke& stroke : row.strokes)
            glyph->AddShape(MakeGlyphShape(stroke));
        StoreConnectorGlyph(std::move(glyph));
    }
}

void ComponentTypeRegistry::RegisterConnectionKinds()
{
    auto both = [](int kind) {
        CreateInputConnectionType(kind, ConnectionKindToGlyphIndex(kind));
        CreateOutputConnectionType(kind, ConnectionKindToGlyphIndex(kind));
    };
    auto range = [&](int first, int last) {
        for (int kind = first; kind <= last; ++kind)
            both(kind);
    };
    // The calls together cover kinds 1 to 43 once each: 1 to 4, 42, 5, 6 to 13, 43, then 14 to 41.
    range(kKindString, kKindMidi);
    both(kKindVoices);
    // Poly has two glyphs: one for inputs, one for outputs.
    CreateInputConnectionType(kKindPoly, 5);
    CreateOutputConnectionType(kKindPoly, 6);
    range(kKindMono, kKindColour);
    both(kKindColourMatrix);
    range(kKindPen, kKindRecordSet);
}

ComponentTypeRegistry::~ComponentTypeRegistry()
{
    FreeTypeRegistryTables();
}

void ComponentTypeRegistry::StoreRecord(std::unique_ptr<ComponentTypeRecord> record)
{
    // Read before the call: argument evaluation order is unspecified, so the move could otherwise
    // empty the pointer before the id is taken from it.
    const int id = record->GetTypeId();
    StoreAt(g_typeRecords, id, std::move(record));
}

void ComponentTypeRegistry::ClearRecords()
{
    DeleteAll(g_typeRecords);
}

void ComponentTypeRegistry::SetTypeCount(int count)
{
    g_typeCount = count;
}

ComponentTypeRecord* GetComponentTypeRecord(int id)
{
    // Only the low 16 bits count, read as signed: 65541 finds entry 5, while 65535 becomes -1 and
    // gives null.
    return EntryAt(g_typeRecords, static_cast<short>(id & 0xFFFF));
}

int GetComponentTypeCount()
{
    return g_typeCount;
}

ComponentTypeRecord* GetModuleInputTypeRecord(int glyphIndex)
{
    return FindByGlyph(kModuleInputTypes, glyphIndex);
}

ComponentTypeRecord* GetModuleOutputTypeRecord(int glyphIndex)
{
    return FindByGlyph(kModuleOutputTypes, glyphIndex);
}

ConnectorGlyph* GetConnectorGlyph(int index)
{
    return EntryAt(g_glyphs, index);
}

void StoreConnectorGlyph(std::unique_ptr<ConnectorGlyph> glyph)
{
    const int index = glyph->GetId();
    StoreAt(g_glyphs, index, std::move(glyph));
}

OutputConnectionTypeRecord* GetOutputPrototype(int kind)
{
    return EntryAt(g_outputPrototypes, kind);
}

InputConnectionTypeRecord* GetInputPrototype(int kind)
{
    return EntryAt(g_inputPrototypes, kind);
}

void CreateOutputConnectionType(int kind, int glyphIndex)
{
    StorePrototype(g_outputPrototypes, kind, glyphIndex);
}

void CreateInputConnectionType(int kind, int glyphIndex)
{
    StorePrototype(g_inputPrototypes, kind, glyphIndex);
}

void FreeTypeRegistryTables()
{
    // Prototypes outlive their glyphs for a moment here, which works because their defaulted
    // destructors never follow m_pGlyph.
    DeleteAll(g_typeRecords);
    DeleteAll(g_glyphs);
    DeleteAll(g_inputPrototypes);
    DeleteAll(g_outputPrototypes);
}

} // namespace korvane
