#pragma once
// The schematics bundled in examples/, built by code: the committed files are what this code writes.
#include "engine/CSynth.h"
#include "model/modules/CInstModule.h"

namespace korvane::examples {

// "Poly Saw": a module with a MIDI input and two Mono outputs. MIDI to Poly drives a Sawtooth with the note's
// frequency, a Stream Multiply scales it by the note's velocity, Poly to Mono sums the voices, and a second Stream
// Multiply scales the sum by the "Volume" VST Parameter of a Preset Manager with the programs "Loud" (0.5) and
// "Soft" (0.2). Built in the engine's root module; answers the module.
CInstModule& BuildPolySaw(CSynth& synth);

} // namespace korvane::examples
