#pragma once
// CInstVstInput: plays one host input channel into the graph (type id 207). The engine hands it the channel at the
// start of every piece of a host block; its program reads one sample per run into lane 0 of its output. Its place
// in the engine's VST-input list, the order of registration, decides which host channel it plays.
#include "components/stream/HostInputBuffer.h"
#include "engine/CInstDynBase2.h"

namespace korvane {

class CInstVstInput : public CInstDynBase2 {
public:
    static constexpr int kBufferSize = HostInputBuffer::kCapacity;

    // Registers with the engine's VST-input list (when it has an engine), then assembles its program.
    CInstVstInput(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstVstInput() override;
    void LeaveEngine() override;

    std::string GetDisplayName() override;
    std::string GetDescription() override;
    // Out of the schematic (an undoable delete) the input leaves the list; restored, it joins it again at the end.
    void DetachLinks() override;
    void AttachLinks() override;

    // Copies up to kBufferSize samples of the host channel (already at the piece's first sample) and starts
    // reading from the first.
    void SetHostInput(const float* source, int count) override { m_input.SetHostInput(source, count); }

private:
    CSynth* m_pSynth;
    HostInputBuffer m_input;
};

} // namespace korvane
