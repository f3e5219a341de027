#pragma once
// CInstASIOIn (type 158, "ASIO In"): brings the input channels of the open ASIO driver into the audio graph. Its list
// holds the installed drivers; it has one Mono output per input channel of the driver. For every ASIO block the
// engine first lets it copy the block's input channels (CopyInputBlock); its program then delivers one sample of
// each channel per frame, reading from its own buffers at a read position that wraps at the block's length. It
// builds and assembles its program itself and answers the compile passes itself.
#include "engine/AsioChannelConnectors.h"
#include "engine/CListSelectedDevice.h"
#include "model/CListSelectorBase.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvane {

class CCode;

class CInstASIOIn : public CListSelectorBase, public CListSelectedDevice<CInstASIOIn, CAsioInput> {
public:
    // Every channel the host can enable, and blocks as long as ASIO Out renders in one piece.
    static constexpr int kChannels = 32;
    static constexpr int kBufferFrames = 32768;

    CInstASIOIn(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstASIOIn() override;
    void LeaveEngine() override;

    std::string GetDisplayName() override;
    std::string GetDescription() override;
    void Initialise() override;
    void OutputLinksChanged(int index) override;
    void DetachLinks() override;
    void AttachLinks() override;
    void OnMouse(MouseMessage& message) override;
    // The driver chosen by a click, recorded in the undo history (DeviceChoice.h).
    void ApplyUndoValue(const CStringArray& values) override;
    bool HitTestControl(float x, float y) override;
    // The list, then the driver panel button.
    void DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom) override;
    void SaveData(CArchive& ar) override;
    void LoadData(CArchive& ar, int version) override;
    std::string GetEmptyText() override;

    void R2L_AllocateOffsets(int wave, int* offset, int connector) override;
    void R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position,
                     int connector) override;
    void R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int connector) override;
    // The output's cell; an index outside the laid-out outputs raises the invalid-argument error.
    int R2L_GetOffset(int connector) override;

    void Select(int i) override;
    void Deselect(int i) override;
    void UpdateItems() override;
    int GetHeight() override;

    // Outputs follow the open driver's input channels; the program is rebuilt for them.
    void SyncChannelOutputs();
    // Writes and assembles the program for k outputs.
    void BuildProgram(int k);
    const std::string& GetProgramText() const { return m_text; }
    CCode* GetCode() const { return m_pCode.get(); }
    std::int32_t GetReadPosition() const { return m_readPosition; }
    std::int32_t GetBlockFrames() const { return m_blockFrames; }
    const float* GetChannelBuffer(int c) const { return m_channelBuffers[static_cast<std::size_t>(c)].data(); }

    // ---- The engine's side ----
    void StartInput(int driver) override;
    // Copies the block's input channels (as many as fit) into the component's buffers.
    void CopyInputBlock(float** inputs, float** outputs, int inputCount, int outputCount, int frames,
                        int samplePosition) override;

private:
    std::unique_ptr<OutputConnector> MakeOutput(int index);

    CSynth* m_pSynth;
    std::unique_ptr<CCode> m_pCode;
    int m_layoutId = -1;
    int m_initId = -1;
    std::array<int, 4> m_compileIds = {-1, -1, -1, -1};
    std::int32_t m_blockFrames = 512;
    std::vector<std::int32_t> m_outOffsets;
    std::string m_text;
    SparePool<OutputConnector> m_sparePool;
    std::vector<std::vector<float>> m_channelBuffers;
    std::int32_t m_readPosition = 0;
};

} // namespace korvane
