#pragma once
// The plain oscillators: Sine reads the shared 65536-entry sine table at a running phase plus a phase offset,
// Ramp outputs the running phase itself. Frequencies are fractions of half the sample rate.
#include <string>

namespace korvane {

// The SSE2 variant converts and addresses the four lanes with packed integer instructions.
std::string SineProgramText(bool sse2);
std::string RampProgramText();

} // namespace korvane
