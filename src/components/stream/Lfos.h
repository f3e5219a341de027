#pragma once
// The low-frequency oscillators and Pitch to Freq, all computed on one sample in four. Sine LFO advances its phase
// by four times Freq per tick and reads the sine table at phase plus Phase; Ramp LFO advances by its input once per
// tick and outputs the phase. Pitch to Freq turns a note number into the engine's frequency unit (a fraction of
// half the sample rate) through a twelfth-order polynomial for the exponential and a rate cell that follows the
// engine's sample rate.
#include "components/stream/CInstStreamProgram.h"

#include <memory>
#include <string>

namespace korvane {

std::string SineLfoProgramText();
std::string RampLfoProgramText();
// The program reads its rate factor through the pointer at rateCellPointer.
std::string PitchToFreqProgramText(const void* rateCellPointer);

class CInstSineLfo : public CInstStreamProgram {
public:
    CInstSineLfo(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

class CInstRampLfo : public CInstStreamProgram {
public:
    CInstRampLfo(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

class CInstPitchToFreq : public CInstDynBase2 {
public:
    CInstPitchToFreq(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstPitchToFreq() override;
    void LeaveEngine() override;

    std::string GetDisplayName() override;
    std::string GetDescription() override;
    // The rate cell's four lanes become 440 / (half the engine's sample rate), 22050 without an engine.
    void OnSampleRateChanged() override;
    void DetachLinks() override;
    void AttachLinks() override;

    const float* RateCell() const { return m_pRate; }

private:
    std::unique_ptr<float[]> m_rateBlock;
    // The 16-byte-aligned cell inside m_rateBlock; the program loads this pointer by its address.
    float* m_pRate = nullptr;
};

} // namespace korvane
