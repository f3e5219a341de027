/*
 * Emits the code that loads one source cell, adds the others and stores the sum, and finds the
 * per-stage wave record that lets a junction do this once per wave.
 */
#include "model/connectors/StreamSumming.h"

#include "engine/CCompileTarget.h"

namespace korvane {

void AppendSummingCode(CCompileTarget* target, std::uint8_t* buffer, int* position, std::span<const int> sourceOffsets,
                       int sumOffset)
{
    if (sourceOffsets.empty())
        return;
    // One load, n - 1 adds and one store make n + 1 instructions: three sources take 4 * 7 = 28
    // bytes.
    const int bytes = static_cast<int>(sourceOffsets.size() + 1) * CCompileTarget::kCellInstructionSize;
    if (!target->Reserve(*position, bytes))
        return;
    target->AppendCellInstruction(buffer, position, CCompileTarget::kLoadCell, sourceOffsets[0]);
    for (std::size_t i = 1; i < sourceOffsets.size(); ++i)
        target->AppendCellInstruction(buffer, position, CCompileTarget::kAddCell, sourceOffsets[i]);
    target->AppendCellInstruction(buffer, position, CCompileTarget::kStoreCell, sumOffset);
}

int& CompileWaveOf(std::array<int, kCodeStageCount>& waves, int stage)
{
    // Tested while still signed, so -1 is refused before the cast to size_t.
    if (stage < 0 || stage >= kCodeStageCount)
        throw CInvalidArgException("code stage " + std::to_string(stage) + " out of range");
    return waves[static_cast<std::size_t>(stage)];
}

} // namespace korvane
