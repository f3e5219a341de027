/*
 * Gives developers texts about the running schematic. The handlers store their text or log first
 * and fire afterwards, so a consumer that pulls a string in answer to the fire gets the new state.
 * Message Log reuses the wave it receives, while the others start a new one. Debug also has a tie
 * to the engine, which must be undone before the object goes.
 */
#include "components/data/DebugComponents.h"

#include "components/data/DataPins.h"
#include "engine/CSynth.h"

#include <cstdio>

namespace korvane {

namespace {
const ComponentNames kDebugNames{"Debug", "For internal debugging use."};
const ComponentNames kDebugStringNames{"Debug String", "Used to look at a component's debug information."};
const ComponentNames kMessageLogNames{"Message Log", ""};
const ComponentNames kLogDataNames{"Log Data", ""};
const ComponentNames kCrashNames{"Crash", ""};
} // namespace

// ---- Debug ----

CInstDebug::CInstDebug(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kDebugNames), m_pSynth(synth)
{
    // A component without an engine is allowed; LeaveEngine makes the same test, so adding and
    // removing stay paired.
    if (m_pSynth)
        m_pSynth->AddDebug(this);
}

CInstDebug::~CInstDebug()
{
    // This has to run in this destructor: virtual calls made later, from a base destructor, no
    // longer reach this class's LeaveEngine, and the engine would keep a dangling pointer.
    LeaveEngineOnce();
}

void CInstDebug::LeaveEngine()
{
    if (m_pSynth)
        m_pSynth->RemoveDebug(this);
    CInstNamed::LeaveEngine();
}

void CInstDebug::L2R_TriggerId(int, int connector)
{
    const int input = ConnectorIndex(connector);
    if (input == 0) {
        m_text.clear();
        datapins::FireNew(*this, 0);
    } else if (input == 1) {
        m_mode = datapins::PullInt(*this, 1);
        // Any other number is stored as the mode but leaves the name alone: 1 followed by 7 gives
        // mode 7 and still "Compile".
        if (m_mode == 0)
            m_modeName = "None";
        else if (m_mode == 1)
            m_modeName = "Compile";
    } else {
        return;
    }
    datapins::FireNew(*this, 1);
}

std::string CInstDebug::R2L_GetString(int, int connector, void*)
{
    switch (ConnectorIndex(connector)) {
    case 0:
        return m_text;
    case 1:
        return m_modeName;
    default:
        return {};
    }
}

// ---- Debug String ----

CInstDebugString::CInstDebugString(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kDebugStringNames)
{
}

void CInstDebugString::L2R_TriggerId(int, int connector)
{
    if (ConnectorIndex(connector) != 1)
        return;
    // The listing is a snapshot; later changes at the source show only after the next trigger.
    m_text = m_inputs[0]->DebugText();
    datapins::FireNew(*this, 0);
}

std::string CInstDebugString::R2L_GetString(int, int, void*)
{
    return m_text;
}

// ---- Message Log ----

CInstMessageLog::CInstMessageLog(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kMessageLogNames)
{
}

void CInstMessageLog::Append(const char* operation, int wave)
{
    char line[64];
    // Wave 12 gives "L2R_Trigger(12,0)" and a line end. The longest line from the callers here
    // takes 31 characters, well within the buffer.
    std::snprintf(line, sizeof line, "%s(%d,%d)\r\n", operation, wave, 0);
    m_log += line;
}

void CInstMessageLog::R2L_Invalidate(int wave, int connector)
{
    if (ConnectorIndex(connector) != 0)
        return;
    Append("R2L_Invalidate", wave);
    datapins::Fire(*this, 1, wave);
}

void CInstMessageLog::L2R_TriggerId(int wave, int connector)
{
    const int input = ConnectorIndex(connector);
    if (input == 0) {
        // Logging comes before passing on, so a redraw request that returns while the push travels
        // is listed after the push that caused it.
        Append("L2R_Trigger", wave);
        datapins::Fire(*this, 0, wave);
        datapins::Fire(*this, 1, wave);
    } else if (input == 1) {
        // Nothing else shortens the log, which otherwise grows with each message.
        m_log.clear();
        datapins::Fire(*this, 1, wave);
    }
}

std::string CInstMessageLog::R2L_GetString(int, int, void*)
{
    return m_log;
}

// ---- GUI Test ----

CInstGUITest::CInstGUITest(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CTextScriptBase(synth, parent, type, x, y)
{
    m_text = "DrawLine(10,2,15,15);DrawRectangle(1,1,3,3);";
}

std::string CInstGUITest::GetDisplayName()
{
    return "GUI Test";
}

// ---- Log Data ----

CInstLogData::CInstLogData(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kLogDataNames)
{
}

// The log holds nothing yet: clearing it only tells the consumers.
void CInstLogData::L2R_TriggerId(int, int)
{
    datapins::FireNew(*this, 0);
}

// ---- Crash ----

CInstCrash::CInstCrash(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kCrashNames)
{
}

void CInstCrash::L2R_TriggerId(int, int connector)
{
    if (ConnectorIndex(connector) != 0)
        return;
    static const char* const kModeTexts[] = {"Illegal Write", "Illegal Read", "Illegal read in C run time",
                                             "Illegal code read - jump to address zero", "Divide by zero"};
    m_mode = datapins::PullInt(*this, 0);
    // Modes count from 1, so 3 picks the third text, at index 2. A number outside 1 to 5 keeps the
    // previous text, and the output still fires.
    if (m_mode >= 1 && m_mode <= 5)
        m_modeText = kModeTexts[m_mode - 1];
    datapins::FireNew(*this, 0);
}

std::string CInstCrash::R2L_GetString(int, int, void*)
{
    return m_modeText;
}

} // namespace korvane
