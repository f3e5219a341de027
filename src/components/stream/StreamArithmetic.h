#pragma once
// Per-lane maths on two audio-rate signals: add, subtract, multiply, divide, minimum and maximum (the comparisons,
// built the same way, are in StreamComparisons.h). Each program is the same three statements with one packed
// operation of xmm0 and in1 in the middle. Every class serves a current type with Stream pins and a superseded one
// with Mono pins; both run the same program.
#include "components/stream/CInstStreamProgram.h"

#include <string>
#include <string_view>

namespace korvane {

// "movaps xmm0,in0;", the operation statement, "movaps out0,xmm0;".
std::string TwoOperandProgramText(std::string_view operation);

class CInstStreamAdd : public CInstStreamProgram {
public:
    CInstStreamAdd(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

class CInstStreamSubtract : public CInstStreamProgram {
public:
    CInstStreamSubtract(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

// One code object serves every instance.
class CInstStreamMultiply : public CInstStreamProgram {
public:
    CInstStreamMultiply(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

// An exact IEEE division; one code object serves every instance.
class CInstStreamDivide : public CInstStreamProgram {
public:
    CInstStreamDivide(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

// The in1 lane unless the in0 lane is smaller; equal lanes and NaN give in1.
class CInstStreamMin : public CInstStreamProgram {
public:
    CInstStreamMin(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

// The in1 lane unless the in0 lane is greater; equal lanes and NaN give in1.
class CInstStreamMax : public CInstStreamProgram {
public:
    CInstStreamMax(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

} // namespace korvane
