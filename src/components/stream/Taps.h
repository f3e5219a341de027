#pragma once
// The components that hand a mono stream to the data side:
// - Mono to Graph (233) and Mono to Float (227) are taps: they have no stream output, so they register with the
//   engine, which compiles them after its outputs; a stream relink that reaches them recompiles the graph.
//   Mono to Graph keeps a ring of the last NS samples and copies it, oldest first, into its graph on a trigger;
//   Mono to Float keeps the last sample and fires its output on a trigger when the sample changed since it was
//   last read.
// - Mono to Graph (159) passes its input through and shows the first 512 entries of a 1024-sample ring.
#include "components/stream/Conversions.h"
#include "runtime/CFloatBuffer.h"

#include <cstdint>
#include <string>

namespace korvane {

class CSynth;

// A tap: registered with its engine while it is in the schematic.
class CStreamTap : public CKindAskingStream {
public:
    ~CStreamTap() override;
    void LeaveEngine() override;

    void DetachLinks() override;
    void AttachLinks() override;
    // Recompiles the graph: in a plug-in alone through the engine root, otherwise through the sound-card output
    // of the active driver.
    void L2R_ReLinkStream(int wave, int connector) override;
    bool L2R_AmIRunning(int wave, int connector) override;

protected:
    using Registration = void (CSynth::*)(CInstDynBase2*);
    CStreamTap(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y, Registration add,
               Registration remove);
    // Called by the derived constructor once its program is assembled.
    void Register();

private:
    CSynth* m_pTapSynth;
    Registration m_add;
    Registration m_remove;
};

class CInstMonoToGraph : public CStreamTap {
public:
    static constexpr int kRingSize = 16384;

    CInstMonoToGraph(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    std::string GetDisplayName() override;
    std::string GetDescription() override;
    // Relinks, then takes NS.
    void Initialise() override;
    // Input 1: NS; input 2: the ring into the graph, then output 0 fires.
    void L2R_TriggerId(int wave, int connector) override;
    CFloatBuffer* R2L_GetGraph(int wave, int connector) override;

    float m_ring[kRingSize] = {};
    std::int32_t m_position = 0;
    std::int32_t m_length = 1024;
    CFloatBuffer m_graph{1024};

private:
    void Resize(int wave);
    void Capture(int wave);
};

class CInstMonoToGraphShort : public CKindAskingStream {
public:
    CInstMonoToGraphShort(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    std::string GetDisplayName() override;
    std::string GetDescription() override;
    // Ring entries 0 to 511.
    CFloatBuffer* R2L_GetGraph(int wave, int connector) override;

    float m_ring[CInstMonoToGraph::kRingSize] = {};
    std::int32_t m_position = 0;
    std::int32_t m_length = 1024;
    CFloatBuffer m_graph{512};
};

class CInstMonoToFloat : public CStreamTap {
public:
    CInstMonoToFloat(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    std::string GetDisplayName() override;
    std::string GetDescription() override;
    // The current sample, which becomes the one last delivered.
    float R2L_GetFloat(int wave, int connector) override;
    void L2R_TriggerId(int wave, int connector) override;

    float m_value = 0.0f;
    float m_delivered = 0.0f;
};

// The ring program of the Mono to Graph components: ring[position AND mask] = lane 0 of in0, the position advancing
// and wrapping to 0 at the length.
std::string MonoRingText(const float* ring, int mask, const std::int32_t* position, const std::int32_t* length);

} // namespace korvane
