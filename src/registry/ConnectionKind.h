#pragma once
// Connection kinds: what travels along the links of a connector. Records, connectors and the schematic data of
// every subsystem store a kind as a 32-bit signed number; 0 stands for a connector without a record.
namespace korvane {

enum ConnectionKind : int {
    kKindNone = 0,
    kKindString = 1,
    kKindFloat = 2,
    kKindInt = 3,
    kKindMidi = 4,
    kKindPoly = 5,
    kKindMono = 6,
    kKindView = 7,
    kKindArea = 8,
    kKindTrigger = 9,
    kKindGraph = 10,
    kKindCode = 11,
    kKindMouse = 12,
    kKindColour = 13,
    kKindPen = 14,
    kKindBoolean = 15,
    kKindBitmap = 16,
    kKindFont = 17,
    kKindStringFormat = 18,
    kKindPointer = 19,
    kKindTemplate = 20, // generic kind of module boundaries and wireless links
    kKindBus = 21,
    kKindFrame = 22,
    kKindFloatArray = 23,
    kKindIntArray = 24,
    kKindPolyBoolean = 25,
    kKindPolyInt = 26,
    kKindPreset = 27,
    kKindMono4 = 28,
    kKindPointArray = 29,
    kKindRule = 30,
    kKindMonoBoolean = 31,
    kKindBitmapArray = 32,
    kKindStringArray = 33,
    kKindMonoInt = 34,
    kKindMem = 35,
    kKindMemArray = 36,
    kKindMemStereo = 37,
    kKindMemMono = 38,
    kKindStream = 39, // generic audio kind: takes a concrete audio kind when linked
    kKindDataBase = 40,
    kKindRecordSet = 41,
    kKindVoices = 42,
    kKindColourMatrix = 43,
};

constexpr int kFirstConnectionKind = 1;
constexpr int kLastConnectionKind = 43;

// True for the kinds that exist (1 to 43).
constexpr bool IsConnectionKind(int value)
{
    return value >= kFirstConnectionKind && value <= kLastConnectionKind;
}

// The kinds that take part in the stream compile path of connectors: Poly, Mono, Template, PolyBoolean, PolyInt,
// Mono4, Stream, and 0 (no kind).
constexpr bool IsStreamPathKind(int kind)
{
    switch (kind) {
    case kKindNone:
    case kKindPoly:
    case kKindMono:
    case kKindTemplate:
    case kKindPolyBoolean:
    case kKindPolyInt:
    case kKindMono4:
    case kKindStream:
        return true;
    default:
        return false;
    }
}

// The kinds whose signals the generated audio code carries: Poly, Mono, Bus, PolyBoolean, PolyInt, Mono4,
// MonoBoolean, MonoInt and Stream. A link change on one of them means the audio graph compiles anew.
constexpr bool IsAudioRateKind(int kind)
{
    switch (kind) {
    case kKindPoly:
    case kKindMono:
    case kKindBus:
    case kKindPolyBoolean:
    case kKindPolyInt:
    case kKindMono4:
    case kKindMonoBoolean:
    case kKindMonoInt:
    case kKindStream:
        return true;
    default:
        return false;
    }
}

// A kind read from a file: the kind when it exists, else the archive's format error naming what was read.
int CheckedConnectionKind(int value, const char* what);

} // namespace korvane
