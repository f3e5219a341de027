/*
 * Fires outputs as time passes, by leading thread timer events back to the components that asked
 * for them. Start puts a component in TimerList with its timer id, TimerProc finds it there by
 * that id and calls its OnTick, and StopTimer takes it out again. The list is shared by the
 * process and changes under the engine lock. Registered Ticker 25 components share one hidden
 * master, whose timer fires them in turn. A tick has no incoming wave, so its pushes go through
 * FireNew.
 */
#include "components/data/CInstTimer.h"

#include "components/data/DataPins.h"
#include "platform/MessageBox.h"
#include "platform/window/WindowSystem.h"
#include "runtime/EngineLock.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace korvane {

namespace {

const ComponentNames kTimerNames{
    "Timer", "General timer with a duration and start and stop triggers.\nWARNING: the system can hang if you trigger "
             "events that take significant processing time (eg. redraws) with a timer that has a very short duration"};
const ComponentNames kSlideNames{"Slide", "Slides from one float value to the another at a particular rate.\nUse this "
                                          "for animation effects or to smooth transitions between floats.\nNote that "
                                          "this is only accurate for rates around 10ms or above"};
const ComponentNames kTicker25Names{
    "Ticker 25", "Sends triggers 25 times per second. Use this for GUI refreshes or as part of a counter"};

// In milliseconds: 1000 / 40 gives the 25 triggers a second.
constexpr int kTickerInterval = 40;

// The components with a running timer, in order of starting.
std::list<CInstTimer*>& TimerList()
{
    static std::list<CInstTimer*> timers;
    return timers;
}

// The registered Ticker 25 components, in order of registration, and the hidden master.
std::vector<CInstTicker25*>& TickerList()
{
    static std::vector<CInstTicker25*> tickers;
    return tickers;
}

std::unique_ptr<CInstTicker25>& Master()
{
    static std::unique_ptr<CInstTicker25> master;
    return master;
}

// Thread timers of the window layer: a fresh id, the procedure called under the engine lock from the pump of this
// thread, or from the layer's service thread while this thread pumps no messages.
std::uintptr_t SetThreadTimer(std::uint32_t interval)
{
    return WindowSystem::Get().SetTimer(nullptr, 0, interval, &CInstTimer::TimerProc,
                                        {&LockEngine, &TryLockEngineFor, &UnlockEngine});
}

void KillThreadTimer(std::uintptr_t id)
{
    if (WindowSystem* system = WindowSystem::Current())
        system->KillTimer(nullptr, id);
}

// A negative duration becomes 0, which Start refuses, so the timer stays stopped.
int NotBelowZero(int value)
{
    return std::max(value, 0);
}

} // namespace

// ---- The timer base ----

CInstTimer::CInstTimer(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstTimer(synth, parent, type, x, y, kTimerNames)
{
}

CInstTimer::CInstTimer(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                       const ComponentNames& names)
    : CInstNamed(synth, parent, type, x, y, names)
{
}

CInstTimer::~CInstTimer()
{
    LeaveEngineOnce();
}

// Calls StopTimer and not the virtual Stop, which Ticker 25 overrides to unregister instead.
void CInstTimer::LeaveEngine()
{
    StopTimer();
    CInstNamed::LeaveEngine();
}

void CInstTimer::Start(int interval)
{
    if (m_running || interval <= 0)
        return;
    // The lists change under the engine lock, which every tick holds, whichever thread it runs on.
    CEngineLock lock;
    // The entry gets its timer id before the lock is released, so a tick, which needs the lock,
    // never meets a half-made one.
    TimerList().push_back(this);
    m_armed = true;
    m_running = true;
    m_timerId = SetThreadTimer(static_cast<std::uint32_t>(interval));
}

// Leaves m_armed as it is, so that a stop made only to change the duration can be followed by a
// restart.
void CInstTimer::StopTimer()
{
    if (!m_running)
        return;
    CEngineLock lock;
    KillThreadTimer(m_timerId);
    m_running = false;
    TimerList().remove(this);
    m_timerId = 0;
}

void CInstTimer::Stop()
{
    StopTimer();
}

void CInstTimer::TimerProc(std::uintptr_t eventId)
{
    for (CInstTimer* timer : TimerList()) {
        if (timer->m_timerId == eventId) {
            // The tick may delete the component: nothing here touches it afterwards.
            timer->OnTick();
            return;
        }
    }
    ShowMessage("Error: Timer Not Found");
    // Without the kill, a timer that no listed component owns would go on reporting.
    KillThreadTimer(eventId);
}

bool CInstTimer::CheckRunning()
{
    if (!m_running)
        ShowMessage("Error: Timer trigger when inactive");
    return m_running;
}

void CInstTimer::OnTick()
{
    if (CheckRunning())
        datapins::FireNew(*this, 0);
}

void CInstTimer::L2R_TriggerId(int wave, int connector)
{
    switch (ConnectorIndex(connector)) {
    case 0:
        // m_armed survives this stop, so a timer that was started resumes with the new duration.
        // Duration 0 merely stops it, and a later 200 starts it again.
        Stop();
        m_interval = NotBelowZero(m_inputs[0]->R2L_GetInt(wave));
        if (m_armed)
            Start(m_interval);
        break;
    case 1:
        // Start ignores a running timer, so it is stopped first; a Start trigger thus begins a
        // full new interval.
        Stop();
        m_interval = NotBelowZero(m_inputs[0]->R2L_GetInt(wave));
        Start(m_interval);
        break;
    case 2:
        m_armed = false;
        Stop();
        break;
    default:
        break;
    }
}

void CInstTimer::DetachLinks()
{
    Stop();
    CInstNamed::DetachLinks();
}

bool CInstTimer::IsTicker()
{
    return true;
}

bool CInstTimer::TriggerOnLink(int)
{
    return false;
}

// ---- Slide ----

CInstSlide::CInstSlide(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstTimer(synth, parent, type, x, y, kSlideNames)
{
}

// A new target or rate stops the timer and lets CheckStart decide afresh. A new step leaves a
// running timer alone and counts from its next tick.
void CInstSlide::L2R_TriggerId(int wave, int connector)
{
    switch (ConnectorIndex(connector)) {
    case 0:
        Stop();
        m_target = m_inputs[0]->R2L_GetFloat(wave);
        if (m_started) {
            CheckStart();
        } else {
            // The first target jumps.
            m_current = m_target;
            m_started = true;
            datapins::Fire(*this, 0, wave);
        }
        break;
    case 1:
        Stop();
        m_interval = NotBelowZero(m_inputs[1]->R2L_GetInt(wave));
        CheckStart();
        break;
    case 2:
        m_step = m_inputs[2]->R2L_GetFloat(wave);
        CheckStart();
        break;
    case 3:
        // Setting the value neither fires nor starts anything; a running slide goes on from here
        // at its next tick.
        m_current = m_inputs[3]->R2L_GetFloat(wave);
        break;
    default:
        break;
    }
}

void CInstSlide::CheckStart()
{
    if (m_current != m_target && m_step != 0.0f && !m_running)
        Start(m_interval);
}

void CInstSlide::OnTick()
{
    if (!CheckRunning())
        return;
    // Just the size of the step counts; the direction comes from the target. From 0 to 1 with step
    // 0.4 or -0.4 the values are 0.4, 0.8 and then 1, since 1.2 would overshoot.
    float d = std::abs(m_step);
    if (m_target < m_current)
        d = -d;
    m_current += d;
    if ((d > 0.0f && m_current > m_target) || (d < 0.0f && m_current < m_target))
        m_current = m_target;
    // Stopped before the push, because the push may bring a new target and start the timer again,
    // which a later stop would cancel.
    if (m_current == m_target || m_step == 0.0f)
        Stop();
    datapins::FireNew(*this, 0);
}

void CInstSlide::Initialise()
{
    // Begins at rest on the target; m_started is set so that the next target slides instead of
    // jumping.
    m_target = m_current = datapins::PullFloat(*this, 0);
    m_started = true;
    m_interval = NotBelowZero(datapins::PullInt(*this, 1));
    m_step = datapins::PullFloat(*this, 2);
}

void CInstSlide::InputLinksChanged(int)
{
    // A missing link at Target, Rate or Step stops the slide, whichever input changed; Set is left
    // out of the check.
    for (int input = 0; input < 3; ++input) {
        if (m_inputs[input]->GetLinkCount() == 0)
            Stop();
    }
}

float CInstSlide::R2L_GetFloat(int, int)
{
    return m_current;
}

bool CInstSlide::TriggerOnLink(int index)
{
    // Passes over the answer of CInstTimer, which is false, and takes that of CInstCustom.
    return CInstCustom::TriggerOnLink(index);
}

// ---- Ticker 25 ----

CInstTicker25::CInstTicker25(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstTimer(synth, parent, type, x, y, kTicker25Names), m_pSynth(synth)
{
    Register();
}

CInstTicker25::~CInstTicker25()
{
    Unregister();
}

CInstTicker25* CInstTicker25::GetMaster()
{
    return Master().get();
}

void CInstTicker25::Register()
{
    CEngineLock lock;
    // The constructor and AttachLinks both come here, and a second entry would fire the ticker
    // twice per tick. The master has no synth and leaves here too, so its own construction below
    // does not try to make another master.
    if (!m_pSynth || std::find(TickerList().begin(), TickerList().end(), this) != TickerList().end())
        return;
    TickerList().push_back(this);
    if (!Master()) {
        // The master's constructor calls Register while this lock is held, so the engine lock must
        // let the same thread take it again.
        Master() = std::make_unique<CInstTicker25>(nullptr, nullptr, m_pType, 0, 0);
        Master()->Start(kTickerInterval);
    }
}

void CInstTicker25::Unregister()
{
    // While reset destroys the master, Master() is already null, so it is the missing synth that
    // turns the master's own call away.
    if (this == Master().get() || !m_pSynth)
        return;
    CEngineLock lock;
    std::erase(TickerList(), this);
    if (TickerList().empty() && Master())
        Master().reset();
}

void CInstTicker25::Stop()
{
    if (this == Master().get())
        StopTimer();
    else
        Unregister();
}

void CInstTicker25::DetachLinks()
{
    Unregister();
    CInstNamed::DetachLinks();
}

void CInstTicker25::AttachLinks()
{
    CInstNamed::AttachLinks();
    Register();
}

bool CInstTicker25::TriggerOnLink(int)
{
    return false;
}

void CInstTicker25::OnTick()
{
    CEngineLock lock;
    // A push may delete or add tickers: walk a copy and skip those that have left meanwhile.
    const std::vector<CInstTicker25*> tickers = TickerList();
    // The last ticker to leave destroys the master that is running this loop, so after a push use
    // only locals and the static list, no members. The search compares addresses without touching
    // the ticker, which may be gone. Tickers added during the walk wait for the next tick.
    for (CInstTicker25* ticker : tickers) {
        if (std::find(TickerList().begin(), TickerList().end(), ticker) != TickerList().end())
            ticker->TriggerFirstOutput();
    }
}

void CInstTicker25::TriggerFirstOutput()
{
    datapins::FireNew(*this, 0);
}

} // namespace korvane
