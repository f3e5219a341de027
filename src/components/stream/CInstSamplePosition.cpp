/*
 * Generates a program that subtracts a stored start from a running sample count. The count is
 * reached through m_pCounter, which UpdateCounterCell aims at the active process's data block or
 * at a shared zero cell; a trigger changes only m_start.
 */
#include "components/stream/CInstSamplePosition.h"

#include "components/stream/StreamText.h"
#include "engine/CSoundProcess.h"
#include "engine/CSynth.h"

namespace korvane {

namespace {
// What a Sample Position reads while it has no sound process to read from.
float g_zeroCounterCell = 0.0f;
} // namespace

std::string SamplePositionProgramText(float* const* counterPointer, const float* start)
{
    // The text holds the address of the pointer, not of the cell, so the pointer can be redirected
    // without assembling again. With a count of 48000 and a start of 44100 each lane gets 3900.
    // The last store pops, which leaves the FPU stack balanced.
    return "mov eax," + streamtext::AddressText(counterPointer) + "; mov eax,[eax]; fld [eax]; mov eax," +
           streamtext::AddressText(start) + "; fld [eax]; fsub; fst out0[0]; fst out0[1]; fst out0[2]; fstp out0[3];\n";
}

CInstSamplePosition::CInstSamplePosition(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstDynBase2(synth, parent, type, x, y), m_pSynth(GetSynth()), m_pCounter(&g_zeroCounterCell)
{
    if (!m_pSynth)
        return;
    m_pSynth->AddSamplePosition(this);
    UpdateCounterCell();
    m_text = SamplePositionProgramText(&m_pCounter, &m_start);
    Assemble();
}

CInstSamplePosition::~CInstSamplePosition()
{
    LeaveEngineOnce();
}

void CInstSamplePosition::LeaveEngine()
{
    if (m_pSynth)
        m_pSynth->RemoveSamplePosition(this);
    CInstDynBase2::LeaveEngine();
}

std::string CInstSamplePosition::GetDisplayName()
{
    return "Sample Position";
}

std::string CInstSamplePosition::GetDescription()
{
    return "Outputs the current song's sample position when your VST is used within a host";
}

void CInstSamplePosition::L2R_TriggerId(int /*wave*/, int /*connector*/)
{
    if (m_pSynth)
        m_start = static_cast<float>(m_pSynth->m_sampleCounter);
}

void CInstSamplePosition::ResetSamplePosition()
{
    UpdateCounterCell();
}

void CInstSamplePosition::UpdateCounterCell()
{
    CSoundProcess* process = m_pSynth ? m_pSynth->GetActiveSoundProcess() : nullptr;
    m_pCounter = process ? reinterpret_cast<float*>(process->GetDataBlock() + CSoundProcess::kSampleCounterOffset)
                         : &g_zeroCounterCell;
}

void CInstSamplePosition::DetachLinks()
{
    CInstDynBase2::DetachLinks();
    if (m_pSynth)
        m_pSynth->RemoveSamplePosition(this);
    // Once off the engine's list the pointer is no longer renewed, so it must not stay on a data
    // block that may be freed.
    m_pCounter = &g_zeroCounterCell;
}

void CInstSamplePosition::AttachLinks()
{
    CInstDynBase2::AttachLinks();
    if (m_pSynth)
        m_pSynth->AddSamplePosition(this);
    UpdateCounterCell();
}

} // namespace korvane
