/*
 * Keeps this output in the engine's output list for as long as its links are attached, and hands
 * stream relink waves to the engine to compile.
 */
#include "components/stream/CInstMonoOut.h"

#include "components/stream/MonoInput.h"
#include "engine/CSynth.h"

namespace korvane {

CInstMonoOut::CInstMonoOut(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstCustom(synth, parent, type, x, y), m_pSynth(GetSynth())
{
    if (m_pSynth)
        m_pSynth->AddOutput(this);
}

CInstMonoOut::~CInstMonoOut()
{
    // Called here because in the base destructor virtual calls no longer reach this class's
    // LeaveEngine.
    LeaveEngineOnce();
}

void CInstMonoOut::LeaveEngine()
{
    if (m_pSynth)
        m_pSynth->RemoveOutput(this);
    CInstCustom::LeaveEngine();
}

std::string CInstMonoOut::GetDisplayName()
{
    return "Mono Out";
}

std::string CInstMonoOut::GetDescription()
{
    return "Sends a mono signal to the host when Korvane is running as a VST plugin";
}

void CInstMonoOut::DetachLinks()
{
    CInstCustom::DetachLinks();
    if (m_pSynth)
        m_pSynth->RemoveOutput(this);
}

void CInstMonoOut::AttachLinks()
{
    // Joining first mirrors DetachLinks, which leaves last: the base class works on the links
    // while the output is listed.
    if (m_pSynth)
        m_pSynth->AddOutput(this);
    CInstCustom::AttachLinks();
}

void CInstMonoOut::L2R_ReLinkStream(int wave, int /*connector*/)
{
    if (m_pSynth)
        m_pSynth->CompileOutput(wave);
}

void CInstMonoOut::L2R_ReLink(int /*wave*/, int /*connector*/)
{
    AskFirstInputForMono(*this);
}

bool CInstMonoOut::L2R_AmIRunning(int, int)
{
    return true;
}

} // namespace korvane
