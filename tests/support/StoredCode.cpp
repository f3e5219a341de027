/*
 * Finds places in stored bytes by rebuilding the pattern the archive would hold and searching for
 * its first occurrence. One function answers where a stage's machine code starts, the other
 * splices a new program string in behind a known source string.
 */
#include "support/StoredCode.h"

#include "assembler/CCode.h"

#include <algorithm>

namespace korvane::test {

std::size_t StoredStageAt(const Bytes& bytes, const CCode& code, int stage)
{
    const std::uint8_t* machineCode = code.GetStageCode(stage);
    const auto length = static_cast<std::uint32_t>(code.GetStageLength(stage));
    const Bytes stored = Concat({Le32(length), Bytes(machineCode, machineCode + length)});
    const auto at = std::search(bytes.begin(), bytes.end(), stored.begin(), stored.end());
    // The 4 skips the length prefix: a match at byte 10 gives 14, the first byte of code.
    return at == bytes.end() ? bytes.size() : static_cast<std::size_t>(at - bytes.begin()) + 4;
}

Bytes WithStoredProgramText(const Bytes& bytes, const std::string& source, const std::string& program)
{
    const Bytes stored = ArchiveString(source);
    const auto at = std::search(bytes.begin(), bytes.end(), stored.begin(), stored.end());
    // Width and height (two 32-bit floats), the input count and the output count (a byte each).
    constexpr std::size_t kSizeAndCounts = 10;
    // The ten bytes after the source must be present too, or the iterator below would pass the
    // end.
    if (at == bytes.end() || static_cast<std::size_t>(bytes.end() - at) < stored.size() + kSizeAndCounts)
        return bytes;
    const auto text = at + static_cast<std::ptrdiff_t>(stored.size() + kSizeAndCounts);
    const Bytes rest(text, bytes.end());
    // ReadBytes' answer is taken as the bytes left unread: 100 bytes with 88 left put the old
    // string's end at 12.
    const std::size_t textEnd = rest.size() - ReadBytes(rest, [](CArchive& ar) { ar.ReadString(); });
    Bytes changed(bytes.begin(), text);
    const Bytes replacement = ArchiveString(program);
    changed.insert(changed.end(), replacement.begin(), replacement.end());
    changed.insert(changed.end(), rest.begin() + static_cast<std::ptrdiff_t>(textEnd), rest.end());
    return changed;
}

} // namespace korvane::test
