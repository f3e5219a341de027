#pragma once
// The factory slice of the voice engine's components: MIDI to Poly, Poly to Mono and the Signal Analyser.
#include "registry/ComponentFactoryTable.h"

namespace korvane {

ComponentFactorySlice VoiceCreators();

} // namespace korvane
