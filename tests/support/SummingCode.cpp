/*
 * Assembles by hand the instruction bytes of a load, a run of adds and a store, and moves four
 * floats at a time in or out of a runner's data block.
 */
#include "support/SummingCode.h"

#include <cstring>

namespace korvane::test {

namespace {
Bytes Instruction(std::uint8_t opcode, int offset)
{
    const auto value = static_cast<std::uint32_t>(offset);
    // The offset goes in as a 32-bit displacement, low byte first: 0x120 ends the instruction with
    // 20 01 00 00.
    return {0x0F,
            opcode,
            0x85,
            static_cast<std::uint8_t>(value),
            static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 24)};
}
} // namespace

Bytes SummingBytes(std::initializer_list<int> sources, int target)
{
    Bytes bytes;
    bool first = true;
    for (int source : sources) {
        // The first source is loaded and later ones are added to it: sources 0 and 16 with target
        // 32 give three instructions, 21 bytes.
        const Bytes instruction = Instruction(first ? 0x28 : 0x58, source);
        bytes.insert(bytes.end(), instruction.begin(), instruction.end());
        first = false;
    }
    const Bytes store = Instruction(0x29, target);
    bytes.insert(bytes.end(), store.begin(), store.end());
    return bytes;
}

std::array<float, 4> LanesAt(CodeRunner& runner, int offset)
{
    std::array<float, 4> lanes;
    std::memcpy(lanes.data(), runner.Data() + offset, sizeof lanes);
    return lanes;
}

void SetLanes(CodeRunner& runner, int offset, std::array<float, 4> lanes)
{
    std::memcpy(runner.Data() + offset, lanes.data(), sizeof lanes);
}

} // namespace korvane::test
