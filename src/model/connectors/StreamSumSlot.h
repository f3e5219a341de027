#pragma once
// The bookkeeping of a junction where several audio-rate sources meet: an input connector with several stream or
// bus links, or a wireless input with several transmitters. The junction owns a 16-byte sum slot in the data block
// (one per bus entry for buses) and emits, in code stage 1, the code that adds its sources' slots into it. The
// remembered wave numbers make a request that reaches the junction through several paths in one wave work once.
#include "model/InterfaceTypes.h"

#include <array>
#include <string>
#include <vector>

namespace korvane {

// Code stages 0 to 3.
constexpr int kCodeStageCount = 4;

struct StreamSumSlot {
    explicit StreamSumSlot(int initialLane = 0) : m_lastInitLane(initialLane) {}

    int m_lastAllocationWave = -1;
    int m_lastInitWave = -1;
    int m_lastInitLane;
    // Data-block byte offset of the 16-byte sum (four floats, one per voice lane).
    int m_sumOffset = 0;
    std::array<int, kCodeStageCount> m_lastCompileWaves = {-1, -1, -1, -1};
    // Result storage of an element-wise float array sum.
    FloatArrayValue m_floatSum;
};

struct InputBusCache {
    // Data-block byte offset of the 16-byte sum of each bus entry, and the entry's name at the same index.
    std::vector<int> m_entryOffsets;
    std::vector<std::string> m_entryNames;
    std::string m_lastInitName;
    int m_lastInitWave = -1;
    int m_lastAllocationWave = -1;
    std::array<int, kCodeStageCount> m_lastCompileWaves = {-1, -1, -1, -1};
};

} // namespace korvane
