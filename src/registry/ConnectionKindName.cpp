/*
 * Turns a connection kind into readable text by indexing a fixed list, with the number itself as
 * the fallback.
 */
#include "registry/ConnectionKindName.h"

#include "registry/ConnectionKind.h"

#include <array>

namespace korvane {

std::string ConnectionKindName(int kind)
{
    // The position is the kind, so the order must follow the ConnectionKind enum: entry 5 is Poly,
    // entry 43 ColourMatrix. A shorter list would still compile and end in null pointers.
    static constexpr std::array<const char*, kLastConnectionKind + 1> kNames{
        "None",      "String",      "Float",       "Int",         "Midi",        "Poly",     "Mono",
        "View",      "Area",        "Trigger",     "Graph",       "Code",        "Mouse",    "Colour",
        "Pen",       "Boolean",     "Bitmap",      "Font",        "StringFormat", "Pointer", "Template",
        "Bus",       "Frame",       "FloatArray",  "IntArray",    "PolyBoolean", "PolyInt",  "Preset",
        "Mono4",     "PointArray",  "Rule",        "MonoBoolean", "BitmapArray", "StringArray", "MonoInt",
        "Mem",       "MemArray",    "MemStereo",   "MemMono",     "Stream",      "DataBase", "RecordSet",
        "Voices",    "ColourMatrix"};
    if (kind < 0 || kind > kLastConnectionKind)
        return "kind " + std::to_string(kind);
    return kNames[static_cast<std::size_t>(kind)];
}

} // namespace korvane
