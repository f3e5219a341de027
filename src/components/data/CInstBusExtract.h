#pragma once
// CInstBusExtract: takes named channels out of the Bus at input 1. Input 0 holds the channel names; output k
// carries channel k, asks the bus for it by name (pulls with the caller's wave, code and layout requests) and takes
// the kind its consumers want, which it passes up the bus for the audio kinds. Outputs beyond the list keep their
// links ("*not applicable") until they lose them, and are then parked, never deleted.
#include "components/data/BusChannels.h"
#include "components/data/CInstGrownBlock.h"
#include "model/connectors/ConnectorParking.h"

namespace korvane {

class CInstBusExtract : public CInstGrownBlock {
public:
    CInstBusExtract(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstBusExtract() override;

    float R2L_GetFloat(int wave, int connector) override;
    int R2L_GetInt(int wave, int connector) override;
    std::string R2L_GetString(int wave, int connector, void* context) override;
    graphics::RectF* R2L_GetArea(int wave, int connector) override;
    Colour R2L_GetColor(int wave, int connector) override;
    graphics::Pen* R2L_GetPen(int wave, float scale, int connector) override;
    CFloatBuffer* R2L_GetGraph(int wave, int connector) override;
    float* R2L_GetColourMatrix(int wave, int connector) override;

    int R2L_GetOffset(int connector) override;
    void R2L_AllocateOffsets(int wave, int* offset, int connector) override;
    void R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position,
                     int connector) override;
    void R2L_InitData(int wave, BindingContext* context, int connector) override;
    void R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int connector) override;
    void R2L_SetInOutType(int wave, int kind, int connector) override;

    void L2R_BusTriggerId(std::string bus, int wave, int connector) override;
    void L2R_BusGetCompileInsts(std::string bus, int wave, ComponentList* list, int connector) override;
    void L2R_BusReLink(std::string bus, int wave, int connector) override;
    void L2R_BusOffsetChange(int wave, std::string bus, int connector) override;
    void L2R_TriggerId(int wave, int connector) override;

    void Initialise() override;
    void OutputLinksChanged(int index) override;
    // The number of outputs as one byte.
    void SaveData(CArchive& ar) override;
    // The square box (2n + 3) units high for n outputs, with a label per channel output.
    void DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom) override;
    void LoadData(CArchive& ar, int version) override;

    const BusChannels& GetChannels() const { return m_channels; }
    const ParkedConnectors<OutputConnector>& GetParked() const { return m_parked; }

private:
    // The channel name of an output below the list's count; null otherwise.
    const std::string* ChannelOf(int connector) const;
    void ForEachOutputNamed(const std::string& bus, bool emptyMeansAll,
                            const std::function<void(OutputConnector&)>& visit);
    std::unique_ptr<OutputConnector> MakeOutput(int index);
    void Rebuild();
    void RestoreParked();
    void ParkSurplus();
    void Label();
    void FireNamedOutputs(int wave);

    BusChannels m_channels;
    int m_lastAllocateId = -1;
    int m_lastInitId = -1;
    int m_lastKindId = -1;
    int m_baseOffset = 0;
    ParkedConnectors<OutputConnector> m_parked;
};

} // namespace korvane
