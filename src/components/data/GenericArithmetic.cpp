/*
 * Computes sums, products, quotients and remainders in two ways: scalar pulls read both inputs
 * afresh each time, while a push builds an array result that later graph pulls answer. Link
 * changes set the connector kinds, and those kinds decide whether a push builds an array and
 * whether R2L_GetGraph shows it. The array lives in m_result of the shared base and is replaced
 * only once its successor is filled. Divide and Modulus share one push handler and differ there
 * only in Element; their integer pulls test for a zero divisor before dividing.
 */
#include "components/data/GenericArithmetic.h"

#include "components/data/LinkedKinds.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/values/ArrayValues.h"
#include "platform/IntegerMaths.h"
#include "runtime/CFloatBuffer.h"

namespace korvane {

namespace {

const ComponentNames kAddNames{"Add", "General adder component"};
const ComponentNames kMultiplyNames{
    "Multiply", "General multiplier that can be used with any combination of connectors. At the moment however, you "
                "can only use this to multiply a float array by a float to get another float array"};
const ComponentNames kDivideNames{"Divide", "General division component"};
const ComponentNames kModulusNames{"Modulus", "General modulus component"};

// The integer remainder; 0 when the divisor truncates to 0.
float TruncatedRemainder(float value, float divisor)
{
    // Both operands become integers before the remainder is taken: 7.9 and 3.2 give 7 and 3, so
    // the result is 1.0. A divisor of 0.5 becomes 0, and the test keeps it from reaching the
    // division.
    const int b = SaturatingInt(divisor);
    return b == 0 ? 0.0f : static_cast<float>(WrappingRemainder(SaturatingInt(value), b));
}

} // namespace

// ---- Add ----

CInstAdd::CInstAdd(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstPassOnce(synth, parent, type, x, y, kAddNames)
{
}

float CInstAdd::R2L_GetFloat(int wave, int)
{
    return m_inputs[0]->R2L_GetFloat(wave) + m_inputs[1]->R2L_GetFloat(wave);
}

bool CInstAdd::IsInputTemplate(std::int16_t)
{
    return true;
}

void CInstAdd::SetOutputType(int, int) {}

// ---- Kinds and the result array ----

CInstGenericArithmetic::~CInstGenericArithmetic() = default;

void CInstGenericArithmetic::InputLinksChanged(int index)
{
    // The index is checked before the connector is touched, and the kind is asked for under a new
    // wave id because a link change brings no wave with it.
    if (index >= 0 && index < m_inputs.GetSize())
        m_inputs[index]->SetType(KindFromSource(*m_inputs[index], NewUniqueId()));
}

void CInstGenericArithmetic::OutputLinksChanged(int index)
{
    if (index >= 0 && index < m_outputs.GetSize())
        m_outputs[index]->SetType(KindFromConsumers(*m_outputs[index], NewUniqueId()));
}

void CInstGenericArithmetic::Initialise()
{
    // Runs the link handlers once by hand, so that the kinds reflect links that exist before any
    // later change is reported.
    InputLinksChanged(0);
    InputLinksChanged(1);
    OutputLinksChanged(0);
}

bool CInstGenericArithmetic::KindsAre(int input0Kind) const
{
    return m_inputs[0]->GetType() == input0Kind && m_inputs[1]->GetType() == kKindFloat;
}

CFloatBuffer* CInstGenericArithmetic::R2L_GetGraph(int, int)
{
    // Null before the first successful build and also while the kinds do not match; the stored
    // array is not freed then, so it shows again if matching kinds return.
    return KindsAre(ArrayKind()) ? m_result.get() : nullptr;
}

// ---- Multiply ----

CInstMultiply::CInstMultiply(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstGenericArithmetic(synth, parent, type, x, y, kMultiplyNames)
{
}

float CInstMultiply::R2L_GetFloat(int wave, int)
{
    return m_inputs[0]->R2L_GetFloat(wave) * m_inputs[1]->R2L_GetFloat(wave);
}

int CInstMultiply::R2L_GetInt(int wave, int)
{
    return WrappingMultiply(m_inputs[0]->R2L_GetInt(wave), m_inputs[1]->R2L_GetInt(wave));
}

int CInstMultiply::ArrayKind() const
{
    return kKindGraph;
}

void CInstMultiply::L2R_TriggerId(int wave, int)
{
    if (!FirstPush(wave))
        return;
    if (KindsAre(kKindGraph)) {
        // Without a graph the former product stays in place, and the push still goes on to the
        // output.
        if (const CFloatBuffer* graph = m_inputs[0]->R2L_GetGraph(wave)) {
            const float x = m_inputs[1]->R2L_GetFloat(wave);
            auto result = std::make_unique<CFloatBuffer>(graph->GetCount());
            for (int i = 0; i < graph->GetCount(); ++i)
                result->GetData()[i] = x * graph->GetData()[i];
            m_result = std::move(result);
        }
    }
    m_outputs[0]->L2R_TriggerId(wave);
}

// ---- Divide and Modulus ----

int CInstElementwiseArithmetic::ArrayKind() const
{
    return kKindFloatArray;
}

void CInstElementwiseArithmetic::L2R_TriggerId(int wave, int connector)
{
    // FirstPush is asked before the connector is looked at, so pushes at input 1 go through it
    // too; swapping the two tests would leave them unseen.
    if (!FirstPush(wave) || ConnectorIndex(connector) != 0)
        return;
    if (KindsAre(kKindFloatArray)) {
        if (const FloatArrayValue* values = m_inputs[0]->R2L_GetFloatArray(wave)) {
            const float divisor = m_inputs[1]->R2L_GetFloat(wave);
            const int count = static_cast<int>(values->size());
            auto result = std::make_unique<CFloatBuffer>(count);
            for (int i = 0; i < count; ++i)
                result->GetData()[i] = Element((*values)[static_cast<std::size_t>(i)], divisor);
            m_result = std::move(result);
        }
    }
    m_outputs[0]->L2R_TriggerId(wave);
}

CInstDivide::CInstDivide(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstElementwiseArithmetic(synth, parent, type, x, y, kDivideNames)
{
}

float CInstDivide::R2L_GetFloat(int wave, int)
{
    // Input 0 is pulled in its own statement because C++ does not fix the order in which the
    // operands of a division are evaluated.
    const float a = m_inputs[0]->R2L_GetFloat(wave);
    return a / m_inputs[1]->R2L_GetFloat(wave);
}

int CInstDivide::R2L_GetInt(int wave, int)
{
    const int a = m_inputs[0]->R2L_GetInt(wave);
    const int b = m_inputs[1]->R2L_GetInt(wave);
    return b == 0 ? -1 : WrappingQuotient(a, b);
}

float CInstDivide::Element(float value, float divisor) const
{
    return value / divisor;
}

CInstModulus::CInstModulus(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstElementwiseArithmetic(synth, parent, type, x, y, kModulusNames)
{
}

float CInstModulus::R2L_GetFloat(int wave, int)
{
    const float a = m_inputs[0]->R2L_GetFloat(wave);
    return TruncatedRemainder(a, m_inputs[1]->R2L_GetFloat(wave));
}

int CInstModulus::R2L_GetInt(int wave, int)
{
    const int a = m_inputs[0]->R2L_GetInt(wave);
    const int b = m_inputs[1]->R2L_GetInt(wave);
    return b == 0 ? -1 : WrappingRemainder(a, b);
}

float CInstModulus::Element(float value, float divisor) const
{
    return TruncatedRemainder(value, divisor);
}

} // namespace korvane
