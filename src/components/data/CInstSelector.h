#pragma once
// CInstSelector: passes one of its data inputs (1 .. N) to its output, chosen by the Index at input 0 (clamped to
// the data inputs). Pulls and requests at the output reach the selected input; pushes leave the output only from
// the selected input. There is always one unlinked "free" input at the bottom: linking to it adds a new one below,
// and unlinked inputs beyond it are parked, never deleted. For the audio kinds the Selector copies the selected
// input's four lanes into its own slot; a change of Index recompiles the graph (no new layout).
#include "components/data/CInstRouter.h"

#include <array>

namespace korvane {

class CInstSelector : public CInstRouter {
public:
    CInstSelector(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstSelector() override;

    void R2L_ReleaseCapture(int wave, int connector) override;
    int R2L_BusGetOffset(std::string bus, int connector) override;
    void R2L_BusCompile(std::string bus, int wave, CCompileTarget* target, int stage, std::uint8_t* buffer,
                        int* position, int connector) override;
    void L2R_BusTriggerId(std::string bus, int wave, int connector) override;
    void L2R_BusGetCompileInsts(std::string bus, int wave, ComponentList* list, int connector) override;
    void L2R_ReLinkStream(int wave, int connector) override;
    bool L2R_AmIRunning(int wave, int connector) override;

    void R2L_AllocateOffsets(int wave, int* offset, int connector) override;
    int R2L_GetOffset(int connector) override;
    void R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position,
                     int connector) override;
    void R2L_InitData(int wave, BindingContext* context, int connector) override;
    void R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int connector) override;
    void L2R_GetCompileInsts(int wave, ComponentList* list, int connector) override;
    void R2L_GetCompileInsts(int wave, ComponentList* list, int connector) override;

    void L2R_TriggerId(int wave, int connector) override;
    void InputLinksChanged(int index) override;
    void OutputLinksChanged(int index) override;
    InputConnector* GetInputConnector(std::int16_t index) override;

    // The extra inputs (inputs - 2) and the kind, as int32 each.
    void SaveData(CArchive& ar) override;
    // The box (2n + 3) units high for n inputs, the line from the selected input to the output in the output's
    // link colour, else the first data input's that has one.
    void DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom) override;
    void LoadData(CArchive& ar, int version) override;

    const ParkedConnectors<InputConnector>& GetParked() const { return m_parked; }

protected:
    InputConnector* PullRoute(int wave, int connector) override;
    OutputConnector* PushRoute(int wave, int connector) override;
    void ForBroadcastInputs(const std::function<void(InputConnector&)>& visit) override;
    void TakeKind(int wave, int kind) override;

private:
    int Select(int wave);
    InputConnector& SelectedInput() { return *m_inputs[m_selection + 1]; }
    std::unique_ptr<InputConnector> MakeInput(int index, int kind);
    // Every data input takes the common kind, the output too.
    void UpdateConnectorTypes();
    void RestoreParked();
    void ParkSurplus();
    // Back to Template when only Index and an unlinked first input remain and the output is unlinked.
    void ResetWhenUnlinked();
    void ClampSelection();
    bool IsAudio() const;

    bool m_offsetsAllocated = false;
    int m_lastRelinkId = -1;
    int m_lastAllocateId = -1;
    int m_lastInitId = -1;
    int m_lastInitLane = 0;
    std::array<int, 4> m_lastCompileIds{-1, -1, -1, -1};
    int m_lastCompileListId = -1;
    int m_dataOffset = 0;
    ParkedConnectors<InputConnector> m_parked;
};

} // namespace korvane
