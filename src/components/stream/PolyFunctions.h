#pragma once
// One-input functions of an audio-rate signal: the approximate reciprocal, the quarter-wave sine and cosine (every
// fourth sample, the input clamped from above to 0.997 and scaled to a quarter of the sine table, holding the
// output in between) and the full-cycle cosine of an input in cycles (the component known as Poly Tangent).
#include "components/stream/CInstStreamProgram.h"

#include <string>

namespace korvane {

std::string PolyInvertProgramText();
std::string PolySineProgramText();
std::string PolyCosineProgramText();
std::string PolyTangentProgramText();

// 1/x within the processor's approximate reciprocal (relative error at most 1.5 x 2^-12); 1/0 is infinite.
class CInstPolyInvert : public CInstStreamProgram {
public:
    CInstPolyInvert(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

// sin(pi/2 x min(x, 0.997)).
class CInstPolySine : public CInstStreamProgram {
public:
    CInstPolySine(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

// cos(pi/2 x min(x, 0.997)).
class CInstPolyCosine : public CInstStreamProgram {
public:
    CInstPolyCosine(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

// cos(2 pi x) with x in cycles, every sample; not a tangent.
class CInstPolyTangent : public CInstStreamProgram {
public:
    CInstPolyTangent(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

} // namespace korvane
