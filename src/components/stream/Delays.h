#pragma once
// The components that shift signals in time or rearrange the per-sample code.
// - Delay: a mono delay line of up to 131071 samples held in the component, shared by every sound process; it reads
//   in stage 2 and writes in stage 3, so its output is the input of NS samples ago.
// - Delay by One Sample: takes its input in stage 2 and writes it out in stage 3, so a feedback loop closes through
//   it with a delay of one sample.
// - Stream Delay: passes its stream through; its "max" input is kept for the delay it does not apply yet.
// - Down-sample: runs the stage-1 code of the section feeding it twice per sample and outputs that section's last
//   output.
#include "components/stream/CInstStreamProgram.h"

#include <cstdint>
#include <string>

namespace korvane {

std::string DelayByOneProgramText();
std::string StreamDelayProgramText();

class CInstDelay : public CInstDynBase2 {
public:
    static constexpr int kRingSize = 131072;
    static constexpr int kMaxLength = kRingSize - 1;

    CInstDelay(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    std::string GetDisplayName() override;
    std::string GetDescription() override;
    // Relinks its input as Mono, then takes NS as the new length and clears the line.
    void Initialise() override;
    // NS may have changed: new length, cleared line, index 0.
    void L2R_TriggerId(int wave, int connector) override;
    // A recompile's data initialisation clears the line but keeps the index.
    void R2L_InitData(int wave, BindingContext* context, int connector) override;
    void R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int connector) override;
    void L2R_ReLink(int wave, int connector) override;

    // The program text, reaching the fields of this object by address.
    std::string ProgramText() const;

    std::int32_t m_writeIndex = 0;
    std::int32_t m_length = 40000;
    float m_ring[kRingSize] = {};

private:
    // Under the engine lock: NS limited to 1 to 131071 becomes the length, the line is cleared, the index is 0.
    void ResetLine(int wave);
    void ClearRing();
};

class CInstDelayByOne : public CInstStreamProgram {
public:
    CInstDelayByOne(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

class CInstStreamDelay : public CInstStreamProgram {
public:
    CInstStreamDelay(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    // A trigger on "max" takes its value.
    void L2R_TriggerId(int wave, int connector) override;

    std::int32_t m_max = 44100;
};

class CInstDownSample : public CInstDynBase2 {
public:
    CInstDownSample(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    std::string GetDisplayName() override;
    std::string GetDescription() override;
    // Stages 0, 2 and 3 only compile the input; stage 1 wraps the input's code in a loop of two passes and copies
    // the input's cell into its output after it. Every byte goes through the target, which checks the room.
    void R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position,
                     int connector) override;
};

} // namespace korvane
