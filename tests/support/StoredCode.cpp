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
    return at == bytes.end() ? bytes.size() : static_cast<std::size_t>(at - bytes.begin()) + 4;
}

} // namespace korvane::test
