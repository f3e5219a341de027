#pragma once
// Conversions between representations of a stream:
// - PolyInt to Poly (186) and Poly to PolyInt (185): integer lanes to float lanes and back, rounding to nearest;
// - Graph to Poly (184): each voice reads a 2048-entry lookup buffer, filled from a graph, at its PolyInt index;
// - Poly to Graph (177): passes its input through and captures its first 2048 samples into a graph, firing the
//   graph output from the generated code when the capture is full.
#include "components/stream/CInstStreamProgram.h"
#include "runtime/CFloatBuffer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace korvane {

std::string PolyIntToPolyText(bool sse2);
std::string PolyToPolyIntText(bool sse2);

class CInstPolyIntToPoly : public CInstDynBase2 {
public:
    CInstPolyIntToPoly(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    std::string GetDisplayName() override;
    std::string GetDescription() override;
};

// A stream component whose Initialise relinks it, and whose relink asks the sources of input 0 for a kind.
class CKindAskingStream : public CInstDynBase2 {
public:
    // With an engine: its own relink with a new wave.
    void Initialise() override;
    // Once per wave: input 0's sources are asked for the kind with one new wave.
    void L2R_ReLink(int wave, int connector) override;

protected:
    CKindAskingStream(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y, int kind,
                      bool oncePerWave);

private:
    int m_kind;
    bool m_oncePerWave;
    int m_lastRelinkWave = -1;
};

class CInstPolyToPolyInt : public CKindAskingStream {
public:
    CInstPolyToPolyInt(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    std::string GetDisplayName() override;
    std::string GetDescription() override;
};

class CInstGraphToPoly : public CInstDynBase2 {
public:
    static constexpr int kEntries = 2048;

    CInstGraphToPoly(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    std::string GetDisplayName() override;
    std::string GetDescription() override;
    // Any input: the graph of input 0 is copied into the buffer (entries beyond it keep their values).
    void L2R_TriggerId(int wave, int connector) override;
    std::string ProgramText() const;

    std::unique_ptr<float[]> m_buffer;
    // Read by generated code.
    float* m_pBuffer;
};

class CInstPolyToGraph : public CKindAskingStream {
public:
    static constexpr int kCapacity = 2048;

    CInstPolyToGraph(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    std::string GetDisplayName() override;
    std::string GetDescription() override;
    // Lane 0 of every captured sample.
    CFloatBuffer* R2L_GetGraph(int wave, int connector) override;
    std::string ProgramText() const;

    CFloatBuffer m_graph{kCapacity};
    std::int32_t m_position = 0;
    // The four lanes of each captured sample.
    alignas(16) float m_capture[kCapacity][4] = {};
};

} // namespace korvane
