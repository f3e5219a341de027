#pragma once
// The typed arithmetic of data links. The float and integer operators compute on every pull from their inputs
// pulled with the pull's wave, in a fixed order (a source that counts its pulls sees it), and pass each push on
// once. Integers are 32-bit two's complement and wrap; a zero divisor gives 0; the most negative integer divided
// by -1 wraps to itself with remainder 0. The minimum and maximum components pull the chosen input a second time
// and answer that value.
//
// The function components (the trigonometric family, Log10, Float Power) keep their last result; Pitch to
// Frequency converts a pitch for the fixed rate of 44100 Hz.
#include "components/data/CInstPassEvery.h"
#include "components/data/CInstPassOnce.h"

namespace korvane {

KORVANE_PASS_ONCE_COMPONENT(CInstFloatAdd, float R2L_GetFloat(int wave, int connector))
KORVANE_PASS_ONCE_COMPONENT(CInstFloatSubtract, float R2L_GetFloat(int wave, int connector))
KORVANE_PASS_ONCE_COMPONENT(CInstFloatMult, float R2L_GetFloat(int wave, int connector))
KORVANE_PASS_ONCE_COMPONENT(CInstFloatDivide, float R2L_GetFloat(int wave, int connector))
KORVANE_PASS_ONCE_COMPONENT(CInstFloatMax, float R2L_GetFloat(int wave, int connector))
KORVANE_PASS_ONCE_COMPONENT(CInstFloatMin, float R2L_GetFloat(int wave, int connector))
KORVANE_PASS_ONCE_COMPONENT(CInstFloatInvert, float R2L_GetFloat(int wave, int connector))
KORVANE_PASS_ONCE_COMPONENT(CInstFloatInverse, float R2L_GetFloat(int wave, int connector))
KORVANE_PASS_ONCE_COMPONENT(CInstFloatAbs, float R2L_GetFloat(int wave, int connector))
KORVANE_PASS_ONCE_COMPONENT(CInstIntAdd, int R2L_GetInt(int wave, int connector))
KORVANE_PASS_ONCE_COMPONENT(CInstIntSubtract, int R2L_GetInt(int wave, int connector))
KORVANE_PASS_ONCE_COMPONENT(CInstIntMult, int R2L_GetInt(int wave, int connector))
KORVANE_PASS_ONCE_COMPONENT(CInstIntDivide, int R2L_GetInt(int wave, int connector))
KORVANE_PASS_ONCE_COMPONENT(CInstIntModulus, int R2L_GetInt(int wave, int connector))
KORVANE_PASS_ONCE_COMPONENT(CInstIntMin, int R2L_GetInt(int wave, int connector))
KORVANE_PASS_ONCE_COMPONENT(CInstIntMax, int R2L_GetInt(int wave, int connector))
KORVANE_PASS_ONCE_COMPONENT(CInstIntInverse, int R2L_GetInt(int wave, int connector))
KORVANE_PASS_ONCE_COMPONENT(CInstIntAbs, int R2L_GetInt(int wave, int connector))

// A function of input 0 whose result is kept: computed at the first pull, again at every new push (which it
// passes on), and with a new wave when input 0 loses its last link (giving f(0); nothing is pushed).
class CInstCachedFunction : public CInstNamed {
public:
    using CInstNamed::CInstNamed;

    void L2R_TriggerId(int wave, int connector) override;
    void InputLinksChanged(int index) override;

protected:
    virtual float Apply(float x) const = 0;
    void Compute(int wave);

    // -2: never computed.
    int m_lastId = -2;
    float m_result = 0.0f;
};

// Sin, Cos, Tan and their inverses, and the hyperbolic functions (type ids 410 to 418, chosen by the type record's
// id). Out-of-range arguments of tan, asin and acos give 0. A pull with a new wave computes again.
class CInstTrigonometric : public CInstCachedFunction {
public:
    CInstTrigonometric(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    float R2L_GetFloat(int wave, int connector) override;

protected:
    float Apply(float x) const override;
};

// The base-10 logarithm; 0 for 0 and negative numbers. After its first pull it follows only pushes and link
// removals.
class CInstLog10 : public CInstCachedFunction {
public:
    CInstLog10(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    float R2L_GetFloat(int wave, int connector) override;

protected:
    float Apply(float x) const override;
};

// Input 1 (the base) raised to input 0 (the exponent), C pow semantics.
class CInstFloatPower : public CInstNamed {
public:
    CInstFloatPower(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    float R2L_GetFloat(int wave, int connector) override;
    void L2R_TriggerId(int wave, int connector) override;

private:
    void Compute(int wave);

    // -2: never computed.
    int m_lastPushId = -2;
    int m_lastPullId = -1;
    float m_result = 0.0f;
};

// 2^((p - 57) / 12) × 440 / 44100 at output 0, whatever the engine's rate; passes every push on.
class CInstPitchToFrequency : public CInstPassEvery {
public:
    CInstPitchToFrequency(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    float R2L_GetFloat(int wave, int connector) override;
};

} // namespace korvane
