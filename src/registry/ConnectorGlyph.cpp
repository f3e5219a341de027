#include "registry/ConnectorGlyph.h"

namespace korvane {

namespace {
// Constant-initialised: the registry fills it during static initialisation.
ConnectorGlyph* g_glyphs[kGlyphTableSize] = {};
} // namespace

ConnectorGlyph* GetConnectorGlyph(int index)
{
    if (index < 0 || index >= kGlyphTableSize)
        return nullptr;
    return g_glyphs[index];
}

} // namespace korvane
