#pragma once
// The parameter components: VST Parameter holds one value, VST Parameter Array a row of values. Each keeps one
// stored value (or row) per program and a live value (or row) for the current program; the module writes them
// through its inputs (reported to the host as automation), the host through SetHostValue (never echoed, refused
// while recording), program changes copy a stored program into the live one and Save or unlocking copy back.
#include "components/host/CVstParameterBase.h"
#include "runtime/CFloatBuffer.h"

#include <memory>
#include <vector>

namespace korvane {

class CInstVstParameter : public CVstParameterBase {
public:
    CInstVstParameter(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    void SetHostValue(int listIndex, float value) override;
    float GetHostValue(int listIndex) override;
    std::string GetParamName(int listIndex) override;
    std::string GetParamDisplay(int listIndex) override;
    std::string GetParamLabel(int listIndex) override;
    bool IsStoredInPresets() override;
    bool IsAutomatable() override;
    int GetParamIndex() override;
    float GetStoredValue(int program, int listIndex) override;
    void SetStoredValue(int program, int listIndex, float value) override;
    void RefreshFromStore() override;
    float GetDefaultValue() override;
    void ReplaceNonFiniteValues() override;

    void L2R_SetNProgs(int count, int connector) override;
    void L2R_SetCurrentProg(int program, int connector, int force) override;
    void L2R_SaveCurrentProg(int connector) override;
    void L2R_TriggerId(int wave, int connector) override;
    float R2L_GetFloat(int wave, int connector) override;
    void Initialise() override;
    void SaveData(CArchive& ar) override;
    void LoadData(CArchive& ar, int version) override;

    int GetProgramCount() const { return m_programCount; }
    int GetCurrentProgram() const { return m_currentProgram; }
    float GetCurrentValue() const { return m_currentValue; }
    int GetAllocatedLength() const { return static_cast<int>(m_values.size()); }

private:
    bool HasValidProgram() const { return m_currentProgram >= 0 && m_currentProgram < m_programCount; }
    // The live value, and the stored value of the current program unless locked.
    void StoreValue(float value);

    std::vector<float> m_values{0.0f};
    int m_programCount = 1;
    int m_currentProgram = 0;
    float m_currentValue = 0.0f;
    int m_lastChangeId = -1;
    bool m_recording = false;
};

class CInstVstParameterArray : public CVstParameterBase {
public:
    CInstVstParameterArray(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    void SetHostValue(int listIndex, float value) override;
    float GetHostValue(int listIndex) override;
    std::string GetParamName(int listIndex) override;
    std::string GetParamDisplay(int listIndex) override;
    std::string GetParamLabel(int listIndex) override;
    bool IsStoredInPresets() override;
    bool IsAutomatable() override;
    int GetParamIndex() override;
    int GetPlaceCount() override { return GetElementCount(); }
    float GetLiveValue(int listIndex) override;
    float GetStoredValue(int program, int listIndex) override;
    void SetStoredValue(int program, int listIndex, float value) override;
    void RefreshFromStore() override;
    float GetDefaultValue() override;
    void ReplaceNonFiniteValues() override;

    void L2R_SetNProgs(int count, int connector) override;
    void L2R_SetCurrentProg(int program, int connector, int force) override;
    void L2R_SaveCurrentProg(int connector) override;
    void L2R_TriggerId(int wave, int connector) override;
    CFloatBuffer* R2L_GetGraph(int wave, int connector) override;
    float R2L_GetFloat(int wave, int connector) override;
    int R2L_GetInt(int wave, int connector) override;
    void Initialise() override;
    void SaveData(CArchive& ar) override;
    void LoadData(CArchive& ar, int version) override;

    int GetElementCount() const { return m_rows.empty() ? 0 : static_cast<int>(m_rows[0].size()); }
    int GetCurrentElement() const { return m_currentElement; }
    int GetCurrentProgram() const { return m_currentProgram; }
    const std::vector<float>& GetLiveRow() const { return m_live; }
    const std::vector<std::vector<float>>& GetStoredRows() const { return m_rows; }

private:
    bool HasValidProgram() const
    {
        return m_currentProgram >= 0 && m_currentProgram < static_cast<int>(m_rows.size());
    }
    void SetElementCount(int count);
    void UpdateCurrentElement();
    void UpdateGraphAndOutputs(int wave);
    // The live row becomes the stored row of the current program unless locked.
    void StoreLiveRow();
    // One change report per element, in element order.
    void ReportRow();
    // An element text of input 4, 5 or 6 asked with the current element set to the element for the time.
    std::string ElementText(int listIndex, int input);
    // Input 10: the graph or float array, made exactly N long; false when it gives no element.
    bool TakeArrayInput(int wave);

    std::vector<float> m_live;
    std::vector<std::vector<float>> m_rows{std::vector<float>()};
    int m_currentElement = 0;
    int m_currentProgram = 0;
    int m_lastChangeId = -1;
    int m_lastIndexId = -1;
    std::unique_ptr<CFloatBuffer> m_graph;
    bool m_recording = false;
};

} // namespace korvane
