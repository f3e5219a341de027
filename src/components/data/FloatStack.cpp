/*
 * Keeps pushed floats in a deque whose back is the top of the stack; L2R_TriggerId changes it and
 * fires both outputs, and consumers then pull the top or the depth through the R2L getters.
 */
#include "components/data/FloatStack.h"

#include "components/data/DataPins.h"

namespace korvane {

namespace {
const ComponentNames kNames{"Float Stack", "Stack of float values."};
} // namespace

CInstFloatStack::CInstFloatStack(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kNames)
{
}

void CInstFloatStack::L2R_TriggerId(int wave, int connector)
{
    const int input = ConnectorIndex(connector);
    if (input == 1)
        m_values.push_back(datapins::PullFloat(*this, 0));
    else if (input == 2 && !m_values.empty())
        m_values.pop_back();
    // A pop on an empty stack changes nothing yet still fires both outputs, whose pulls then
    // answer 0.0 and depth 0.
    if (input == 1 || input == 2) {
        datapins::Fire(*this, 0, wave);
        datapins::Fire(*this, 1, wave);
    }
}

float CInstFloatStack::R2L_GetFloat(int, int connector)
{
    return ConnectorIndex(connector) == 0 && !m_values.empty() ? m_values.back() : 0.0f;
}

int CInstFloatStack::R2L_GetInt(int, int connector)
{
    return ConnectorIndex(connector) == 1 ? static_cast<int>(m_values.size()) : 0;
}

bool CInstFloatStack::TriggerOnLink(int)
{
    return false;
}

} // namespace korvane
