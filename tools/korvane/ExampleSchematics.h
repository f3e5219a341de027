#pragma once
// The schematics bundled in examples/, built by code: the committed files are what this code writes.
#include "engine/CSynth.h"
#include "model/modules/CInstModule.h"

namespace korvane::examples {

// "Poly Saw": a module with a MIDI input and two Mono outputs, "Left" and "Right". MIDI to Poly drives a Sawtooth
// with the note's frequency; each voice goes through a resonant low-pass (Filter Coefficients at 1,200 Hz, resonance
// 2, into the biquad), is shaped by its ADSR (10 ms attack, 100 ms decay to 0.7, 200 ms release, held until the
// release ends) and scaled by the note's velocity; Poly to Mono sums the voices, and a Stream Multiply scales the
// sum by the VST Parameter named "Volume" of a Preset Manager with the programs "Loud" (0.4) and "Soft" (0.2).
// Built in the engine's root module; answers the module.
CInstModule& BuildPolySaw(CSynth& synth);

} // namespace korvane::examples
