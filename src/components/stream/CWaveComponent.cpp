/*
 * Drops the wave before the base class leaves the engine, and passes buffer pulls and kind
 * requests on to the inputs.
 */
#include "components/stream/CWaveComponent.h"

#include "model/connectors/InputConnector.h"

namespace korvane {

CWaveComponent::CWaveComponent(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstDynBase2(synth, parent, type, x, y)
{
}

CWaveComponent::~CWaveComponent()
{
    // Called while this class still exists, because a virtual call from the base destructor would
    // no longer reach the override below.
    LeaveEngineOnce();
}

void CWaveComponent::LeaveEngine()
{
    m_wave.Drop();
    CInstDynBase2::LeaveEngine();
}

float CWaveComponent::R2L_GetFloat(int /*wave*/, int /*connector*/)
{
    return m_wave.LastIndex();
}

MemBuffer* CWaveComponent::PullWave()
{
    return GetInputCount() > 0 ? m_inputs[0]->R2L_GetMem(NewUniqueId()) : nullptr;
}

void CWaveComponent::AskInputForKind(int wave, int input, int kind)
{
    if (input < GetInputCount())
        m_inputs[input]->R2L_SetInOutType(wave, kind);
}

} // namespace korvane
