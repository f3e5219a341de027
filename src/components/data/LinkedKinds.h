#pragma once
// How the generic data components take a connection kind from their links: an input follows the source of its
// first link, an output the first consumer that wants a concrete kind; without one a connector is Template.
#include "registry/ConnectionKind.h"

namespace korvane {

class InputConnector;
class OutputConnector;

// Neither no kind nor Template.
constexpr bool IsConcreteKind(int kind)
{
    return kind != kKindNone && kind != kKindTemplate;
}

// The audio kinds whose values live in the data block: Poly, Mono, Mono4 and Stream.
constexpr bool IsAudioKind(int kind)
{
    return kind == kKindPoly || kind == kKindMono || kind == kKindMono4 || kind == kKindStream;
}

// The kind of the first link's source output; Template without a link.
int KindFromSource(const InputConnector& input, int wave);
// The first concrete kind the output's consumers want; Template when none does.
int KindFromConsumers(OutputConnector& output, int wave);

} // namespace korvane
