#include "registry/ConnectorGlyph.h"

#include "registry/ConnectorGlyphTable.h"

namespace korvane {

int FindGlyphIndex(const std::string& name)
{
    for (int i = 0; i < glyphs::kGlyphNameCount; ++i)
        if (name == glyphs::kGlyphNames[i])
            return i;
    return 0;
}

std::string GetGlyphName(int index)
{
    if (index < 0 || index >= glyphs::kGlyphNameCount)
        return {};
    return glyphs::kGlyphNames[index];
}

} // namespace korvane
