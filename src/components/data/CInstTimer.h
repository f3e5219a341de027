#pragma once
// Components driven by the passage of time, on thread timers of the window layer: Timer fires at an interval
// between its Start and Stop triggers, Slide moves its output towards a target step by step, Ticker 25 fires 25
// times a second. A process-wide list maps timer events back to the components that own the timers.
#include "components/data/CInstNamed.h"

#include <cstdint>
#include <list>

namespace korvane {

class CInstTimer : public CInstNamed {
public:
    CInstTimer(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstTimer() override;
    // Stops a running timer as Stop does.
    void LeaveEngine() override;

    // Connector 0 (Dur) restarts an armed timer with the new interval, 1 (Start) starts, 2 (Stop) disarms.
    void L2R_TriggerId(int wave, int connector) override;
    // Stops the timer; taking a module out of the schematic stops the timers inside it.
    void DetachLinks() override;
    bool IsTicker() override;
    bool TriggerOnLink(int index) override;

    // Starts a thread timer of the interval unless running or the interval is 0 or less.
    void Start(int interval);
    virtual void Stop();
    virtual void OnTick();
    // The timer procedure: the listed component whose timer it is ticks; an unknown timer is reported and killed.
    static void TimerProc(std::uintptr_t eventId);

    bool IsRunning() const { return m_running; }
    bool IsArmed() const { return m_armed; }
    int GetInterval() const { return m_interval; }

protected:
    CInstTimer(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
               const ComponentNames& names);
    // The base stop: kills the thread timer and leaves the list.
    void StopTimer();
    // Reports a tick that reached a timer that is not running; answers whether it runs.
    bool CheckRunning();

    int m_interval = 0;
    std::uintptr_t m_timerId = 0;
    bool m_running = false;
    bool m_armed = false;
};

class CInstSlide : public CInstTimer {
public:
    CInstSlide(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    // Connector 0 Target, 1 Rate, 2 Step, 3 Set.
    void L2R_TriggerId(int wave, int connector) override;
    void Initialise() override;
    void InputLinksChanged(int index) override;
    float R2L_GetFloat(int wave, int connector) override;
    bool TriggerOnLink(int index) override;
    void OnTick() override;
    // Starts the timer when the value must move, the step is not 0 and the timer is not running.
    virtual void CheckStart();

    float GetCurrent() const { return m_current; }

private:
    bool m_started = false;
    float m_current = 0.0f;
    float m_target = 0.0f;
    float m_step = 0.0f;
};

class CInstTicker25 : public CInstTimer {
public:
    // Registers when the component has an engine root.
    CInstTicker25(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstTicker25() override;

    void DetachLinks() override;
    void AttachLinks() override;
    bool TriggerOnLink(int index) override;
    // The master's base stop; any other ticker unregisters.
    void Stop() override;
    // On the master: fires every registered ticker under the engine lock, in order of registration.
    void OnTick() override;
    virtual void TriggerFirstOutput();

    void Register();
    void Unregister();
    // The hidden ticker that owns the 40 ms timer, or null.
    static CInstTicker25* GetMaster();

private:
    CSynth* m_pSynth;
};

} // namespace korvane
