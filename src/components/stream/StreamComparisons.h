#pragma once
// The four ordered comparisons of two audio-rate signals. Each lane of the output is a mask: all 32 bits set where
// the relation holds, 0 where it does not; consumers combine it with "andps". Greater and greater-or-equal are the
// negated forms of less-or-equal and less, so a lane with a NaN operand compares true for them and false for less
// and less-or-equal. Each class serves a Poly type (boolean Poly output) and a Mono type (boolean Mono output) and
// names itself after the one it was built as.
#include "components/stream/CInstStreamProgram.h"

namespace korvane {

class CInstStreamComparison : public CInstStreamProgram {
public:
    // The Poly display name for the Poly type ids 318 to 321, the Mono one for any other.
    std::string GetDisplayName() override;

protected:
    CInstStreamComparison(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                          const Info& info, const char* monoDisplayName);

private:
    const char* m_monoDisplayName;
};

class CInstStreamLess : public CInstStreamComparison {
public:
    CInstStreamLess(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

class CInstStreamLessOrEqual : public CInstStreamComparison {
public:
    CInstStreamLessOrEqual(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

class CInstStreamGreater : public CInstStreamComparison {
public:
    CInstStreamGreater(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

class CInstStreamGreaterOrEqual : public CInstStreamComparison {
public:
    CInstStreamGreaterOrEqual(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

} // namespace korvane
