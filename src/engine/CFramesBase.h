#pragma once
// CFramesBase: the base of the components that compute whole frames of 256 samples in the component object instead
// of in generated code. Every output owns a frame cell: four lane pointers, then four frames of 256 floats. The
// program calls the component back every 256th sample (sample counter divisible by 256), after storing the current
// data block base in FrameDataBase; ProcessFrame then fills the next 256 samples of the frames.
#include "engine/CInstDynBase2.h"

#include <cstdint>

namespace korvane {

// The data block base of the frame program that calls back, for ProcessFrame to read.
extern std::uint8_t* FrameDataBase;

class CFramesBase : public CInstDynBase2 {
public:
    // A frame cell: the 16-byte header of lane pointers, then a frame of 256 floats per lane.
    static constexpr int kFrameSamples = 256;
    static constexpr int kFrameBytes = 4 * kFrameSamples;
    static constexpr int kFrameCellSize = 16 + 4 * kFrameBytes;

    // Writes the frame program and assembles it.
    CFramesBase(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    virtual void ProcessFrame();
    // Places the class's own state after the output cells (the running offset moves on).
    virtual void AllocateFrameState(int* offset);
    virtual void InitFrameLane(std::uint8_t* dataBlock, int lane);

    // Frame cells per output, then the frame state, then the sources. No variable cells and no input bindings.
    void R2L_AllocateOffsets(int wave, int* offset, int connector) override;
    // Once per pass id (whatever the lane): the sources, the lane's frame pointer of every output, InitFrameLane.
    void R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int connector) override;
};

} // namespace korvane
