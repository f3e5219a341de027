/*
 * Counts, divides, gates, repeats and delays triggers. A push enters through L2R_TriggerId, and
 * where the input matters ConnectorIndex tells which one it hit. The counters and the loop update
 * their value before firing, so a pull made in response sees the new one. datapins::Fire is given
 * the incoming wave, while datapins::FireNew is called without it. The advanced counter and the
 * divider keep their settings in fields, filled by Initialise and again by pushes on the setting
 * inputs. Trigger Thread and After Load also depend on lifetime, because workers and the engine
 * are given pointers to them.
 */
#include "components/data/TriggerFlow.h"

#include "components/data/DataPins.h"
#include "engine/CSynth.h"
#include "model/links/CLink.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>

namespace korvane {

namespace {

const ComponentNames kCounterNames{
    "Counter", "Simple counter that increments in unit steps from zero whenever the Step input is triggered"};
const ComponentNames kCounterAdvancedNames{
    "Counter Advanced", "Advanced counter that allows you to set the range, start point and direction of counting"};
const ComponentNames kTriggerDivNames{"Trigger Div", "Divide the number of trigger events generated"};
const ComponentNames kBSwitchTrigNames{"BSwitchTrig", "Triggers pass through when switch is on"};
const ComponentNames kBoolToFalseNames{"Bool to False Trigger",
                                       "Sends a trigger when a boolean value changes from True to False"};
const ComponentNames kBoolToTrueNames{"Bool to True Trigger",
                                      "Sends a trigger when a boolean value changes from False to True"};
const ComponentNames kTriggerBlockerNames{"Trigger Blocker",
                                          "Prevents a change to a float value from propagating through a schematic"};
const ComponentNames kIntLoopNames{"Int Loop", "Generates a loop of N integers in integer steps, starting with First"};
const ComponentNames kTriggerThreadNames{"Trigger Thread",
                                         "Creates a new thread and sends a trigger out from the new thread."};
const ComponentNames kSleepNames{"Sleep", "Sleeps for a specified time in ms"};
const ComponentNames kAfterLoadNames{"After Load", "Sends one trigger through the output after schematic is loaded"};

// Counter Advanced's maximum while its Max input has no link.
constexpr int kUnlinkedMaximum = 2147483646;
// Int Loop's passes without the no-limit flag.
constexpr int kLoopLimit = 1000;

} // namespace

// ---- Counter ----

CInstCounter::CInstCounter(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kCounterNames)
{
}

void CInstCounter::L2R_TriggerId(int wave, int connector)
{
    switch (ConnectorIndex(connector)) {
    case 0:
        // Going back to 0 at the largest int avoids signed overflow, which is undefined in C++.
        m_count = m_count == std::numeric_limits<int>::max() ? 0 : m_count + 1;
        break;
    case 1:
        m_count = 0;
        break;
    default:
        break;
    }
    // A reset is announced in the same way as a step.
    datapins::Fire(*this, 0, wave);
}

int CInstCounter::R2L_GetInt(int, int)
{
    return m_count;
}

bool CInstCounter::TriggerOnLink(int)
{
    return false;
}

void CInstCounter::SaveData(CArchive& ar)
{
    // The fixed 32-bit type keeps the stored width independent of the size of int.
    ar << static_cast<std::int32_t>(m_count);
}

void CInstCounter::LoadData(CArchive& ar, int version)
{
    // Earlier data has no count, so nothing may be read and m_count stays as it is.
    if (version < 75)
        return;
    std::int32_t count = 0;
    ar >> count;
    m_count = count;
}

// ---- Counter Advanced ----

CInstCounterAdvanced::CInstCounterAdvanced(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x,
                                           int y)
    : CInstNamed(synth, parent, type, x, y, kCounterAdvancedNames)
{
}

// Limits a value to the counter's range. The maximum is applied last and wins when the two are
// crossed: with minimum 10 and maximum 5, a value of 7 becomes 10 and then 5.
int CInstCounterAdvanced::InRange(int value) const
{
    value = std::max(value, m_minimum);
    return value >= m_maximum ? m_maximum : value;
}

void CInstCounterAdvanced::ReadMaximum()
{
    m_maximum = m_inputs[2]->GetLinkCount() > 0 ? datapins::PullInt(*this, 2) : kUnlinkedMaximum;
}

// Moves one unit by the mode: 0 is up, 1 is down, and 2 goes back and forth with m_up as the
// direction. In mode 2 with minimum 0 and maximum 3, going up from 0, the values are 1, 2, 3, 2,
// 1, 0, 1. Output 1 fires on reaching 3 and output 2 on reaching 0. Another mode takes no step,
// but the limits below still apply and output 0 still fires.
void CInstCounterAdvanced::Step(int wave)
{
    const int old = m_value;
    const bool up = m_mode == 0 || (m_mode == 2 && m_up);
    const bool down = m_mode == 1 || (m_mode == 2 && !m_up);
    if (up) {
        // The sum is made in 64 bits so that it cannot overflow when old is the largest int;
        // taking the smaller value brings it back into int range.
        m_value = static_cast<int>(std::min<std::int64_t>(std::int64_t{old} + 1, m_maximum));
        if (m_value == m_maximum) {
            if (m_mode == 2)
                m_up = false;
            // Only the arrival at the limit is reported. In mode 0 further steps stay at the
            // maximum and fire output 0 alone.
            if (old != m_maximum)
                datapins::FireNew(*this, 1);
        }
    } else if (down) {
        m_value = static_cast<int>(std::max<std::int64_t>(std::int64_t{old} - 1, m_minimum));
        if (m_value == m_minimum) {
            if (m_mode == 2)
                m_up = true;
            if (old != m_minimum)
                datapins::FireNew(*this, 2);
        }
    }
    // Catches a value that lay outside the range before the step: with minimum 0 and maximum 5,
    // stepping down from 20 gives 19 and then 5.
    if (m_value > m_maximum)
        m_value = m_maximum;
    if (m_value < m_minimum)
        m_value = m_minimum;
    datapins::Fire(*this, 0, wave);
}

void CInstCounterAdvanced::Reset(int wave)
{
    const int old = m_value;
    m_value = m_start;
    // The limit outputs fire only if the reset moved the value. The minimum is tested first, so it
    // is the one reported when both limits are equal.
    if (m_value != old) {
        if (m_start == m_minimum)
            datapins::FireNew(*this, 2);
        else if (m_start == m_maximum)
            datapins::FireNew(*this, 1);
    }
    // Back-and-forth counting goes upwards after a reset, whatever its direction was before.
    if (m_mode == 2)
        m_up = true;
    datapins::Fire(*this, 0, wave);
}

void CInstCounterAdvanced::L2R_TriggerId(int wave, int connector)
{
    switch (ConnectorIndex(connector)) {
    case 0:
        Step(wave);
        break;
    case 1:
        Reset(wave);
        break;
    case 2:
    case 3:
        if (ConnectorIndex(connector) == 2)
            ReadMaximum();
        else
            m_minimum = datapins::PullInt(*this, 3);
        // Both are limited again because the range has changed, and the limited start is kept.
        // With a start of 8, lowering the maximum to 5 makes it 5, and raising the maximum later
        // does not bring 8 back until the start is pulled again.
        m_value = InRange(m_value);
        m_start = InRange(m_start);
        datapins::Fire(*this, 0, wave);
        break;
    case 4:
        // The new mode takes effect at the next step; the value and m_up stay, and no output
        // fires.
        m_mode = datapins::PullInt(*this, 4);
        break;
    case 5:
        // The new start waits for the next Reset and does not move the current value.
        m_start = InRange(datapins::PullInt(*this, 5));
        break;
    default:
        break;
    }
}

void CInstCounterAdvanced::Initialise()
{
    // The limits must be in place before the start is read, because InRange uses both. The current
    // value is left alone.
    ReadMaximum();
    m_minimum = datapins::PullInt(*this, 3);
    m_mode = datapins::PullInt(*this, 4);
    m_start = InRange(datapins::PullInt(*this, 5));
}

void CInstCounterAdvanced::InputLinksChanged(int index)
{
    // A change of links on a setting input is handled like a push there. When input 2 loses its
    // last link, this brings the maximum back to kUnlinkedMaximum.
    if (index >= 2 && index <= 5)
        L2R_TriggerId(NewUniqueId(), index);
}

int CInstCounterAdvanced::R2L_GetInt(int, int)
{
    return m_value;
}

bool CInstCounterAdvanced::TriggerOnLink(int)
{
    return false;
}

void CInstCounterAdvanced::SaveData(CArchive& ar)
{
    ar << static_cast<std::int32_t>(m_value) << static_cast<std::uint8_t>(m_up ? 1 : 0);
}

void CInstCounterAdvanced::LoadData(CArchive& ar, int)
{
    std::int32_t value = 0;
    std::uint8_t up = 0;
    // The order and widths must match SaveData: a 32-bit value, then one byte for the direction.
    ar >> value >> up;
    m_value = value;
    m_up = up != 0;
}

// ---- Trigger Div ----

CInstTriggerDiv::CInstTriggerDiv(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kTriggerDivNames)
{
}

void CInstTriggerDiv::L2R_TriggerId(int wave, int connector)
{
    switch (ConnectorIndex(connector)) {
    case 0:
        // With a divisor of 3 and a count starting at 0, the third, sixth and ninth triggers pass.
        // A divisor of 1 or less lets each one through.
        if (++m_count >= m_divisor) {
            datapins::Fire(*this, 0, wave);
            m_count = 0;
        }
        break;
    case 1:
        Initialise();
        break;
    default:
        break;
    }
}

void CInstTriggerDiv::Initialise()
{
    // Reading the divisor also restarts the count, so triggers already counted towards the
    // previous one are forgotten.
    m_divisor = datapins::PullInt(*this, 1);
    m_count = 0;
}

bool CInstTriggerDiv::TriggerOnLink(int)
{
    return false;
}

// ---- BSwitchTrig ----

CInstBSwitchTrig::CInstBSwitchTrig(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kBSwitchTrigNames)
{
}

void CInstBSwitchTrig::L2R_TriggerId(int wave, int connector)
{
    // A wave gets one chance: m_lastId is set before the switch is read, so an immediate repeat is
    // dropped even if the first found the switch off.
    if (ConnectorIndex(connector) != 0 || wave == m_lastId)
        return;
    m_lastId = wave;
    // The switch is read with a new id instead of the wave, so a source that caches by wave does
    // not answer with an earlier reading.
    if (m_inputs[1]->R2L_GetBoolean(NewUniqueId()))
        datapins::Fire(*this, 0, wave);
}

bool CInstBSwitchTrig::TriggerOnLink(int)
{
    return false;
}

// ---- Bool to False Trigger, Bool to True Trigger ----

CInstBoolToTrigger::CInstBoolToTrigger(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                                       const ComponentNames& names, bool edge)
    : CInstNamed(synth, parent, type, x, y, names), m_edge(edge)
{
}

// m_edge is the value to arrive at. For an edge of true, the readings false, true, true, false,
// true fire at the second and the fifth. m_last is updated on each push, fired or not, because the
// next comparison needs the latest reading.
void CInstBoolToTrigger::L2R_TriggerId(int wave, int)
{
    const bool value = m_inputs[0]->R2L_GetBoolean(wave);
    if (m_last != m_edge && value == m_edge)
        datapins::Fire(*this, 0, wave);
    m_last = value;
}

void CInstBoolToTrigger::SaveData(CArchive& ar)
{
    ar << static_cast<std::uint8_t>(m_last ? 1 : 0);
}

void CInstBoolToTrigger::LoadData(CArchive& ar, int version)
{
    if (version < 40)
        return;
    std::uint8_t last = 0;
    ar >> last;
    // Restoring the last reading keeps a value that is the same after loading from counting as an
    // edge.
    m_last = last != 0;
}

CInstBoolToFalseTrigger::CInstBoolToFalseTrigger(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type,
                                                 int x, int y)
    : CInstBoolToTrigger(synth, parent, type, x, y, kBoolToFalseNames, false)
{
}

CInstBoolToTrueTrigger::CInstBoolToTrueTrigger(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x,
                                               int y)
    : CInstBoolToTrigger(synth, parent, type, x, y, kBoolToTrueNames, true)
{
}

// ---- Trigger Blocker ----

CInstTriggerBlocker::CInstTriggerBlocker(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kTriggerBlockerNames)
{
}

float CInstTriggerBlocker::R2L_GetFloat(int wave, int)
{
    // Nothing is held here: each pull goes through to input 0 with the caller's wave.
    return m_inputs[0]->R2L_GetFloat(wave);
}

// ---- Int Loop ----

CInstIntLoop::CInstIntLoop(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kIntLoopNames)
{
}

void CInstIntLoop::L2R_TriggerId(int wave, int connector)
{
    if (ConnectorIndex(connector) != 2)
        return;
    InputConnector& start = *m_inputs[2];
    // A push that reaches input 2 while the loop runs does not start a nested loop. It flags the
    // links whose last wave is this one and returns, and the running loop goes on.
    if (m_running) {
        for (int i = 0; i < start.GetLinkCount(); ++i) {
            if (start.GetLink(i)->m_lastL2RId == wave)
                start.GetLink(i)->SetLoopFlag(true);
        }
        return;
    }
    // Set before the pulls and fires below, so a push they cause at input 2 takes the branch
    // above.
    m_running = true;
    m_noLimit = m_inputs[3]->R2L_GetBoolean(wave);
    const int count = datapins::PullInt(*this, 0);
    const int first = datapins::PullInt(*this, 1);
    // A count of 3 and a first value of 5 give 5, 6 and 7. A count of 0 or less makes no passes
    // and still fires output 2.
    for (int i = 0; i < count; ++i) {
        // The value wraps like the machine's integers when First + i passes the largest int.
        m_current = static_cast<int>(static_cast<std::uint32_t>(first) + static_cast<std::uint32_t>(i));
        datapins::FireNew(*this, 0);
        datapins::FireNew(*this, 1);
        // i starts at 0, so stopping after i = 999 allows exactly 1000 passes. The no-limit flag
        // was read once, before the loop.
        if (i == kLoopLimit - 1 && !m_noLimit)
            break;
    }
    // m_running is cleared only after this fire, so a link from output 2 back to input 2 cannot
    // begin another loop from inside this one.
    datapins::FireNew(*this, 2);
    m_running = false;
}

int CInstIntLoop::R2L_GetInt(int, int)
{
    return m_current;
}

// ---- Trigger Thread ----

CInstTriggerThread::CInstTriggerThread(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kTriggerThreadNames)
{
}

void CInstTriggerThread::L2R_TriggerId(int, int)
{
    m_workers.Reap();
    // The pushes object is looked up on the calling thread and captured by reference, and the
    // worker also captures this, so both must outlive the worker.
    CEnginePushes& pushes = GetEnginePushes();
    m_workers.Start([this, &pushes] { m_workers.Push(pushes, [this] { datapins::FireNew(*this, 0); }); });
}

bool CInstTriggerThread::StopThreads()
{
    // Stop comes before Reap, and the result tells whether Reap returned a count above 0.
    m_workers.Stop();
    return m_workers.Reap() > 0;
}

bool CInstTriggerThread::TriggerOnLink(int)
{
    return false;
}

// ---- Sleep ----

CInstSleep::CInstSleep(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kSleepNames)
{
}

void CInstSleep::L2R_TriggerId(int wave, int connector)
{
    if (ConnectorIndex(connector) != 0)
        return;
    const int time = datapins::PullInt(*this, 1);
    // Without the lower limit, -1 would turn into 4294967295 ms, about 49 days, in the unsigned
    // conversion.
    const auto ms = static_cast<std::uint32_t>(std::max(time, 0));
    // The window layer's Sleep, which advances the virtual clock of a headless system.
    if (WindowSystem* system = WindowSystem::Current())
        system->Sleep(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    // The trigger goes on only after the wait and within the same call, so whoever pushed is held
    // up until then.
    datapins::Fire(*this, 0, wave);
}

bool CInstSleep::TriggerOnLink(int)
{
    return false;
}

// ---- After Load ----

CInstAfterLoad::CInstAfterLoad(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kAfterLoadNames), m_pSynth(synth)
{
    Register();
}

CInstAfterLoad::~CInstAfterLoad()
{
    // Called from this destructor while the object is still a CInstAfterLoad; in a base class
    // destructor a virtual call would no longer reach this class's LeaveEngine.
    LeaveEngineOnce();
}

void CInstAfterLoad::LeaveEngine()
{
    // The component unregisters before the base class leaves, so the engine is told to forget it
    // while it is still whole.
    Unregister();
    CInstNamed::LeaveEngine();
}

void CInstAfterLoad::Register()
{
    // The engine is given a bare pointer, which Unregister must withdraw before the component goes
    // away. A component built without an engine skips both calls.
    if (m_pSynth)
        m_pSynth->AddAfterLoad(this);
}

void CInstAfterLoad::Unregister()
{
    if (m_pSynth)
        m_pSynth->RemoveAfterLoad(this);
}

void CInstAfterLoad::DetachLinks()
{
    Unregister();
    CInstNamed::DetachLinks();
}

void CInstAfterLoad::AttachLinks()
{
    // The reverse order of DetachLinks: the links are back in place before the component is
    // registered again.
    CInstNamed::AttachLinks();
    Register();
}

bool CInstAfterLoad::TriggerOnLink(int)
{
    return false;
}

} // namespace korvane
