#pragma once
// A sine instrument module for the plug-in tests: MIDI to Poly's frequency into a Sine, summed by Poly to Mono into
// the module's one Mono output; and the samples a note gives, computed from the oscillator's arithmetic.
#include "model/modules/CInstModule.h"
#include "support/TestComponent.h"

#include <vector>

namespace korvane::test {

// Builds the instrument inside the module (MIDI input, Mono output).
void BuildSineInstrument(SchematicBuilder& schematic, CInstModule& module);

// The Sine's output for a note from its first sample: the phase advances by half the frequency (in units of half
// the rate) and wraps at 1; the output is the sine table entry nearest to phase x 65536.
std::vector<float> SineNoteSamples(int note, int count);

} // namespace korvane::test
