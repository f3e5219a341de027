#pragma once
// Two-way routing of data values. Switches pass on whichever of their two inputs was pushed last; selects pass on
// input 0 or input 1 by the boolean at input 2; sample-and-hold components take input 0 when input 1 is pushed.
// Switches store their selection, selects their last boolean and sample-and-hold components their held value.
#include "components/data/CInstNamed.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"

#include <memory>
#include <string>
#include <vector>

namespace korvane {

// The selection and the guard against the same wave arriving twice on the same input.
class CInstSwitchBase : public CInstNamed {
public:
    using CInstNamed::CInstNamed;

    void SaveData(CArchive& ar) override;
    // The selection is stored from format version 40 on.
    void LoadData(CArchive& ar, int version) override;

    std::uint8_t GetSelectedInput() const { return m_selected; }

protected:
    // Steps 1 and 2 of a push: false for the same wave on the selected input; otherwise selects the input.
    bool Select(int wave, int connector);
    // The input to read: 1 when input 1 is selected, else 0.
    InputConnector& Selected() { return *m_inputs[m_selected == 1 ? 1 : 0]; }

    std::uint8_t m_selected = 0;
    int m_lastId = -1;
};

// A switch that holds the value read at the last push (Float Switch, Int Switch).
template <typename T, T (InputConnector::*Read)(int)>
class CInstHeldValueSwitch : public CInstSwitchBase {
public:
    using CInstSwitchBase::CInstSwitchBase;

    void L2R_TriggerId(int wave, int connector) override
    {
        if (!Select(wave, connector))
            return;
        m_held = (Selected().*Read)(wave);
        m_outputs[0]->L2R_TriggerId(wave);
    }
    void Initialise() override { m_held = (Selected().*Read)(NewUniqueId()); }

protected:
    // The held value; before any push or pull it is read once from the selected input.
    T Held(int wave)
    {
        if (m_lastId == -1) {
            m_lastId = wave;
            m_held = (Selected().*Read)(wave);
        }
        return m_held;
    }

    T m_held{};
};

class CInstFloatSwitch : public CInstHeldValueSwitch<float, &InputConnector::R2L_GetFloat> {
public:
    CInstFloatSwitch(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    float R2L_GetFloat(int wave, int connector) override;
};

class CInstIntSwitch : public CInstHeldValueSwitch<int, &InputConnector::R2L_GetInt> {
public:
    CInstIntSwitch(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    int R2L_GetInt(int wave, int connector) override;
};

// Holds no value: every pull reads the selected input with the caller's wave.
class CInstStringSwitch : public CInstSwitchBase {
public:
    CInstStringSwitch(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_TriggerId(int wave, int connector) override;
    std::string R2L_GetString(int wave, int connector, void* context) override;
};

// Holds a copy of the selected input's graph (or float array).
class CInstGraphSwitch : public CInstSwitchBase {
public:
    CInstGraphSwitch(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_TriggerId(int wave, int connector) override;
    FloatArrayValue* R2L_GetFloatArray(int wave, int connector) override;
    // The held values as a graph that stays valid until the next graph pull; none when nothing is held.
    CFloatBuffer* R2L_GetGraph(int wave, int connector) override;
    void Initialise() override;

private:
    void CopyFrom(int input, int wave);
    void CopyOnFirstUse(int wave);

    FloatArrayValue m_held;
    std::unique_ptr<CFloatBuffer> m_graph;
};

// The last boolean and the pushes of a select.
class CInstSelectBase : public CInstNamed {
public:
    using CInstNamed::CInstNamed;

    void L2R_TriggerId(int wave, int connector) override;
    void SaveData(CArchive& ar) override;
    // The last boolean is stored from format version 75 on.
    void LoadData(CArchive& ar, int version) override;

protected:
    // The input that input 2's boolean, read with the wave, selects.
    InputConnector& Chosen(int wave) { return *m_inputs[m_inputs[2]->R2L_GetBoolean(wave) ? 1 : 0]; }

    bool m_lastBoolean = false;
};

class CInstFloatSelect : public CInstSelectBase {
public:
    CInstFloatSelect(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    float R2L_GetFloat(int wave, int connector) override;

private:
    float m_cached = 0.0f;
    int m_cacheId = -1;
};

class CInstStringSelect : public CInstSelectBase {
public:
    CInstStringSelect(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    std::string R2L_GetString(int wave, int connector, void* context) override;
    Colour R2L_GetColor(int wave, int connector) override;
};

// Takes input 0 when input 1 is pushed; the held value is stored from format version 40 on. With OncePerWave the
// same wave samples only once.
template <typename T, T (InputConnector::*Read)(int), bool OncePerWave>
class CInstSampleAndHold : public CInstNamed {
public:
    using CInstNamed::CInstNamed;

    void L2R_TriggerId(int wave, int connector) override
    {
        if (ConnectorIndex(connector) != 1)
            return;
        if (OncePerWave && !AcceptWave(wave))
            return;
        m_held = (m_inputs[0].get()->*Read)(wave);
        m_outputs[0]->L2R_TriggerId(wave);
    }
    void SaveData(CArchive& ar) override { ar << m_held; }
    void LoadData(CArchive& ar, int version) override
    {
        if (version >= 40)
            ar >> m_held;
    }

    const T& GetHeld() const { return m_held; }

protected:
    T m_held{};
};

class CInstFloatSampleAndHold : public CInstSampleAndHold<float, &InputConnector::R2L_GetFloat, false> {
public:
    CInstFloatSampleAndHold(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    float R2L_GetFloat(int wave, int connector) override;
};

class CInstIntSampleAndHold : public CInstSampleAndHold<std::int32_t, &InputConnector::R2L_GetInt, true> {
public:
    CInstIntSampleAndHold(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    int R2L_GetInt(int wave, int connector) override;
};

class CInstStringSampleAndHold : public CInstSampleAndHold<std::string, &InputConnector::R2L_GetString, false> {
public:
    CInstStringSampleAndHold(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    std::string R2L_GetString(int wave, int connector, void* context) override;
};

} // namespace korvane
