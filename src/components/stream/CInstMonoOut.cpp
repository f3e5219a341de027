#include "components/stream/CInstMonoOut.h"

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
    if (m_pSynth)
        m_pSynth->RemoveOutput(this);
}

void CInstMonoOut::L2R_ReLinkStream(int wave, int /*connector*/)
{
    if (m_pSynth)
        m_pSynth->CompileOutput(wave);
}

bool CInstMonoOut::L2R_AmIRunning(int, int)
{
    return true;
}

} // namespace korvane
