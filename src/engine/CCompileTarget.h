#pragma once
// What one compile pass writes for: the data block the code will run on and the room of the code buffer that the
// stage code is appended to. Every writer asks before it writes. A write that does not fit is refused, and from then
// on the pass counts as failed and every further write is refused too, so a code buffer is never written past its
// end and the compile driver can stop cleanly.
#include "platform/Array.h"

#include <cstdint>
#include <string>

namespace korvane {

class CCompileTarget {
public:
    // The second byte of the SSE instructions on a data-block cell (0F op 85 d32, ebp-relative).
    static constexpr std::uint8_t kLoadCell = 0x28;  // movaps xmm0,[ebp+d32]
    static constexpr std::uint8_t kAddCell = 0x58;   // addps xmm0,[ebp+d32]
    static constexpr std::uint8_t kStoreCell = 0x29; // movaps [ebp+d32],xmm0
    static constexpr int kCellInstructionSize = 7;

    // capacity: the bytes from the start of the buffer that the pass may fill.
    CCompileTarget(std::uint8_t* dataBlock, int capacity) : m_pDataBlock(dataBlock), m_capacity(capacity) {}

    std::uint8_t* GetDataBlock() const { return m_pDataBlock; }
    int GetCapacity() const { return m_capacity; }
    bool HasOverflowed() const { return m_overflowed; }

    // True when count more bytes fit at the position; otherwise the pass is marked failed.
    bool Reserve(int position, int count);
    // Copies the bytes to buffer + *position and advances the position, when they fit.
    bool Append(std::uint8_t* buffer, int* position, const std::uint8_t* bytes, int count);
    // Appends one 7-byte SSE instruction on the cell at the data offset: 0F opcode 85 followed by the offset.
    bool AppendCellInstruction(std::uint8_t* buffer, int* position, std::uint8_t opcode, std::int32_t offset);
    // Copies one four-lane cell into another: movaps xmm0 from the source cell, movaps into the target cell (14
    // bytes, written whole or not at all).
    bool AppendCellCopy(std::uint8_t* buffer, int* position, std::int32_t from, std::int32_t to);
    // Encodes a generated-code text without names (the framing of a routine) when its bytes fit.
    bool AppendGeneratedText(const char* text, std::uint8_t* buffer, int* position);
    // The same for a text that names data-block cells: every name of the list stands for its offset.
    bool AppendGeneratedText(const std::string& text, const CStringArray& names, const CArray<std::int32_t>& offsets,
                             std::uint8_t* buffer, int* position);

private:
    std::uint8_t* m_pDataBlock;
    int m_capacity;
    bool m_overflowed = false;
};

} // namespace korvane
