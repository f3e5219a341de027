#pragma once
// CInstImpulse: "Impulse" (type id 36), a voice source whose program outputs 1.0 in the first sample of a fresh data
// block and 0 afterwards. After every compile it collects its consumers (the poly sections downstream), has each
// collect its section, and, when it has no live process, fires: one new sound process whose channel 0 is started
// and released at once, so every compile that reaches it plays one impulse. While its process lives, further
// triggers do nothing.
#include "components/stream/CInstStreamProgram.h"

#include <vector>

namespace korvane {

std::string ImpulseProgramText();

class CInstImpulse : public CInstStreamProgram {
public:
    // Joins the engine's voice sources.
    CInstImpulse(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstImpulse() override;
    // Leaves them and lets its process go.
    void LeaveEngine() override;

    // Once per pass: the consumers are collected afresh, then the impulse fires unless its process still lives.
    void vCompile(int wave, std::uint8_t* dataBlock) override;
    // Fires once: a new process, channel 0 started and released, its voice started in every consumer.
    void L2R_TriggerId(int wave, int connector) override;
    // Its process went away: the next trigger fires again.
    void OnSoundProcessGone(CSoundProcess* process) override;
    // Lets its process go, so the next compile fires again.
    void ResetVoices() override;

    bool HasFired() const { return m_fired; }
    const std::vector<CSoundProcess*>& GetProcesses() const { return m_processes; }
    const std::vector<CInstCustom*>& GetConsumers() const { return m_consumers; }

private:
    CSynth* m_pSynth;
    int m_collectId = -1;
    bool m_fired = false;
    std::vector<CInstCustom*> m_consumers;
    std::vector<CSoundProcess*> m_processes;
};

} // namespace korvane
