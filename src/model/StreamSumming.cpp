/*
 * Builds x86 code that sums several four-float slots of a stack frame into one, and looks up a
 * per-stage wave entry. AppendSummingCode reserves room, then has Emit write one load, an add for
 * each further source and one store, moving the caller's position on each time.
 */
#include "model/StreamSumming.h"

#include "engine/CodeBufferRoom.h"

#include <cstring>

namespace korvane {

namespace {
// ebp-relative forms with a 32-bit displacement: opcode bytes, then the displacement.
constexpr std::uint8_t kLoad[] = {0x0F, 0x28, 0x85};  // movaps xmm0,[ebp+disp32]
// With a memory operand, addps and movaps fault unless the address is 16-byte aligned.
constexpr std::uint8_t kAdd[] = {0x0F, 0x58, 0x85};   // addps xmm0,[ebp+disp32]
constexpr std::uint8_t kStore[] = {0x0F, 0x29, 0x85}; // movaps [ebp+disp32],xmm0
constexpr int kInstructionBytes = 7;

void Emit(std::uint8_t* buffer, int* position, const std::uint8_t (&opcode)[3], int displacement)
{
    std::uint8_t* at = buffer + *position;
    std::memcpy(at, opcode, sizeof opcode);
    const auto value = static_cast<std::uint32_t>(displacement);
    // Low byte first, as x86 reads it: 0x120 is written 20 01 00 00.
    for (int i = 0; i < 4; ++i)
        at[3 + i] = static_cast<std::uint8_t>(value >> (8 * i));
    *position += kInstructionBytes;
}
} // namespace

void AppendSummingCode(std::uint8_t* buffer, int* position, std::span<const int> sourceOffsets, int target)
{
    if (sourceOffsets.empty())
        return;
    // The extra one is the store: three sources take 4 * 7 = 28 bytes.
    const int bytes = static_cast<int>(sourceOffsets.size() + 1) * kInstructionBytes;
    EnsureCodeRoom(buffer, *position, bytes);
    Emit(buffer, position, kLoad, sourceOffsets[0]);
    for (std::size_t i = 1; i < sourceOffsets.size(); ++i)
        Emit(buffer, position, kAdd, sourceOffsets[i]);
    Emit(buffer, position, kStore, target);
}

int& CompileWaveOf(std::array<int, kCodeStageCount>& waves, int stage)
{
    if (stage < 0 || stage >= kCodeStageCount)
        throw CInvalidArgException("code stage " + std::to_string(stage) + " out of range");
    return waves[static_cast<std::size_t>(stage)];
}

} // namespace korvane
