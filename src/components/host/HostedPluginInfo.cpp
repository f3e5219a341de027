/*
 * Lets a schematic question a hosted plug-in through a template input and keeps the last answers.
 * VST CanDo and VST Parameter pull from that input when triggered, store the result and then
 * trigger outputs, whose reads return the stored values without asking the plug-in again.
 * Parameter changes arrive the other way, pushed in through L2R_SetVstParameter.
 */
#include "components/host/HostedPluginInfo.h"

#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"

namespace korvane {

namespace {

constexpr ComponentNames kCanDoNames = {"VST CanDo", "Allows you to investigate the capabilities of a VST plugin"};
constexpr ComponentNames kParameterNames = {
    "VST Parameter", "Allows you to get information about a particular parameter used by a VST"};
constexpr ComponentNames kChangeNames = {
    "VST Parameter Change",
    "Shows the index of the parameter that was just changed when interacting with a VST plugin"};

constexpr int kTemplateInput = 0;
constexpr int kSecondInput = 1;

} // namespace

// ---- VST CanDo ----

CInstVstCanDo::CInstVstCanDo(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kCanDoNames)
{
}

// Asks with the text of the second input and stores the answer; the result tells whether it
// differs from the one before, not what it is.
bool CInstVstCanDo::Query()
{
    const std::string text = m_inputs[kSecondInput]->R2L_GetString(NewUniqueId());
    const bool answer = m_inputs[kTemplateInput]->R2L_GetVstCanDo(NewUniqueId(), text);
    const bool changed = answer != m_answer;
    m_answer = answer;
    return changed;
}

bool CInstVstCanDo::R2L_GetBoolean(int, int)
{
    return m_answer;
}

void CInstVstCanDo::L2R_TriggerId(int wave, int)
{
    // A repeated answer triggers nothing.
    if (Query())
        m_outputs[1]->L2R_TriggerId(wave);
}

void CInstVstCanDo::Initialise()
{
    Query();
    // Fires whatever Query found, so that what is linked to the output starts from the first
    // answer even when it equals the initial one.
    m_outputs[1]->L2R_TriggerId(NewUniqueId());
}

// ---- VST Parameter ----

CInstVstParameterInfo::CInstVstParameterInfo(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x,
                                             int y)
    : CInstNamed(synth, parent, type, x, y, kParameterNames)
{
}

float CInstVstParameterInfo::R2L_GetFloat(int, int connector)
{
    return ConnectorIndex(connector) == 0 ? m_info.value : 0.0f;
}

std::string CInstVstParameterInfo::R2L_GetString(int, int connector, void*)
{
    switch (ConnectorIndex(connector)) {
    case 1:
        return m_info.name;
    case 2:
        return m_info.display;
    case 3:
        return m_info.label;
    default:
        return {};
    }
}

// Triggers outputs 0 up to and including last: 3 covers value, name, display and label, 0 the
// value alone.
void CInstVstParameterInfo::TriggerOutputs(int wave, int last)
{
    for (int output = 0; output <= last; ++output)
        m_outputs[output]->L2R_TriggerId(wave);
}

void CInstVstParameterInfo::L2R_TriggerId(int wave, int connector)
{
    if (ConnectorIndex(connector) != kSecondInput)
        return;
    const int index = m_inputs[kSecondInput]->R2L_GetInt(NewUniqueId());
    // A null result, with no information for this index, keeps the previous values; the four
    // outputs are triggered in either case.
    if (const VstParameterInfo* info = m_inputs[kTemplateInput]->R2L_GetVstParamInfo(NewUniqueId(), index))
        m_info = *info;
    TriggerOutputs(wave, 3);
}

void CInstVstParameterInfo::L2R_SetVstParameter(int wave, int parameter, float value, int)
{
    // Changes of other parameters are passed over; the index is pulled afresh each time. Only the
    // value comes with the change, so the stored texts stay and output 0 alone is triggered.
    if (m_inputs[kSecondInput]->R2L_GetInt(NewUniqueId()) != parameter)
        return;
    m_info.value = value;
    TriggerOutputs(wave, 0);
}

// ---- VST Parameter Change ----

CInstVstParameterChange::CInstVstParameterChange(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type,
                                                 int x, int y)
    : CInstNamed(synth, parent, type, x, y, kChangeNames)
{
}

void CInstVstParameterChange::L2R_SetVstParameter(int wave, int parameter, float, int)
{
    // Moving one control sends many changes with the same index, and only the first of them fires.
    // Indexes 3, 3, 5 after some other index trigger twice.
    if (parameter == m_lastIndex)
        return;
    m_lastIndex = parameter;
    m_outputs[0]->L2R_TriggerId(wave);
}

int CInstVstParameterChange::R2L_GetInt(int, int)
{
    return m_lastIndex;
}

} // namespace korvane
