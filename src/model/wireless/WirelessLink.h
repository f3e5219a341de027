#pragma once
// What the two ends of a wireless link share: the generic-kind flags and the tests on them, the flags byte of
// their payloads, the symbol drawn on their blocks and the "Properties" caption they take next to a Module
// Properties GUI.
#include "model/InterfaceTypes.h"
#include "platform/Archive.h"

#include <cstdint>
#include <string>

namespace korvane {

// Bits of the wireless components' m_flags.
constexpr std::uint8_t kWirelessFixedKind = 1;      // a kind other than Template was chosen
constexpr std::uint8_t kWirelessStreamAdaptive = 2; // set to Stream: follows the audio kind of what it is linked to

// The connector kind is audio-rate in the generic sense: set to Stream, or, while no kind was chosen, one of
// Poly, Mono, Mono4 or Stream.
bool IsWirelessStreamKind(std::uint8_t flags, int kind);
// A kind was chosen, it is not Stream, and it is Poly, Mono or Mono4.
bool IsWirelessFixedAudioKind(std::uint8_t flags, int kind);

// A request to take another audio kind is followed: the kind is Stream, or Poly, Mono or Mono4 while no kind was
// chosen or the kind adapts.
bool FollowsWirelessAudioKind(std::uint8_t flags, int kind);

// The flags byte of a payload; files older than format version 60 stored a boolean.
std::uint8_t ReadWirelessFlags(CArchive& ar, int version);

// The caption a wireless end takes when it is empty and its first linked neighbour is a Module Properties GUI.
void AdoptPropertiesCaption(std::string& caption, CInstCustom* neighbour);

// The wave symbol of a wireless block: two arcs and a dot, green while the end is matched, grey otherwise. The
// arcs are given as (left, top, width, height) in units of the scale from (x, y), with GDI+ angles in degrees.
struct WirelessSymbolShape {
    struct Arc {
        float left, top, width, height, start, sweep;
    };
    Arc outer;
    Arc inner;
    float dotLeft, dotTop;
};
void DrawWirelessSymbol(graphics::Graphics* graphics, const WirelessSymbolShape& shape, bool matched, float x, float y,
                        float scale);

} // namespace korvane
