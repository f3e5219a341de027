#pragma once
// CInstMultiplexer: the mirror of the Selector. Input 1 is connected to one of its outputs, chosen by the Index at
// input 0 (clamped to the outputs): pushes at input 1 leave through the selected output only, and pulls at an output
// reach input 1 only from the selected one. There is always one unlinked output at the bottom; linking from it adds
// a new one, and unlinked outputs beyond it are parked. For the audio kinds the selected output's slot receives
// input 1's four lanes; the other outputs' slots are never written.
#include "components/data/CInstRouter.h"

#include <array>
#include <vector>

namespace korvane {

class CInstMultiplexer : public CInstRouter {
public:
    CInstMultiplexer(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstMultiplexer() override;

    void R2L_ReleaseCapture(int wave, int connector) override;
    int R2L_BusGetOffset(std::string bus, int connector) override;
    void R2L_BusCompile(std::string bus, int wave, CCompileTarget* target, int stage, std::uint8_t* buffer,
                        int* position, int connector) override;
    void L2R_GetGuiInsts(int wave, ComponentList* list, int connector) override;
    void L2R_GetWirelessOuts(int wave, ComponentList* list, int connector) override;
    void L2R_ViewAreaChanged(int wave, int connector) override;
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
    OutputConnector* GetOutputConnector(std::int16_t index) override;

    // The extra outputs (outputs - 1) and the kind, as int32 each.
    void SaveData(CArchive& ar) override;
    // The box max(7, 2N + 3) units high for N outputs, the line from the data input to the selected output in
    // the data input's link colour, else the first output's that has one.
    void DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom) override;
    void LoadData(CArchive& ar, int version) override;

    const ParkedConnectors<OutputConnector>& GetParked() const { return m_parked; }

protected:
    InputConnector* PullRoute(int wave, int connector) override;
    OutputConnector* PushRoute(int wave, int connector) override;
    void ForBroadcastInputs(const std::function<void(InputConnector&)>& visit) override;
    void TakeKind(int wave, int kind) override;

private:
    int Select(int wave);
    OutputConnector& SelectedOutput() { return *m_outputs[m_selection]; }
    std::unique_ptr<OutputConnector> MakeOutput(int index, int kind);
    // Input 1 and every output take the common kind.
    void SetOutputKinds();
    void RestoreParked();
    void ParkSurplus();
    // Back to Template when one output remains and neither it nor input 1 is linked.
    void ResetWhenUnlinked();
    bool IsAudio() const;

    int m_lastAllocateId = -1;
    int m_lastInitId = -1;
    int m_lastInitLane = 0;
    std::array<int, 4> m_lastCompileIds{-1, -1, -1, -1};
    int m_lastCompileListId = -1;
    int m_lastRelinkId = -1;
    std::vector<int> m_outputOffsets;
    bool m_offsetsAllocated = false;
    ParkedConnectors<OutputConnector> m_parked;
};

} // namespace korvane
