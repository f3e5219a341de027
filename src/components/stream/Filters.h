#pragma once
// The biquad filters: the Low Pass Filter works out low-pass coefficients from its cut-off and resonance every
// fourth sample and runs two second-order sections with them in series; Filter Coefficients outputs the same
// coefficients as streams; the biquad with coefficient inputs runs one section on the coefficients it is given.
// Sections are direct form II; sine and cosine come from the shared sine table, reciprocals from rcpps.
#include "components/stream/CInstStreamProgram.h"

#include <string>

namespace korvane {

std::string LowPassFilterProgramText();
std::string FilterCoefficientsProgramText();
std::string BiquadProgramText();

class CInstLowPassFilter : public CInstStreamProgram {
public:
    CInstLowPassFilter(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

class CInstFilterCoefficients : public CInstStreamProgram {
public:
    CInstFilterCoefficients(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

class CInstBiquad : public CInstStreamProgram {
public:
    CInstBiquad(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

} // namespace korvane
