#pragma once
// CInstBusCreate: gathers named channels into one Bus link. Input 0 holds the channel names; channel input k
// (1 .. n) carries channel k - 1 and takes the kind of its source. A bus request at the output is answered from the
// first channel of its name (pulls, with a new wave, and the data offset) or reaches every channel of that name
// (layout, code, initialisation, kind requests). Channel inputs beyond the list keep their links ("*not
// applicable") until they lose them, and are then parked, never deleted.
#include "components/data/BusChannels.h"
#include "components/data/CInstGrownBlock.h"
#include "model/connectors/ConnectorParking.h"

#include <vector>

namespace korvane {

class CInstBusCreate : public CInstGrownBlock {
public:
    CInstBusCreate(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstBusCreate() override;

    float R2L_BusGetFloat(std::string bus, int wave, int connector) override;
    int R2L_BusGetInt(std::string bus, int wave, int connector) override;
    std::string R2L_BusGetString(std::string bus, int wave, int connector) override;
    graphics::RectF* R2L_BusGetArea(std::string bus, int wave, int connector) override;
    Colour R2L_BusGetColor(std::string bus, int wave, int connector) override;
    CFloatBuffer* R2L_BusGetGraph(std::string bus, int wave, int connector) override;
    graphics::Pen* R2L_BusGetPen(std::string bus, int wave, float scale, int connector) override;
    float* R2L_BusGetColourMatrix(std::string bus, int wave, int connector) override;
    int R2L_BusGetOffset(std::string bus, int connector) override;
    void R2L_BusAllocateOffsets(std::string bus, int wave, int* offset, int connector) override;
    void R2L_BusCompile(std::string bus, int wave, CCompileTarget* target, int stage, std::uint8_t* buffer,
                        int* position, int connector) override;
    void R2L_BusInitData(std::string bus, int wave, CSoundProcess* process, int lane, int connector) override;
    void R2L_InitSound(std::string bus, int wave, BindingContext* context, int connector) override;
    void R2L_BusSetInOutType(std::string bus, int wave, int kind, int connector) override;
    void R2L_BusGetNames(int wave, CStringArray* names, int connector) override;

    void L2R_TriggerId(int wave, int connector) override;
    void L2R_ReLinkStream(int wave, int connector) override;
    void L2R_OffsetChange(int wave, int connector) override;
    void L2R_GetCompileInsts(int wave, ComponentList* list, int connector) override;

    void Initialise() override;
    void InputLinksChanged(int index) override;
    // The inputs, then the parked ones.
    InputConnector* GetInputConnectorAt(int index) override;
    // The number of channel inputs as one byte.
    void SaveData(CArchive& ar) override;
    // The square box (2n + 3) units high for n inputs, with a label per channel input.
    void DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom) override;
    void LoadData(CArchive& ar, int version) override;

    const BusChannels& GetChannels() const { return m_channels; }
    const ParkedConnectors<InputConnector>& GetParked() const { return m_parked; }

protected:
    // Two, not three, is the least half-height of the block.
    int LeastHalfHeight() const override { return 2; }

private:
    // The input of the first channel with the name; null when none has it.
    InputConnector* FirstChannel(const std::string& bus);
    void ForEachChannel(const std::string& bus, bool emptyMeansAll, const std::function<void(InputConnector&)>& visit);
    std::unique_ptr<InputConnector> MakeInput(int index);
    void RestoreParked();
    void ParkSurplus();
    void Relabel();
    // A channel input k whose list entry exists: 1 .. number of names.
    bool IsNamedChannel(int input) const;

    BusChannels m_channels;
    // The channels named during the current first initialisation pass, one per input; empty when cleared.
    std::vector<bool> m_named;
    int m_passId = -1;
    ParkedConnectors<InputConnector> m_parked;
};

} // namespace korvane
