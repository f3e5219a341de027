#include "registry/ConnectionTypeRecord.h"

#include "registry/ConnectorGlyph.h"

namespace korvane {

namespace {
// Constant-initialised: the registry fills them during static initialisation, before any component exists.
OutputConnectionTypeRecord* g_outputPrototypes[kPrototypeTableSize] = {};
InputConnectionTypeRecord* g_inputPrototypes[kPrototypeTableSize] = {};

bool InTable(int kind)
{
    return kind >= 0 && kind < kPrototypeTableSize;
}

template <typename Record>
void StorePrototype(Record* (&table)[kPrototypeTableSize], int kind, int glyphIndex)
{
    if (!InTable(kind))
        return;
    auto* record = new Record;
    record->m_kind = kind;
    record->m_pGlyph = GetConnectorGlyph(glyphIndex);
    delete table[kind];
    table[kind] = record;
}
} // namespace

OutputConnectionTypeRecord* GetOutputPrototype(int kind)
{
    return InTable(kind) ? g_outputPrototypes[kind] : nullptr;
}

InputConnectionTypeRecord* GetInputPrototype(int kind)
{
    return InTable(kind) ? g_inputPrototypes[kind] : nullptr;
}

void CreateOutputConnectionType(int kind, int glyphIndex)
{
    StorePrototype(g_outputPrototypes, kind, glyphIndex);
}

void CreateInputConnectionType(int kind, int glyphIndex)
{
    StorePrototype(g_inputPrototypes, kind, glyphIndex);
}

int ConnectionKindToGlyphIndex(int value)
{
    return value > 5 ? value + 1 : value;
}

int GlyphIndexToConnectionKind(int value)
{
    return value > 5 ? value - 1 : value;
}

} // namespace korvane
