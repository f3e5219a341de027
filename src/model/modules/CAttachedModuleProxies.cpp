/*
 * Answers pulls and triggers at the boundary of an attached module from the component that owns
 * the holder. The value getters look up the owner's output again on each call, so a change of
 * owner, index or output count takes effect at the next pull. The text getter first chooses its
 * source by the proxy's input index. In the other direction, a trigger reaching a proxy output
 * becomes a call on the owner.
 */
#include "model/modules/CAttachedModuleProxies.h"

#include "model/connectors/OutputConnector.h"
#include "model/modules/CAttachedModule.h"

namespace korvane {

namespace {
constexpr int kCaptionPin = 1;
constexpr int kEmptyPin = 2;
} // namespace

CInstAttachedIn::CInstAttachedIn(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                                 CAttachedModule* holder)
    : CInstAllIn(synth, parent, type, x, y), m_pHolder(holder)
{
}

OutputConnector* CInstAttachedIn::ValueOutput()
{
    CInstCustom* owner = m_pHolder ? m_pHolder->m_pOwner : nullptr;
    const int index = m_pHolder ? m_pHolder->m_valueIndex : -1;
    // Without a holder the owner is null and the index -1, so this one test covers every missing
    // link in the chain. With 3 outputs, indexes 0 to 2 pass and 3 gives null.
    if (!owner || index < 0 || index >= owner->GetOutputCount())
        return nullptr;
    return owner->m_outputs[index].get();
}

float CInstAttachedIn::R2L_GetFloat(int wave, int)
{
    OutputConnector* output = ValueOutput();
    return output ? output->GetFloat(wave) : 0.0f;
}

int CInstAttachedIn::R2L_GetInt(int wave, int)
{
    OutputConnector* output = ValueOutput();
    return output ? output->GetInt(wave) : 0;
}

bool CInstAttachedIn::R2L_GetBoolean(int wave, int)
{
    OutputConnector* output = ValueOutput();
    return output && output->GetBoolean(wave);
}

Colour CInstAttachedIn::R2L_GetColor(int wave, int)
{
    OutputConnector* output = ValueOutput();
    return output ? output->R2L_GetColor(wave) : 0;
}

std::string CInstAttachedIn::R2L_GetString(int wave, int, void*)
{
    CInstCustom* owner = m_pHolder ? m_pHolder->m_pOwner : nullptr;
    if (m_inIndex == kCaptionPin)
        return owner ? owner->GetCaption() : std::string();
    if (m_inIndex == kEmptyPin)
        return {};
    // Caption and empty text have returned by now, so the owner's own text of those two connectors
    // is never asked for here.
    const int pin = ConnectorIndex(m_inIndex);
    if (pin != 0)
        return owner ? owner->R2L_GetString(wave, pin, nullptr) : std::string();
    OutputConnector* output = ValueOutput();
    return output ? output->GetString(wave, nullptr) : std::string();
}

CInstAttachedOut::CInstAttachedOut(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                                   CAttachedModule* holder)
    : CInstAllOut(synth, parent, type, x, y), m_pHolder(holder)
{
}

void CInstAttachedOut::L2R_TriggerId(int wave, int)
{
    if (m_pHolder && m_pHolder->m_pOwner)
        m_pHolder->m_pOwner->TakeAttachedValue(wave, m_pHolder->m_triggerIndex);
}

} // namespace korvane
