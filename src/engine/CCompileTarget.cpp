/*
 * Appends instruction bytes and assembled text to a code buffer within a fixed capacity. Every
 * write goes through Reserve, whose failure flag is never cleared, so callers may chain writes and
 * look at HasOverflowed once at the end.
 */
#include "engine/CCompileTarget.h"

#include "assembler/LanguageEntryPoints.h"

#include <cstring>

namespace korvane {

bool CCompileTarget::Reserve(int position, int count)
{
    // Subtracting from the capacity avoids overflow in position + count. With capacity 100 and
    // position 95, 5 bytes fit and 6 are refused.
    if (m_overflowed || count < 0 || position < 0 || position > m_capacity || count > m_capacity - position) {
        m_overflowed = true;
        return false;
    }
    return true;
}

bool CCompileTarget::Append(std::uint8_t* buffer, int* position, const std::uint8_t* bytes, int count)
{
    if (!Reserve(*position, count))
        return false;
    if (count > 0)
        std::memcpy(buffer + *position, bytes, static_cast<std::size_t>(count));
    *position += count;
    return true;
}

bool CCompileTarget::AppendCellInstruction(std::uint8_t* buffer, int* position, std::uint8_t opcode,
                                           std::int32_t offset)
{
    // 0x85 selects xmm0 and [ebp+d32]; loading the cell at offset 0x40 gives 0F 28 85 40 00 00 00.
    std::uint8_t bytes[kCellInstructionSize] = {0x0F, opcode, 0x85};
    std::memcpy(bytes + 3, &offset, 4);
    return Append(buffer, position, bytes, kCellInstructionSize);
}

bool CCompileTarget::AppendCellCopy(std::uint8_t* buffer, int* position, std::int32_t from, std::int32_t to)
{
    // Room for both instructions is reserved first, so a load is never left without its store.
    return Reserve(*position, 2 * kCellInstructionSize) && AppendCellInstruction(buffer, position, kLoadCell, from) &&
           AppendCellInstruction(buffer, position, kStoreCell, to);
}

bool CCompileTarget::AppendGeneratedText(const char* text, std::uint8_t* buffer, int* position)
{
    return AppendGeneratedText(text, {}, {}, buffer, position);
}

bool CCompileTarget::AppendGeneratedText(const std::string& text, const CStringArray& names,
                                         const CArray<std::int32_t>& offsets, std::uint8_t* buffer, int* position)
{
    // The encoder is not bounded itself, so SizeGeneratedText must never report less than it
    // writes.
    if (!Reserve(*position, SizeGeneratedText(text)))
        return false;
    EncodeGeneratedText(text, names, offsets, buffer, position);
    return true;
}

} // namespace korvane
