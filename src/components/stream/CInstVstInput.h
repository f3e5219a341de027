#pragma once
// CInstVstInput: plays one host input channel into the graph (type id 207). The engine hands it the channel at the
// start of every piece of a host block; its program reads one sample per run into lane 0 of its output.
#include "engine/CInstDynBase2.h"

#include <cstdint>

namespace korvane {

class CInstVstInput : public CInstDynBase2 {
public:
    static constexpr int kBufferSize = 16384;

    // Registers with the engine's VST-input list (when it has an engine), then assembles its program.
    CInstVstInput(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstVstInput() override;

    // Copies up to kBufferSize samples of the host channel (already at the piece's first sample) and starts
    // reading from the first.
    void SetHostInput(const float* source, int count);

private:
    CSynth* m_pSynth;
    float m_buffer[kBufferSize];
    std::int32_t m_readPosition = 0;
};

} // namespace korvane
