#pragma once
// CInstPresetManager: the programs and host parameters of a module. It keeps the program count, the current
// program and the program names, collects the parameter components reachable over its Preset output into one
// ordered parameter list, and answers the plug-in's parameter, program and chunk calls. A chunk is headerless:
// program rows of little-endian float cells, one per list place, in list order; a bank holds every program, a
// preset the current one. A value that is not finite, whether the schematic, a chunk or the host brings it, becomes
// the parameter's default.
#include "components/host/CVstParameterBase.h"
#include "model/CPresetManagerBase.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

class CInstPresetManager : public CPresetManagerBase {
public:
    CInstPresetManager(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstPresetManager() override;
    void LeaveEngine() override;

    std::string GetDisplayName() override;
    std::string GetDescription() override;

    void CollectParameters() override;
    // The number of list places CollectParameters would give, without storing anything.
    int CountParameters();
    int GetParameterCount() const override { return static_cast<int>(m_parameters.size()); }
    float GetParameter(int index) override;
    void SetParameter(int index, float value) override;
    bool CanBeAutomated(int index) override;
    std::string GetParameterName(int index) override;
    std::string GetParameterDisplay(int index) override;
    std::string GetParameterLabel(int index) override;
    int GetProgramCount() const override { return m_programCount; }
    int GetCurrentProgram() const override { return m_currentProgram; }
    void SetCurrentProgram(int index, bool notify) override;
    void SetProgramName(const std::string& name) override;
    std::string GetCurrentProgramName() override;
    bool GetProgramNameIndexed(int index, std::string& name) override;
    int GetChunk(bool isPreset, void** data) override;
    int SetChunk(const void* data, int byteCount, bool isPreset) override;
    void SetNumProgramsFromInput(bool notify) override;
    bool ReachesComponent(CInstCustom* component) override;

    const std::vector<CVstParameterBase*>& GetParameterList() const { return m_parameters; }
    const std::vector<std::string>& GetProgramNames() const { return m_names; }
    bool IsLocked() const { return m_lock; }

    void L2R_TriggerId(int wave, int connector) override;
    void R2L_PresetChange(float value, CInstCustom* component, int connector) override;
    int R2L_GetInt(int wave, int connector) override;
    std::string R2L_GetString(int wave, int connector, void* context) override;
    void OutputLinksChanged(int index) override;
    void Initialise() override;
    void DetachLinks() override;
    void AttachLinks() override;
    void SaveData(CArchive& ar) override;
    void LoadData(CArchive& ar, int version) override;

private:
    // The parameter components reachable over output 0, sorted, each with the place it would take; components
    // that take no part are left out.
    struct Place {
        CVstParameterBase* component;
        int listIndex;
    };
    std::vector<Place> GatherParameters();
    CVstParameterBase* At(int index);
    void Register();
    void Unregister();
    // The name at a place; "Program %d" when empty or beyond the names.
    std::string NameOrDefault(int index) const;
    void StoreName(int index, const std::string& name);
    // The chunk table re-made for the present list length and program count when they changed.
    void FitChunkTable();
    // A program's row of the chunk table filled from the live values (current) or the stored values.
    void FillRow(int program);
    void OnProgramCount(int count);
    void OnName(const std::string& text, bool lock);
    // The Name input's whole text becomes the current program's name, announced on outputs 2 and 3.
    void TakeNameInput();
    void TriggerNameOutputs();

    int m_programCount = 1;
    int m_currentProgram = 0;
    std::vector<std::string> m_names{"Program 1"};
    bool m_lock = false;
    std::vector<CVstParameterBase*> m_parameters;
    std::vector<std::uint32_t> m_chunk;
    int m_chunkPrograms = 0;
};

} // namespace korvane
