#pragma once
// The flags byte of the generic connectors: module inputs and outputs and the wireless components keep it beside
// a connector whose connection kind may follow what it is linked to.
#include <cstdint>

namespace korvane {

// A kind other than Template (20) was chosen for the connector.
constexpr std::uint8_t kFixedKind = 1;
// The connector follows the audio kind (Poly, Mono, Mono4, Stream) it is linked to.
constexpr std::uint8_t kStreamAdaptive = 2;

// The flags byte as read from a file of the format version: files older than version 60 store it as 0 or 1.
constexpr std::uint8_t LoadedGenericFlags(std::uint8_t stored, int version)
{
    if (version < 60)
        return stored != 0 ? 1 : 0;
    return stored;
}

// True for the audio kinds a generic connector adapts to: Poly, Mono, Mono4 and Stream.
bool IsStreamAdaptiveKind(int kind);

} // namespace korvane
