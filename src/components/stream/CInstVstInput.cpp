/*
 * Feeds host audio into the graph through a buffer inside the component, which the generated
 * program reads. Registration and links follow each other, so a detached input holds no place in
 * the engine's list.
 */
#include "components/stream/CInstVstInput.h"

#include "engine/CSynth.h"

namespace korvane {

// SetHostInput copies at most kBufferSize samples, so a longer piece would lose its end.
static_assert(CInstVstInput::kBufferSize >= CSynth::kMaxHostInputPiece,
              "a piece of host input must fit the input's buffer");

CInstVstInput::CInstVstInput(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstDynBase2(synth, parent, type, x, y), m_pSynth(GetSynth())
{
    if (m_pSynth)
        m_pSynth->AddVstInput(this);
    m_text = m_input.ProgramText();
    Assemble();
}

CInstVstInput::~CInstVstInput()
{
    LeaveEngineOnce();
}

void CInstVstInput::LeaveEngine()
{
    if (m_pSynth)
        m_pSynth->RemoveVstInput(this);
    CInstDynBase2::LeaveEngine();
}

std::string CInstVstInput::GetDisplayName()
{
    return "VST input";
}

std::string CInstVstInput::GetDescription()
{
    return "receives a mono signal from the host when Korvane is running as a VST plugin";
}

void CInstVstInput::DetachLinks()
{
    CInstDynBase2::DetachLinks();
    if (m_pSynth)
        m_pSynth->RemoveVstInput(this);
}

void CInstVstInput::AttachLinks()
{
    // The input is listed before its links return, the reverse of DetachLinks.
    if (m_pSynth)
        m_pSynth->AddVstInput(this);
    CInstDynBase2::AttachLinks();
}

} // namespace korvane
