#pragma once
// The plain oscillators: Sine reads the shared 65536-entry sine table at a running phase plus a phase offset,
// Ramp outputs the running phase itself, from 0 up to but excluding 1. Frequencies are fractions of half the
// sample rate; the phase advances by Freq/2 cycles per sample.
#include "components/stream/CInstStreamProgram.h"

#include <string>

namespace korvane {

// The SSE2 variant converts and addresses the four lanes with packed integer instructions.
std::string SineProgramText(bool sse2);
std::string RampProgramText();

// One code object serves every instance: the SSE2 choice of the first one built holds for all.
class CInstSine : public CInstStreamProgram {
public:
    CInstSine(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

class CInstRamp : public CInstStreamProgram {
public:
    CInstRamp(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

} // namespace korvane
