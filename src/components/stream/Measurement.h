#pragma once
// Components that count, measure and test:
// - Mono Counter (343) outputs the samples counted since construction or its last Reset, in all four lanes;
// - Clock Cycles (284) wraps the stage-1 code of the components feeding it in two time-stamp reads and reports the
//   mean of its last 40 measurements; its Poly signal passes through in the very cell that feeds it;
// - Mono Test (12) reserves and initialises cells but contributes no code: its output stays 0.
#include "components/data/CInstNamed.h"
#include "engine/CInstDynBase2.h"

#include <array>
#include <cstdint>
#include <string>

namespace korvane {

class CInstMonoCounter : public CInstDynBase2 {
public:
    CInstMonoCounter(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    std::string GetDisplayName() override;
    std::string GetDescription() override;
    // Input 0 (Reset): the count goes back to 0.
    void L2R_TriggerId(int wave, int connector) override;

    alignas(16) float m_step[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    alignas(16) float m_count[4] = {};
};

// The 14 bytes that store the time-stamp counter at the address: push ebx; rdtsc; mov ebx,address;
// mov [ebx],eax; mov [ebx+4],edx; pop ebx.
std::array<std::uint8_t, 14> TimeStampBytes(const void* address);

class CInstClockCycles : public CInstNamed {
public:
    static constexpr int kHistory = 40;

    CInstClockCycles(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    void R2L_AllocateOffsets(int wave, int* offset, int connector) override;
    void R2L_InitData(int wave, BindingContext* context, int connector) override;
    void R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int connector) override;
    // Once per pass and stage; stage 1 is wrapped in the time-stamp reads.
    void R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position,
                     int connector) override;
    int R2L_GetOffset(int connector) override;
    // The mean of the history.
    int R2L_GetInt(int wave, int connector) override;
    // Input 1 (Update): takes a measurement, then fires "N cycles" and "Done".
    void L2R_TriggerId(int wave, int connector) override;
    void L2R_GetCompileInsts(int wave, ComponentList* list, int connector) override;

    std::uint64_t m_start = 0;
    std::uint64_t m_end = 0;
    std::int32_t m_last = 0;
    int m_historyPosition = 0;
    std::array<std::int32_t, kHistory> m_history = {};
    std::array<int, 4> m_compileIds = {-1, -1, -1, -1};
};

class CInstMonoTest : public CInstCustom {
public:
    CInstMonoTest(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    std::string GetDisplayName() override;
    // Once per pass: the output cell, then one cell per declaration.
    void R2L_AllocateOffsets(int wave, int* offset, int connector) override;
    // Once per pass: the lane of each declared cell takes its value; every call: the lane of the output cell is 0.
    void R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int connector) override;
    int R2L_GetOffset(int connector) override;

    struct Declaration {
        const char* name;
        float value;
        std::int32_t offset;
    };
    std::array<Declaration, 3> m_declarations = {{{"one", 1.0f, 0}, {"var", 0.0f, 0}, {"freq", 0.0f, 0}}};
    std::int32_t m_outOffset = 0;
    int m_allocId = -1;
    int m_initId = -1;
};

} // namespace korvane
