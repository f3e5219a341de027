#include "registry/ConnectionTypeRecord.h"

namespace korvane {

int ConnectionKindToGlyphIndex(int value)
{
    return value > 5 ? value + 1 : value;
}

int GlyphIndexToConnectionKind(int value)
{
    return value > 5 ? value - 1 : value;
}

} // namespace korvane
