/*
 * Supplies neutral answers and shared helpers for parameter components, which override what they
 * support: by default a parameter has index -1, empty texts and value 0, and is neither stored in
 * presets nor automatable.
 */
#include "components/host/CVstParameterBase.h"

#include "engine/CSynth.h"
#include "model/connectors/InputConnector.h"

#include <cmath>

namespace korvane {

void CVstParameterBase::SetHostValue(int, float) {}
float CVstParameterBase::GetHostValue(int) { return 0.0f; }
std::string CVstParameterBase::GetParamName(int) { return {}; }
std::string CVstParameterBase::GetParamDisplay(int) { return {}; }
std::string CVstParameterBase::GetParamLabel(int) { return {}; }
bool CVstParameterBase::IsStoredInPresets() { return false; }
bool CVstParameterBase::IsAutomatable() { return false; }
int CVstParameterBase::GetParamIndex() { return -1; }

float CVstParameterBase::FiniteOrDefault(float value)
{
    return std::isfinite(value) ? value : GetDefaultValue();
}

void CVstParameterBase::L2R_GetPresetInsts(ComponentList* list, int)
{
    list->push_back(this);
}

void CVstParameterBase::L2R_SetLock(int value, int)
{
    m_locked = value != 0;
}

bool CVstParameterBase::IsQuiet()
{
    CSynth* synth = GetSynth();
    return synth && synth->IsQuietProgramChange();
}

// An input without a link counts as true; only a linked one is asked.
bool CVstParameterBase::OptionalFlag(int input)
{
    InputConnector& connector = *m_inputs[input];
    return connector.GetLinkCount() == 0 || connector.R2L_GetBoolean(NewUniqueId());
}

void CVstParameterBase::ReportChange(float value)
{
    // A change that comes back here while one is being reported stops at m_busy, so reports cannot
    // loop.
    if (m_busy || !IsAutomatable())
        return;
    BusyScope busy(m_busy);
    m_inputs[0]->R2L_PresetChange(value, this);
}

} // namespace korvane
