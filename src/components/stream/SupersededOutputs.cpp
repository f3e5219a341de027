/*
 * Keeps an engine field pointing at the one attached output of its kind. Construction and
 * AttachLinks fill the field; DetachLinks and LeaveEngine empty it through Release, so a detached
 * output makes room for another. The two subclasses differ in the field they name and in their
 * texts.
 */
#include "components/stream/SupersededOutputs.h"

#include "engine/CSynth.h"
#include "runtime/EngineLock.h"

namespace korvane {

CInstSupersededOutput::CInstSupersededOutput(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x,
                                             int y, SlotField slot)
    : CInstCustom(synth, parent, type, x, y), m_pSynth(GetSynth()), m_slot(slot)
{
    if (m_pSynth)
        m_pSynth->*m_slot = this;
}

CInstSupersededOutput::~CInstSupersededOutput()
{
    LeaveEngineOnce();
}

void CInstSupersededOutput::LeaveEngine()
{
    // May run after DetachLinks has already emptied the field; the second Release then changes
    // nothing.
    Release();
    CInstCustom::LeaveEngine();
}

void CInstSupersededOutput::DetachLinks()
{
    CInstCustom::DetachLinks();
    Release();
}

void CInstSupersededOutput::AttachLinks()
{
    CInstCustom::AttachLinks();
    if (m_pSynth)
        m_pSynth->*m_slot = this;
}

void CInstSupersededOutput::Release()
{
    // Built without an engine, so there is no field to clear.
    if (!m_pSynth)
        return;
    CEngineLock lock;
    // Another component may have taken the field since, and its entry must survive this one's
    // release.
    if (m_pSynth->*m_slot == this)
        m_pSynth->*m_slot = nullptr;
}

CInstXLeftOut::CInstXLeftOut(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstSupersededOutput(synth, parent, type, x, y, &CSynth::m_pLeftOut)
{
}

std::string CInstXLeftOut::GetDisplayName()
{
    return "XLeft Out";
}

std::string CInstXLeftOut::GetDescription()
{
    return "Sends a mono signal to your soundcard's left audio channel";
}

CInstXRightOut::CInstXRightOut(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstSupersededOutput(synth, parent, type, x, y, &CSynth::m_pRightOut)
{
}

std::string CInstXRightOut::GetDisplayName()
{
    return "XRight Out";
}

std::string CInstXRightOut::GetDescription()
{
    return "Sends a mono signal to your soundcard's right audio channel";
}

} // namespace korvane
