#pragma once
// CInstSamplePosition: outputs the host song position in samples, measured from the last Start trigger, in all four
// lanes (type id 180). The run loop keeps the running count as a float in the sample-counter cell of the active
// sound process's data block; the program reads that cell through a pointer that the compile renews, so the text
// never changes.
#include "engine/CInstDynBase2.h"

#include <string>

namespace korvane {

// All four lanes of out0 := the float that the counter pointer points at minus the start.
std::string SamplePositionProgramText(float* const* counterPointer, const float* start);

class CInstSamplePosition : public CInstDynBase2 {
public:
    // With an engine: registers, points at the counter cell and assembles its program; without one the program
    // stays empty.
    CInstSamplePosition(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstSamplePosition() override;
    void LeaveEngine() override;

    std::string GetDisplayName() override;
    std::string GetDescription() override;
    // Start: the position restarts from the engine's running sample counter.
    void L2R_TriggerId(int wave, int connector) override;
    // The compile made a new data block.
    void ResetSamplePosition() override;
    void DetachLinks() override;
    void AttachLinks() override;

    // Points at the sample-counter cell of the engine's active sound process, or at a cell that always holds 0.
    void UpdateCounterCell();

    float GetStart() const { return m_start; }
    const float* GetCounterCell() const { return m_pCounter; }

private:
    CSynth* m_pSynth;
    // Written from whichever thread delivers the trigger; the generated code reads it as one 32-bit float.
    float m_start = 0.0f;
    float* m_pCounter;
};

} // namespace korvane
