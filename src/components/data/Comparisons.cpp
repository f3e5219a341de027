/*
 * Answers boolean pulls about the values at the inputs, and routes one of two ints by a boolean. A
 * push carries no value: it travels right, and a receiver that wants the result pulls back through
 * R2L_GetBoolean or R2L_GetInt, which hand the same wave id on to the inputs. The comparisons come
 * from one macro over CompareInputs and, like Or, And and Not, read their inputs afresh at each
 * pull. Int Select differs: it keeps its selector and the last int pulled, and decides itself
 * which pushes go on.
 */
#include "components/data/Comparisons.h"

#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"

#include <cstdint>
#include <functional>

namespace korvane {

namespace {

const ComponentNames kFloatLessNames{"Float Less", "True when first float is less than the second."};
const ComponentNames kFloatLessOrEqualNames{"Float Less or Equal To",
                                            "True when first float is less than or equal to the second."};
const ComponentNames kFloatGreaterNames{"Float Greater", "True when first float is greater than the second."};
const ComponentNames kFloatGreaterOrEqualNames{"Float Greater or Equal",
                                               "True when first float is greater than or equal to the second."};
const ComponentNames kFloatEqualsNames{"Float Equals", "Determines whether two floats are same"};
const ComponentNames kStringEqualsNames{"String Equals", "Determines whether two strings are same"};
const ComponentNames kIntLessNames{"Int Less", "True when first int is less than the second."};
const ComponentNames kIntLessOrEqualNames{"Int Less or Equal To",
                                          "True when first int is less than or equal to the second."};
const ComponentNames kIntGreaterNames{"Int Greater", "True when first int is greater than the second."};
const ComponentNames kIntGreaterOrEqualNames{"Int Greater or Equal",
                                             "True when first int is greater than or equal to the second."};
const ComponentNames kIntEqualsNames{"Int Equals", "Determines whether two ints are same"};
const ComponentNames kBooleanOrNames{"Boolean Or", "Calculates the logical OR of two boolean values"};
const ComponentNames kBooleanAndNames{"Boolean And", "Calculates the logical AND of two boolean values"};
const ComponentNames kNotNames{"Not", "Boolean Not"};
const ComponentNames kIntSelectNames{
    "Int Select", "Selects data from one of the first two inputs based on the value of the boolean input.\n"
                  "Use this to flick between two values based on whether a particular condition is true or false"};

// Input 0, then input 1, read by the pull and compared.
template <typename T, typename Compare>
bool CompareInputs(InputConnectorArray& inputs, T (InputConnector::*read)(int), int wave, Compare compare)
{
    // Both values go into locals so that input 0 is pulled before input 1; within one argument
    // list C++ leaves that order open. The connectors are used without a check, so both must exist
    // by the first pull.
    const T a = (inputs[0].get()->*read)(wave);
    const T b = (inputs[1].get()->*read)(wave);
    return compare(a, b);
}

} // namespace

// Type must be the return type of the InputConnector method named by Read, or the member pointer
// does not fit CompareInputs. Compare is the bare name of a template, completed as Compare<Type>
// in the body. With 5 at both inputs CInstIntLess answers false and CInstIntLessOrEqual true; with
// 3 and 5 both answer true.
#define KORVANE_DEFINE_COMPARISON(Name, Names, Type, Read, Compare)                                             \
    Name::Name(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)                    \
        : CInstPassOnce(synth, parent, type, x, y, Names)                                                      \
    {                                                                                                          \
    }                                                                                                          \
    bool Name::R2L_GetBoolean(int wave, int)                                                                   \
    {                                                                                                          \
        return CompareInputs<Type>(m_inputs, &InputConnector::Read, wave, Compare<Type>());                    \
    }
KORVANE_DEFINE_COMPARISON(CInstFloatLess, kFloatLessNames, float, R2L_GetFloat, std::less)
KORVANE_DEFINE_COMPARISON(CInstFloatLessOrEqual, kFloatLessOrEqualNames, float, R2L_GetFloat, std::less_equal)
KORVANE_DEFINE_COMPARISON(CInstFloatGreater, kFloatGreaterNames, float, R2L_GetFloat, std::greater)
KORVANE_DEFINE_COMPARISON(CInstFloatGreaterOrEqual, kFloatGreaterOrEqualNames, float, R2L_GetFloat,
                          std::greater_equal)
KORVANE_DEFINE_COMPARISON(CInstFloatEquals, kFloatEqualsNames, float, R2L_GetFloat, std::equal_to)
KORVANE_DEFINE_COMPARISON(CInstStringEquals, kStringEqualsNames, std::string, R2L_GetString, std::equal_to)
KORVANE_DEFINE_COMPARISON(CInstIntLess, kIntLessNames, int, R2L_GetInt, std::less)
KORVANE_DEFINE_COMPARISON(CInstIntLessOrEqual, kIntLessOrEqualNames, int, R2L_GetInt, std::less_equal)
KORVANE_DEFINE_COMPARISON(CInstIntGreater, kIntGreaterNames, int, R2L_GetInt, std::greater)
KORVANE_DEFINE_COMPARISON(CInstIntGreaterOrEqual, kIntGreaterOrEqualNames, int, R2L_GetInt, std::greater_equal)
KORVANE_DEFINE_COMPARISON(CInstIntEquals, kIntEqualsNames, int, R2L_GetInt, std::equal_to)
#undef KORVANE_DEFINE_COMPARISON

// ---- Logic ----

CInstBooleanOr::CInstBooleanOr(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstPassOnce(synth, parent, type, x, y, kBooleanOrNames)
{
}

bool CInstBooleanOr::R2L_GetBoolean(int wave, int)
{
    // The order of the operands is part of the behaviour: swapping them would change which source
    // is spared the pull.
    return m_inputs[0]->R2L_GetBoolean(wave) || m_inputs[1]->R2L_GetBoolean(wave);
}

CInstBooleanAnd::CInstBooleanAnd(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstPassOnce(synth, parent, type, x, y, kBooleanAndNames)
{
}

bool CInstBooleanAnd::R2L_GetBoolean(int wave, int)
{
    return m_inputs[0]->R2L_GetBoolean(wave) && m_inputs[1]->R2L_GetBoolean(wave);
}

CInstNot::CInstNot(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstPassEvery(synth, parent, type, x, y, kNotNames)
{
}

bool CInstNot::R2L_GetBoolean(int wave, int)
{
    return !m_inputs[0]->R2L_GetBoolean(wave);
}

// ---- Int Select ----

CInstIntSelect::CInstIntSelect(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kIntSelectNames)
{
}

void CInstIntSelect::L2R_TriggerId(int wave, int connector)
{
    // Pulled for a push at any input, because cases 0 and 1 need the selector's present value too;
    // only case 2 stores it.
    const bool selector = m_inputs[2]->R2L_GetBoolean(wave);
    switch (ConnectorIndex(connector)) {
    case 0:
        // A push goes on only from the chosen input: with the selector false, one at input 0
        // passes and one at input 1 ends here.
        if (selector)
            return;
        break;
    case 1:
        if (!selector)
            return;
        break;
    case 2:
        // An unchanged selector leaves the answer on the same input, so nothing is pushed. A new
        // one must be stored before the push below, since receivers that pull during it get their
        // int through m_selector.
        if (selector == m_selector)
            return;
        m_selector = selector;
        break;
    default:
        return;
    }
    m_outputs[0]->L2R_TriggerId(wave);
}

int CInstIntSelect::R2L_GetInt(int wave, int)
{
    // Repeated pulls of one wave share one value and pull the input once.
    if (wave == m_lastPullId)
        return m_value;
    // Recorded before the pull, so a loop that leads back here in the same wave gets the old
    // m_value instead of recursing without end.
    m_lastPullId = wave;
    m_value = m_inputs[m_selector ? 1 : 0]->R2L_GetInt(wave);
    return m_value;
}

void CInstIntSelect::SaveData(CArchive& ar)
{
    ar << static_cast<std::uint8_t>(m_selector ? 1 : 0);
}

void CInstIntSelect::LoadData(CArchive& ar, int version)
{
    // Older data holds no selector byte; reading one would consume whatever follows, so m_selector
    // stays as it is.
    if (version <= 74)
        return;
    std::uint8_t selector = 0;
    ar >> selector;
    m_selector = selector != 0;
}

} // namespace korvane
