#pragma once
// One-input functions of an audio-rate signal: the approximate reciprocal, the quarter-wave sine and cosine (every
// fourth sample, the input clamped from above to 0.997 and scaled to a quarter of the sine table) and the
// full-cycle cosine of an input in cycles (the component known as Poly Tangent).
#include <string>

namespace korvane {

std::string PolyInvertProgramText();
std::string PolySineProgramText();
std::string PolyCosineProgramText();
std::string PolyTangentProgramText();

} // namespace korvane
