/*
 * Routes values between connectors in two directions: pushes (L2R_TriggerId) travel on to the
 * output, and pulls (the R2L_ methods) fetch data through the inputs. A switch records the pushed
 * input in Select and forwards the push; a later pull gives either the held copy or the selected
 * input's own value. Selects read the boolean at input 2 on each push and choose by it.
 * Sample-and-hold pulls just return the held value. The duplicate guard of the switches and the
 * cache of the float select both compare wave numbers.
 */
#include "components/data/Switches.h"

#include "runtime/CFloatBuffer.h"
#include "model/connectors/OutputConnector.h"

namespace korvane {

namespace {

constexpr const char* kSwitchDescription = "Outputs data from the input which most recently changed";
constexpr const char* kSelectDescription =
    "Selects data from one of the first two inputs based on the value of the boolean input.\n"
    "Use this to flick between two values based on whether a particular condition is true or false";
constexpr const char* kHoldDescription = "When a trigger is receievd, this component takes a sample from the first "
                                         "input and holds it until the next trigger is received";

const ComponentNames kFloatSwitchNames{"Float Switch", kSwitchDescription};
const ComponentNames kIntSwitchNames{"Int Switch", kSwitchDescription};
const ComponentNames kStringSwitchNames{"String Switch", kSwitchDescription};
const ComponentNames kGraphSwitchNames{"Graph Switch", kSwitchDescription};
const ComponentNames kFloatSelectNames{"Float Select", kSelectDescription};
const ComponentNames kStringSelectNames{"String Select", kSelectDescription};
const ComponentNames kFloatHoldNames{"Float Sample and Hold", kHoldDescription};
const ComponentNames kIntHoldNames{"Int Sample and Hold", kHoldDescription};
const ComponentNames kStringHoldNames{"String Sample and Hold", kHoldDescription};

} // namespace

// ---- Switches ----

bool CInstSwitchBase::Select(int wave, int connector)
{
    // Just the low byte of the connector is kept, as the selection is stored in one byte.
    const auto input = static_cast<std::uint8_t>(connector & 0xFF);
    // Both must match for a push to be refused. When wave 7 arrives on input 0, then on input 1,
    // then on input 1 again, the first two are accepted and the third stops here.
    if (wave == m_lastId && input == m_selected)
        return false;
    m_lastId = wave;
    m_selected = input;
    return true;
}

void CInstSwitchBase::SaveData(CArchive& ar)
{
    ar << m_selected;
}

void CInstSwitchBase::LoadData(CArchive& ar, int version)
{
    // Older data holds no selection, and reading one would take bytes that belong to whatever
    // follows.
    if (version >= 40)
        ar >> m_selected;
}

CInstFloatSwitch::CInstFloatSwitch(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstHeldValueSwitch(synth, parent, type, x, y, kFloatSwitchNames)
{
}

float CInstFloatSwitch::R2L_GetFloat(int wave, int)
{
    // Held reads the input only while m_lastId is -1; later pulls return the stored value whatever
    // their wave.
    return Held(wave);
}

CInstIntSwitch::CInstIntSwitch(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstHeldValueSwitch(synth, parent, type, x, y, kIntSwitchNames)
{
}

int CInstIntSwitch::R2L_GetInt(int wave, int)
{
    return Held(wave);
}

CInstStringSwitch::CInstStringSwitch(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstSwitchBase(synth, parent, type, x, y, kStringSwitchNames)
{
}

void CInstStringSwitch::L2R_TriggerId(int wave, int connector)
{
    if (Select(wave, connector))
        m_outputs[0]->L2R_TriggerId(wave);
}

std::string CInstStringSwitch::R2L_GetString(int wave, int, void*)
{
    return Selected().R2L_GetString(wave);
}

CInstGraphSwitch::CInstGraphSwitch(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstSwitchBase(synth, parent, type, x, y, kGraphSwitchNames)
{
}

void CInstGraphSwitch::CopyFrom(int input, int wave)
{
    InputConnector& from = *m_inputs[input];
    // A graph is preferred to a float array. When the input offers neither, m_held keeps its
    // earlier values.
    if (const CFloatBuffer* graph = from.R2L_GetGraph(wave)) {
        const float* data = graph->GetData();
        // A graph without data counts as length 0, so the range is empty and m_held is emptied.
        m_held.assign(data, data + (data ? graph->GetCount() : 0));
    } else if (const FloatArrayValue* values = from.R2L_GetFloatArray(wave)) {
        m_held = *values;
    }
}

void CInstGraphSwitch::CopyOnFirstUse(int wave)
{
    // -1 means that no wave has been seen yet. The wave is recorded before the copy, so a pull
    // that comes back here during the copy does not start another.
    if (m_lastId != -1)
        return;
    m_lastId = wave;
    CopyFrom(m_selected == 1 ? 1 : 0, wave);
}

void CInstGraphSwitch::L2R_TriggerId(int wave, int connector)
{
    if (!Select(wave, connector))
        return;
    const int input = ConnectorIndex(connector);
    // The copy is made before the push goes on, so a component that pulls in response gets the new
    // values.
    if (input == 0 || input == 1)
        CopyFrom(input, wave);
    m_outputs[0]->L2R_TriggerId(wave);
}

FloatArrayValue* CInstGraphSwitch::R2L_GetFloatArray(int wave, int)
{
    CopyOnFirstUse(wave);
    // The caller gets a pointer to the held values themselves, so the next push can change what it
    // sees.
    return &m_held;
}

CFloatBuffer* CInstGraphSwitch::R2L_GetGraph(int wave, int)
{
    CopyOnFirstUse(wave);
    // This frees the graph handed out by the previous call, even when nothing new is returned. The
    // component keeps ownership of the new one.
    m_graph.reset();
    if (m_held.empty())
        return nullptr;
    m_graph = std::make_unique<CFloatBuffer>(static_cast<int>(m_held.size()));
    std::copy(m_held.begin(), m_held.end(), m_graph->GetData());
    return m_graph.get();
}

void CInstGraphSwitch::Initialise()
{
    // m_lastId is left alone, so while it is still -1 the first pull copies once more.
    CopyFrom(m_selected == 1 ? 1 : 0, NewUniqueId());
}

// ---- Selects ----

void CInstSelectBase::L2R_TriggerId(int wave, int connector)
{
    // The boolean is read with the push's own wave, whichever input was pushed.
    const bool b = m_inputs[2]->R2L_GetBoolean(wave);
    switch (ConnectorIndex(connector)) {
    case 0:
        if (!b)
            m_outputs[0]->L2R_TriggerId(wave);
        break;
    case 1:
        if (b)
            m_outputs[0]->L2R_TriggerId(wave);
        break;
    case 2:
        // An unchanged boolean leaves the same input chosen, so its push goes no further.
        if (b != m_lastBoolean) {
            m_lastBoolean = b;
            m_outputs[0]->L2R_TriggerId(wave);
        }
        break;
    default:
        break;
    }
}

void CInstSelectBase::SaveData(CArchive& ar)
{
    ar << m_lastBoolean;
}

void CInstSelectBase::LoadData(CArchive& ar, int version)
{
    // For older data m_lastBoolean keeps its present value, and the next push at input 2 is
    // compared with that.
    if (version >= 75)
        ar >> m_lastBoolean;
}

CInstFloatSelect::CInstFloatSelect(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstSelectBase(synth, parent, type, x, y, kFloatSelectNames)
{
}

float CInstFloatSelect::R2L_GetFloat(int wave, int)
{
    // One wave reads the inputs once: further pulls with it return m_cached without asking the
    // boolean again. The id is set before the read, so a pull that comes back here through a loop
    // gets the earlier value instead of recursing.
    if (wave != m_cacheId) {
        m_cacheId = wave;
        m_cached = Chosen(wave).R2L_GetFloat(wave);
    }
    return m_cached;
}

CInstStringSelect::CInstStringSelect(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstSelectBase(synth, parent, type, x, y, kStringSelectNames)
{
}

std::string CInstStringSelect::R2L_GetString(int wave, int, void*)
{
    // Nothing is cached here: each pull reads the boolean and then the chosen input.
    return Chosen(wave).R2L_GetString(wave);
}

Colour CInstStringSelect::R2L_GetColor(int wave, int)
{
    return Chosen(wave).R2L_GetColor(wave);
}

// ---- Sample and hold ----

CInstFloatSampleAndHold::CInstFloatSampleAndHold(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x,
                                                 int y)
    : CInstSampleAndHold(synth, parent, type, x, y, kFloatHoldNames)
{
}

float CInstFloatSampleAndHold::R2L_GetFloat(int, int)
{
    // The wave plays no part, since the value changes by a push at input 1 or by loading, not by a
    // pull.
    return m_held;
}

CInstIntSampleAndHold::CInstIntSampleAndHold(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x,
                                             int y)
    : CInstSampleAndHold(synth, parent, type, x, y, kIntHoldNames)
{
}

int CInstIntSampleAndHold::R2L_GetInt(int, int)
{
    return m_held;
}

CInstStringSampleAndHold::CInstStringSampleAndHold(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type,
                                                   int x, int y)
    : CInstSampleAndHold(synth, parent, type, x, y, kStringHoldNames)
{
}

std::string CInstStringSampleAndHold::R2L_GetString(int, int, void*)
{
    return m_held;
}

} // namespace korvane
