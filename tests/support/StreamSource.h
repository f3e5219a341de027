#pragma once
// A stream component for tests of the compile passes: each output takes a 16-byte slot once per allocation wave
// (its bus entries one slot each, after the stream slots), answers its offsets, and counts the requests that reach
// it. It emits no code of its own, so a buffer holds only what the junctions between it and the consumer append.
#include "support/TestComponent.h"

#include <map>
#include <string>
#include <vector>

namespace korvane::test {

class StreamSource : public TestComponent {
public:
    using TestComponent::TestComponent;

    // Entry names this component's outputs carry on a bus, in order.
    std::vector<std::string> m_busNames;
    // Offsets given by the last allocation wave: per output, and per bus entry name.
    std::map<int, int> m_offsets;
    std::map<std::string, int> m_busOffsets;
    // Requests per code stage, and initialisation requests, as they arrived.
    std::map<int, int> m_compiles;
    std::map<int, int> m_busCompiles;
    std::vector<int> m_initLanes;
    int m_initDataCalls = 0;
    // The initialisation request's watch flag, and the process's release-record flag, at each arrival.
    std::vector<bool> m_watchSeen;
    std::vector<bool> m_releaseRecordsSeen;
    int m_busInitCalls = 0;
    int m_initSoundCalls = 0;

    void R2L_AllocateOffsets(int wave, int* offset, int connector) override;
    void R2L_BusAllocateOffsets(std::string bus, int wave, int* offset, int connector) override;
    void R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position, int connector) override;
    void R2L_BusCompile(std::string bus, int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position,
                        int connector) override;
    void R2L_InitData(int wave, BindingContext* context, int connector) override;
    void R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int connector) override;
    void R2L_BusInitData(std::string bus, int wave, CSoundProcess* process, int lane, int connector) override;
    void R2L_InitSound(std::string bus, int wave, BindingContext* context, int connector) override;
    int R2L_GetOffset(int connector) override;
    int R2L_BusGetOffset(std::string bus, int connector) override;
    void R2L_BusGetNames(int wave, CStringArray* names, int connector) override;

private:
    int m_allocationWave = -1;
    int m_busAllocationWave = -1;
};

} // namespace korvane::test
