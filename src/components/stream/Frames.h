#pragma once
// The frame components: a Frame connection carries blocks of 256 samples per voice lane. Poly to Frame (153)
// collects a poly stream into frames, Frame to Poly (151) plays a frame back one entry per sample, and the frame
// oscillators Frames Sine (152) and Frames Triangle (161) compute a whole output frame every 256 samples in a
// call-out from their code. Frames Triangle computes the sine of lane 0 only.
#include "engine/CFramesBase.h"

#include <cstdint>
#include <string>

namespace korvane {

class CInstPolyToFrame : public CInstDynBase2 {
public:
    CInstPolyToFrame(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    std::string GetDisplayName() override;
    // A frame cell for the output, then the sources; "in0" reads the cell that feeds the input.
    void R2L_AllocateOffsets(int wave, int* offset, int connector) override;
    // Once per pass id (whatever the lane): the sources, then the lane's frame pointer.
    void R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int connector) override;
};

// The passes of a component's Frame inputs: a Frame connection is no stream path of the input connectors, so the
// frame components carry the layout, compile and initialisation passes to the output that feeds each Frame input
// (through its first link) themselves.
namespace framelinks {
void AllocateSources(CInstCustom& component, int wave, int* offset);
void CompileSources(CInstCustom& component, int wave, CCompileTarget* target, int stage, std::uint8_t* buffer,
                    int* position);
void InitSourcesAt(CInstCustom& component, int wave, CSoundProcess* process, int lane);
void InitSources(CInstCustom& component, int wave, BindingContext* context);
// The data offset of the frame cell that feeds the input; 0 (bytes nothing writes) without one.
std::int32_t SourceOffset(CInstCustom& component, int input);
} // namespace framelinks

class CInstFrameToPoly : public CInstDynBase2 {
public:
    CInstFrameToPoly(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    std::string GetDisplayName() override;
    // The frame source's passes first; "in0" reads the source's frame cell.
    void R2L_AllocateOffsets(int wave, int* offset, int connector) override;
    void R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position,
                     int connector) override;
    void R2L_InitData(int wave, BindingContext* context, int connector) override;
    void R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int connector) override;
};

// The frame oscillators' state: one phase cell (in cycles, four lanes) after the output cell.
class CFramesOscillator : public CFramesBase {
public:
    void AllocateFrameState(int* offset) override;
    void InitFrameLane(std::uint8_t* dataBlock, int lane) override;
    void ProcessFrame() override;
    // The frame sources' passes first.
    void R2L_AllocateOffsets(int wave, int* offset, int connector) override;
    void R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position,
                     int connector) override;
    void R2L_InitData(int wave, BindingContext* context, int connector) override;
    void R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int connector) override;

protected:
    CFramesOscillator(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y, bool allLanes);

private:
    // Every active lane (Frames Sine) or lane 0 alone, active or not (Frames Triangle).
    bool m_allLanes;
    std::int32_t m_phaseOffset = 0;
};

class CInstFramesSine : public CFramesOscillator {
public:
    CInstFramesSine(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    std::string GetDisplayName() override;
};

class CInstFramesTriangle : public CFramesOscillator {
public:
    CInstFramesTriangle(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    std::string GetDisplayName() override;
};

// sin(2 pi x) in double-extended precision with the x87 sine instruction.
long double FrameSine(long double cycles);

} // namespace korvane
