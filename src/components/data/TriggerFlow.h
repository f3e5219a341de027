#pragma once
// Components that count, divide, gate, convert and schedule pushes: Counter, Counter Advanced, Trigger Div,
// BSwitchTrig, Bool to False and True Trigger, Trigger Blocker, Int Loop, Trigger Thread, Sleep and After Load.
// A push a component starts of its own accord takes a new wave; a push passed on keeps the incoming one.
#include "components/data/CInstNamed.h"
#include "runtime/CComponentThreads.h"

namespace korvane {

class CInstCounter : public CInstNamed {
public:
    CInstCounter(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    // Input 0 counts up (0 after the largest int), input 1 resets; output 0 then fires.
    void L2R_TriggerId(int wave, int connector) override;
    int R2L_GetInt(int wave, int connector) override;
    bool TriggerOnLink(int index) override;
    void SaveData(CArchive& ar) override;
    // The count is stored from format version 75 on.
    void LoadData(CArchive& ar, int version) override;

private:
    int m_count = 0;
};

// Counts between Min and Max, up, down or up and down by the Type input, from the Start position on Reset.
class CInstCounterAdvanced : public CInstNamed {
public:
    CInstCounterAdvanced(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_TriggerId(int wave, int connector) override;
    void Initialise() override;
    void InputLinksChanged(int index) override;
    int R2L_GetInt(int wave, int connector) override;
    bool TriggerOnLink(int index) override;
    void SaveData(CArchive& ar) override;
    void LoadData(CArchive& ar, int version) override;

private:
    void Step(int wave);
    void Reset(int wave);
    // Max reads as 2147483646 while input 2 has no link.
    void ReadMaximum();
    // The value brought into [minimum, maximum]; the maximum wins when the minimum exceeds it.
    int InRange(int value) const;

    int m_value = 0;
    int m_minimum = 0;
    int m_maximum = 0;
    int m_mode = 0;
    bool m_up = true;
    int m_start = 0;
};

class CInstTriggerDiv : public CInstNamed {
public:
    CInstTriggerDiv(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_TriggerId(int wave, int connector) override;
    void Initialise() override;
    bool TriggerOnLink(int index) override;

private:
    int m_divisor = 1;
    int m_count = 0;
};

// Passes one push per wave at input 0 while the boolean at input 1 is true.
class CInstBSwitchTrig : public CInstNamed {
public:
    CInstBSwitchTrig(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_TriggerId(int wave, int connector) override;
    bool TriggerOnLink(int index) override;

private:
    int m_lastId = -1;
};

// Fires when the boolean at input 0 changes to the edge's value (false for Bool to False Trigger).
class CInstBoolToTrigger : public CInstNamed {
public:
    CInstBoolToTrigger(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                       const ComponentNames& names, bool edge);
    void L2R_TriggerId(int wave, int connector) override;
    void SaveData(CArchive& ar) override;
    // The last boolean is stored from format version 40 on.
    void LoadData(CArchive& ar, int version) override;

private:
    bool m_edge;
    bool m_last = false;
};

class CInstBoolToFalseTrigger : public CInstBoolToTrigger {
public:
    CInstBoolToFalseTrigger(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

class CInstBoolToTrueTrigger : public CInstBoolToTrigger {
public:
    CInstBoolToTrueTrigger(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

// Answers input 0's float but passes no push on.
class CInstTriggerBlocker : public CInstNamed {
public:
    CInstTriggerBlocker(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    float R2L_GetFloat(int wave, int connector) override;
};

// Start runs N passes from First (at most 1000 unless NoLim), each firing the value and Step, then Finished.
class CInstIntLoop : public CInstNamed {
public:
    CInstIntLoop(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    // A Start that comes back from the loop's own pushes marks the links it came over as feedback loops.
    void L2R_TriggerId(int wave, int connector) override;
    int R2L_GetInt(int wave, int connector) override;

private:
    int m_current = 0;
    bool m_running = false;
    bool m_noLimit = false;
};

// Every push starts a thread that fires output 0 with a new wave. The threads never outlive the component; once it
// is going, a thread that has not fired yet fires no more.
class CInstTriggerThread : public CInstNamed {
public:
    CInstTriggerThread(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_TriggerId(int wave, int connector) override;
    bool TriggerOnLink(int index) override;
    bool StopThreads() override;

private:
    CComponentThreads m_workers;
};

// Blocks the pushing thread for the time at input 1 (negative counts as 0), then passes the push on.
class CInstSleep : public CInstNamed {
public:
    CInstSleep(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_TriggerId(int wave, int connector) override;
    bool TriggerOnLink(int index) override;
};

// Listed with the engine while it is in a schematic; the engine fires its output once after a load.
class CInstAfterLoad : public CInstNamed {
public:
    CInstAfterLoad(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstAfterLoad() override;
    void LeaveEngine() override;
    void DetachLinks() override;
    void AttachLinks() override;
    bool TriggerOnLink(int index) override;

    void Register();
    void Unregister();

private:
    CSynth* m_pSynth;
};

} // namespace korvane
