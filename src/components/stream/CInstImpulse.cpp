/*
 * Plays a one-sample pulse through a sound process of its own. vCompile gathers the consumers and
 * calls L2R_TriggerId, which starts the process and sets m_fired; the flag blocks further triggers
 * until OnSoundProcessGone or ResetVoices clears it.
 */
#include "components/stream/CInstImpulse.h"

#include "engine/CSoundProcess.h"
#include "engine/CSynth.h"
#include "engine/VoiceSource.h"
#include "runtime/EngineLock.h"

#include <algorithm>
#include <optional>

namespace korvane {

std::string ImpulseProgramText()
{
    // The program overwrites its own freq cell with zero after the first output, so only a fresh
    // data block can sound again.
    return "float freq=1.0; float zero=0.0;\nmovaps xmm0,freq; movaps out0,xmm0; movaps xmm0,zero; movaps freq,xmm0;\n";
}

namespace {

const CInstStreamProgram::Info kImpulse{
    ImpulseProgramText, "Impulse",
    "Generates an impulse signal. This has a value of one as the first sample and zero for all others"};

} // namespace

CInstImpulse::CInstImpulse(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstStreamProgram(synth, parent, type, x, y, kImpulse), m_pSynth(GetSynth())
{
    if (m_pSynth)
        m_pSynth->AddPolySource(this);
}

CInstImpulse::~CInstImpulse()
{
    LeaveEngineOnce();
}

void CInstImpulse::LeaveEngine()
{
    if (m_pSynth)
        m_pSynth->RemovePolySource(this);
    ResetVoices();
    CInstStreamProgram::LeaveEngine();
}

void CInstImpulse::vCompile(int wave, std::uint8_t* /*dataBlock*/)
{
    // A repeated wave id stops here, so a pass that arrives by several paths collects once.
    if (wave == m_collectId)
        return;
    m_collectId = wave;
    m_consumers = CollectVoiceConsumers(*this, m_pSynth, wave);
    if (!m_consumers.empty() && m_processes.empty())
        L2R_TriggerId(NewUniqueId(), 0);
}

void CInstImpulse::L2R_TriggerId(int /*wave*/, int /*connector*/)
{
    if (m_fired)
        return;
    m_fired = StartVoiceProcess(*this, m_pSynth, m_consumers, m_processes, [](CSoundProcess& process) {
        process.ActivateChannel(0, true);
        process.ReleaseChannel(0);
    }) != nullptr;
}

void CInstImpulse::OnSoundProcessGone(CSoundProcess* process)
{
    std::erase(m_processes, process);
    m_fired = false;
}

void CInstImpulse::ResetVoices()
{
    std::optional<CEngineLock> lock;
    if (m_pSynth)
        lock.emplace();
    // The list is emptied before the loop, so an OnSoundProcessGone arriving during Detach cannot
    // erase from the vector being walked.
    const std::vector<CSoundProcess*> processes = std::move(m_processes);
    m_processes.clear();
    for (CSoundProcess* process : processes)
        process->Detach(this);
    m_fired = false;
}

} // namespace korvane
