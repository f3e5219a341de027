/*
 * Computes arithmetic on demand: a pull at an output pulls the inputs and returns the result, and
 * the plain float and integer operators store nothing while doing so. The function components
 * instead keep a value in m_result and compare wave numbers to decide when Compute has to run
 * again. A push reaches them through L2R_TriggerId, which computes first and then forwards the
 * same wave to output 0, so a receiver that pulls back during the push finds the new result. For
 * the trigonometric family the type id picks both the display name and the function.
 */
#include "components/data/Arithmetic.h"

#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "platform/IntegerMaths.h"
#include "registry/ComponentTypeRecord.h"

#include <cmath>
#include <limits>

namespace korvane {

namespace {

const ComponentNames kFloatAddNames{"Float Add", "Adds two floats together"};
const ComponentNames kFloatSubtractNames{"Float Subtract", "Subtracts one float from another"};
const ComponentNames kFloatMultNames{"Float Mult", "Multiplies one float by another"};
const ComponentNames kFloatDivideNames{"Float Divide", "Divides one float by another"};
const ComponentNames kFloatMaxNames{"Float Max", "Calculates the largest of two floats"};
const ComponentNames kFloatMinNames{"Float Min", "Calculates the smallest of two floats"};
const ComponentNames kFloatInvertNames{"Float Invert", "Inverts a float by calculating 1 divided by that float"};
const ComponentNames kFloatInverseNames{"Float Inverse", "Calculates the inverse sign of a float"};
const ComponentNames kFloatAbsNames{"Float Abs", "Calculates the absolute value"};
const ComponentNames kIntAddNames{"Int Add", "Adds two integers together"};
const ComponentNames kIntSubtractNames{"Int Subtract", "Subtracts one integer from another"};
const ComponentNames kIntMultNames{"Int Mult", "Multiplies one integer by another"};
const ComponentNames kIntDivideNames{"Int Divide", "Divides one integer by another"};
const ComponentNames kIntModulusNames{"Int Modulus", "Calculates the remainder of one integer divided by another"};
const ComponentNames kIntMinNames{"Int Min", "Calculates the smallest of two ints"};
const ComponentNames kIntMaxNames{"Int Max", "Calculates the largest of two ints"};
const ComponentNames kIntInverseNames{"Int Inverse", "Calculates the inverse sign of an int"};
const ComponentNames kIntAbsNames{"Int Abs", "Calculates the absolute value"};
const ComponentNames kLog10Names{"Log10", "Calculates the base-10 logarithm"};
const ComponentNames kFloatPowerNames{"Float Power", "Calculates x to the power y"};
const ComponentNames kPitchToFrequencyNames{"Pitch to Frequency", "Converts from pitch to frequency."};

constexpr std::int16_t kFirstTrigonometricId = 410;
// The order is tied to the type ids and to the cases in CInstTrigonometric::Apply: entry n belongs
// to id 410 + n, so a reordered entry would show the wrong name for its function.
const ComponentNames kTrigonometricNames[] = {
    {"Sin", "Sine trigonometric function"},
    {"Cos", "Cosine trigonometric function"},
    {"Tan", "Tangent trigonometric function"},
    {"Sin Inverse", "Inverse sine trigonometric function"},
    {"Cos Inverse", "Inverse cosine trigonometric function"},
    {"Tan Inverse", "Inverse tangent trigonometric function"},
    {"Sinh", "Hyperbolic sine function"},
    {"Cosh", "Hyperbolic cosine function"},
    {"Tanh", "Hyperbolic tangent function"},
};
constexpr int kTrigonometricCount = 9;

// The function of a trigonometric type id (0 = sin ... 8 = tanh); ids outside the family count as sin.
int TrigonometricIndex(std::int16_t typeId)
{
    // Id 412 gives index 2, the tangent; id 500 gives 90, which lies outside the table and falls
    // back to 0.
    const int index = typeId - kFirstTrigonometricId;
    return index >= 0 && index < kTrigonometricCount ? index : 0;
}

const ComponentNames& TrigonometricNames(ComponentTypeRecord* type)
{
    // A missing type record gets the sine names, the same fallback as an unknown id.
    return kTrigonometricNames[type ? TrigonometricIndex(type->GetTypeId()) : 0];
}

} // namespace

#define KORVANE_DEFINE_CONSTRUCTOR(Name, Names)                                                                  \
    Name::Name(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)                    \
        : CInstPassOnce(synth, parent, type, x, y, Names)                                                      \
    {                                                                                                          \
    }
KORVANE_DEFINE_CONSTRUCTOR(CInstFloatAdd, kFloatAddNames)
KORVANE_DEFINE_CONSTRUCTOR(CInstFloatSubtract, kFloatSubtractNames)
KORVANE_DEFINE_CONSTRUCTOR(CInstFloatMult, kFloatMultNames)
KORVANE_DEFINE_CONSTRUCTOR(CInstFloatDivide, kFloatDivideNames)
KORVANE_DEFINE_CONSTRUCTOR(CInstFloatMax, kFloatMaxNames)
KORVANE_DEFINE_CONSTRUCTOR(CInstFloatMin, kFloatMinNames)
KORVANE_DEFINE_CONSTRUCTOR(CInstFloatInvert, kFloatInvertNames)
KORVANE_DEFINE_CONSTRUCTOR(CInstFloatInverse, kFloatInverseNames)
KORVANE_DEFINE_CONSTRUCTOR(CInstFloatAbs, kFloatAbsNames)
KORVANE_DEFINE_CONSTRUCTOR(CInstIntAdd, kIntAddNames)
KORVANE_DEFINE_CONSTRUCTOR(CInstIntSubtract, kIntSubtractNames)
KORVANE_DEFINE_CONSTRUCTOR(CInstIntMult, kIntMultNames)
KORVANE_DEFINE_CONSTRUCTOR(CInstIntDivide, kIntDivideNames)
KORVANE_DEFINE_CONSTRUCTOR(CInstIntModulus, kIntModulusNames)
KORVANE_DEFINE_CONSTRUCTOR(CInstIntMin, kIntMinNames)
KORVANE_DEFINE_CONSTRUCTOR(CInstIntMax, kIntMaxNames)
KORVANE_DEFINE_CONSTRUCTOR(CInstIntInverse, kIntInverseNames)
KORVANE_DEFINE_CONSTRUCTOR(CInstIntAbs, kIntAbsNames)
#undef KORVANE_DEFINE_CONSTRUCTOR

// ---- Floats ----

float CInstFloatAdd::R2L_GetFloat(int wave, int)
{
    // Input 1 is pulled before input 0 here and in the multiplication, while subtraction and
    // division pull input 0 first. The sum does not depend on it, but sources with side effects
    // do.
    const float b = m_inputs[1]->R2L_GetFloat(wave);
    const float a = m_inputs[0]->R2L_GetFloat(wave);
    return a + b;
}

float CInstFloatSubtract::R2L_GetFloat(int wave, int)
{
    const float a = m_inputs[0]->R2L_GetFloat(wave);
    const float b = m_inputs[1]->R2L_GetFloat(wave);
    return a - b;
}

float CInstFloatMult::R2L_GetFloat(int wave, int)
{
    const float b = m_inputs[1]->R2L_GetFloat(wave);
    const float a = m_inputs[0]->R2L_GetFloat(wave);
    return a * b;
}

float CInstFloatDivide::R2L_GetFloat(int wave, int)
{
    const float a = m_inputs[0]->R2L_GetFloat(wave);
    const float b = m_inputs[1]->R2L_GetFloat(wave);
    // The test also catches negative zero, which compares equal to 0, so neither an infinity nor
    // the NaN of 0 / 0 arises from a zero divisor.
    return b == 0.0f ? 0.0f : a / b;
}

float CInstFloatMax::R2L_GetFloat(int wave, int)
{
    const float a = m_inputs[0]->R2L_GetFloat(wave);
    const float b = m_inputs[1]->R2L_GetFloat(wave);
    // The values only select an input, which is then pulled again for the answer. Equal values
    // select input 1, and so does a NaN on either side, because the comparison is then false. With
    // a = 5 and b = 3 input 0 is chosen.
    return m_inputs[b < a ? 0 : 1]->R2L_GetFloat(wave);
}

float CInstFloatMin::R2L_GetFloat(int wave, int)
{
    const float a = m_inputs[0]->R2L_GetFloat(wave);
    const float b = m_inputs[1]->R2L_GetFloat(wave);
    // Ties and NaN select input 1 here too: a = 2 and b = 2 make the comparison false.
    return m_inputs[b > a ? 0 : 1]->R2L_GetFloat(wave);
}

float CInstFloatInvert::R2L_GetFloat(int wave, int)
{
    const float a = m_inputs[0]->R2L_GetFloat(wave);
    // Zero of either sign answers the largest finite float, positive in both cases, instead of an
    // infinity.
    return a == 0.0f ? std::numeric_limits<float>::max() : 1.0f / a;
}

float CInstFloatInverse::R2L_GetFloat(int wave, int)
{
    return m_inputs[0]->R2L_GetFloat(wave) * -1.0f;
}

float CInstFloatAbs::R2L_GetFloat(int wave, int)
{
    return std::fabs(m_inputs[0]->R2L_GetFloat(wave));
}

// ---- Integers ----

int CInstIntAdd::R2L_GetInt(int wave, int)
{
    const int b = m_inputs[1]->R2L_GetInt(wave);
    const int a = m_inputs[0]->R2L_GetInt(wave);
    // Signed overflow is undefined in C++, so the integer operators go through wrapping helpers:
    // 2147483647 + 1 becomes -2147483648.
    return WrappingAdd(a, b);
}

int CInstIntSubtract::R2L_GetInt(int wave, int)
{
    const int b = m_inputs[1]->R2L_GetInt(wave);
    const int a = m_inputs[0]->R2L_GetInt(wave);
    return WrappingSubtract(a, b);
}

int CInstIntMult::R2L_GetInt(int wave, int)
{
    const int b = m_inputs[1]->R2L_GetInt(wave);
    const int a = m_inputs[0]->R2L_GetInt(wave);
    return WrappingMultiply(a, b);
}

int CInstIntDivide::R2L_GetInt(int wave, int)
{
    const int a = m_inputs[0]->R2L_GetInt(wave);
    const int b = m_inputs[1]->R2L_GetInt(wave);
    // Zero is ruled out before the helper runs, since integer division by zero is undefined; the
    // modulus below needs the same test.
    return b == 0 ? 0 : WrappingQuotient(a, b);
}

int CInstIntModulus::R2L_GetInt(int wave, int)
{
    const int a = m_inputs[0]->R2L_GetInt(wave);
    const int b = m_inputs[1]->R2L_GetInt(wave);
    return b == 0 ? 0 : WrappingRemainder(a, b);
}

int CInstIntMin::R2L_GetInt(int wave, int)
{
    const int b = m_inputs[1]->R2L_GetInt(wave);
    const int a = m_inputs[0]->R2L_GetInt(wave);
    // Equal values select input 1, as in the maximum below, which matters only for which source
    // receives the second pull.
    return m_inputs[a < b ? 0 : 1]->R2L_GetInt(wave);
}

int CInstIntMax::R2L_GetInt(int wave, int)
{
    const int b = m_inputs[1]->R2L_GetInt(wave);
    const int a = m_inputs[0]->R2L_GetInt(wave);
    return m_inputs[b < a ? 0 : 1]->R2L_GetInt(wave);
}

int CInstIntInverse::R2L_GetInt(int wave, int)
{
    // The most negative integer has no positive counterpart in 32 bits, so a plain minus sign
    // could overflow; the absolute value has the same edge.
    return WrappingNegate(m_inputs[0]->R2L_GetInt(wave));
}

int CInstIntAbs::R2L_GetInt(int wave, int)
{
    return WrappingAbs(m_inputs[0]->R2L_GetInt(wave));
}

// ---- Cached functions ----

void CInstCachedFunction::Compute(int wave)
{
    // Leaves m_lastId alone: the callers decide whether a computation also counts as having seen
    // the wave.
    m_result = Apply(m_inputs[0]->R2L_GetFloat(wave));
}

void CInstCachedFunction::L2R_TriggerId(int wave, int)
{
    if (wave == m_lastId)
        return;
    // The wave is recorded before computing and pushing, so if the push comes back round a loop of
    // links with the same wave, the test above ends it.
    m_lastId = wave;
    Compute(wave);
    m_outputs[0]->L2R_TriggerId(wave);
}

void CInstCachedFunction::InputLinksChanged(int)
{
    // Runs only once no link is left; removing one of several links keeps the old result. The
    // fresh wave is not recorded in m_lastId, so a component that was never pulled or pushed still
    // computes at its first pull.
    if (m_inputs[0]->GetLinkCount() == 0)
        Compute(NewUniqueId());
}

CInstTrigonometric::CInstTrigonometric(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstCachedFunction(synth, parent, type, x, y, TrigonometricNames(type))
{
}

float CInstTrigonometric::R2L_GetFloat(int wave, int)
{
    if (m_lastId == -2) {
        m_lastId = wave;
        Compute(wave);
    } else if (wave != m_lastId) {
        // The wave of this pull is deliberately left out of m_lastId, which otherwise would make a
        // later push with that wave look already handled. With m_lastId at 5, a pull with 6
        // computes, and a push with 6 still computes and is passed on. The cost is that repeated
        // pulls with 6 compute each time.
        Compute(wave);
    }
    return m_result;
}

float CInstTrigonometric::Apply(float x) const
{
    constexpr float kHalfPi = 1.5707964f;
    // The functions are evaluated in double and rounded to float once at the end.
    const double v = x;
    switch (TrigonometricIndex(GetTypeId())) {
    case 1:
        return static_cast<float>(std::cos(v));
    case 2:
        // Both bounds are exclusive, so the tangent is not continued periodically: an argument of
        // 2 gives 0. A NaN fails the comparisons and gives 0 as well, here and in the two inverse
        // functions below.
        return x > -kHalfPi && x < kHalfPi ? static_cast<float>(std::tan(v)) : 0.0f;
    case 3:
        return x >= -1.0f && x <= 1.0f ? static_cast<float>(std::asin(v)) : 0.0f;
    case 4:
        return x >= -1.0f && x <= 1.0f ? static_cast<float>(std::acos(v)) : 0.0f;
    case 5:
        return static_cast<float>(std::atan(v));
    case 6:
        return static_cast<float>(std::sinh(v));
    case 7:
        return static_cast<float>(std::cosh(v));
    case 8:
        return static_cast<float>(std::tanh(v));
    default:
        return static_cast<float>(std::sin(v));
    }
}

CInstLog10::CInstLog10(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstCachedFunction(synth, parent, type, x, y, kLog10Names)
{
}

float CInstLog10::R2L_GetFloat(int wave, int)
{
    // Unlike the trigonometric pull there is no branch for a new wave: once m_lastId is set, a
    // changed input shows up here only after a push or after the last link is removed.
    if (m_lastId == -2) {
        m_lastId = wave;
        Compute(wave);
    }
    return m_result;
}

float CInstLog10::Apply(float x) const
{
    // The test is written so that a NaN fails it too and yields 0. An input of 1000 gives 3.
    return x > 0.0f ? static_cast<float>(std::log10(static_cast<double>(x))) : 0.0f;
}

// ---- Float Power ----

CInstFloatPower::CInstFloatPower(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kFloatPowerNames)
{
}

void CInstFloatPower::Compute(int wave)
{
    // The exponent is pulled first and comes from input 0, so the pins run opposite to the
    // argument order of std::pow: input 0 = 3 and input 1 = 2 give 8.
    const float exponent = m_inputs[0]->R2L_GetFloat(wave);
    const float base = m_inputs[1]->R2L_GetFloat(wave);
    m_result = static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(exponent)));
}

void CInstFloatPower::L2R_TriggerId(int wave, int)
{
    if (wave == m_lastPushId)
        return;
    // Recorded before the push goes out, so the same wave coming back through a loop stops at the
    // test above. The pull id stays untouched.
    m_lastPushId = wave;
    Compute(wave);
    m_outputs[0]->L2R_TriggerId(wave);
}

float CInstFloatPower::R2L_GetFloat(int wave, int)
{
    // The first pull sets both ids, so the next test succeeds at once and returns the value just
    // computed. If a push came first, this block is skipped and the pushed result is used.
    if (m_lastPushId == -2) {
        m_lastPushId = wave;
        m_lastPullId = wave;
        Compute(wave);
    }
    if (wave == m_lastPullId)
        return m_result;
    // Noted even when nothing is computed, so further pulls with this wave return the kept result
    // straight away.
    m_lastPullId = wave;
    // After a push with wave 7, a pull with 7 finds the result current. A pull with 8 computes
    // again only while IsUpdateSuppressed answers true; otherwise the value from the last
    // computation stands.
    if (wave != m_lastPushId && IsUpdateSuppressed())
        Compute(wave);
    return m_result;
}

// ---- Pitch to Frequency ----

CInstPitchToFrequency::CInstPitchToFrequency(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x,
                                             int y)
    : CInstPassEvery(synth, parent, type, x, y, kPitchToFrequencyNames)
{
}

float CInstPitchToFrequency::R2L_GetFloat(int wave, int connector)
{
    if (ConnectorIndex(connector) != 0)
        return 0.0f;
    constexpr float kTwelfth = 0.0833333358f;
    constexpr float kA440At44100 = 0.0099773239f;
    const float pitch = m_inputs[0]->R2L_GetFloat(wave);
    // Pitch 57 gives exponent 0 and so 440 / 44100, about 0.00998. Pitch 69 is twelve steps
    // higher, giving exponent 1 and twice that, about 0.01995. The exponent is formed in float
    // before exp2 runs in double, so moving the cast inwards could change the last digits.
    return static_cast<float>(std::exp2(static_cast<double>((pitch - 57.0f) * kTwelfth)) * kA440At44100);
}

} // namespace korvane
