#pragma once
// Connection kinds: what travels along the links of a connector. Records, connectors and the schematic data of
// every subsystem store a kind as a 32-bit signed number; 0 stands for a connector without a record.
#include <cstdint>

namespace korvane {

enum class ConnectionKind : std::int32_t {
    None = 0,
    String = 1,
    Float = 2,
    Int = 3,
    Midi = 4,
    Poly = 5,
    Mono = 6,
    View = 7,
    Area = 8,
    Trigger = 9,
    Graph = 10,
    Code = 11,
    Mouse = 12,
    Colour = 13,
    Pen = 14,
    Boolean = 15,
    Bitmap = 16,
    Font = 17,
    StringFormat = 18,
    Pointer = 19,
    Template = 20, // generic kind of module boundaries and wireless links
    Bus = 21,
    Frame = 22,
    FloatArray = 23,
    IntArray = 24,
    PolyBoolean = 25,
    PolyInt = 26,
    Preset = 27,
    Mono4 = 28,
    PointArray = 29,
    Rule = 30,
    MonoBoolean = 31,
    BitmapArray = 32,
    StringArray = 33,
    MonoInt = 34,
    Mem = 35,
    MemArray = 36,
    MemStereo = 37,
    MemMono = 38,
    Stream = 39, // generic audio kind: takes a concrete audio kind when linked
    DataBase = 40,
    RecordSet = 41,
    Voices = 42,
    ColourMatrix = 43,
};

inline constexpr std::int32_t kFirstConnectionKind = 1;
inline constexpr std::int32_t kLastConnectionKind = 43;

constexpr std::int32_t ToInt(ConnectionKind kind) { return static_cast<std::int32_t>(kind); }

// True for the kinds that exist (1 to 43).
constexpr bool IsConnectionKind(std::int32_t value)
{
    return value >= kFirstConnectionKind && value <= kLastConnectionKind;
}

// The glyph index of a kind: the kind itself up to 5 (so Poly gives its input glyph 5), the kind plus one above.
constexpr std::int32_t ConnectionKindToGlyphIndex(std::int32_t value) { return value > 5 ? value + 1 : value; }

// The kind of a glyph index: both Poly glyphs, 5 and 6, give kind 5.
constexpr std::int32_t GlyphIndexToConnectionKind(std::int32_t value) { return value > 5 ? value - 1 : value; }

// A kind read from a file: the kind when it exists, else the archive's format error naming what was read.
ConnectionKind CheckedConnectionKind(std::int32_t value, const char* what);

} // namespace korvane
