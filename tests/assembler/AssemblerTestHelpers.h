/*
 * Gathers values that the assembler code hands out piecemeal, through output parameters or
 * index-based getters, into one value that a test can compare with a single check.
 */
#pragma once
// Small helpers for the assembler tests: running both passes on a text and reading the result.
#include "assembler/CAssCode.h"
#include "assembler/CAssCodeSize.h"
#include "assembler/CCode.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvane::test {

struct SizeResult {
    // Holds the four size outputs of SizeAssemblerText in the order of its parameters.
    std::array<std::int32_t, 4> sizes{};
    CStringArray labelNames;
    CArray<std::uint16_t> labelOffsets;
};

inline SizeResult SizeText(const std::string& text)
{
    SizeResult result;
    SizeAssemblerText(text, result.sizes[0], result.sizes[1], result.sizes[2], result.sizes[3], result.labelNames,
                      result.labelOffsets);
    return result;
}

inline std::vector<std::uint8_t> StageBytes(const CCode& code, int stage)
{
    // Copies the bytes out, so the result stays valid after the code object changes; a stage of
    // length 0 gives an empty vector.
    return std::vector<std::uint8_t>(code.GetStageCode(stage), code.GetStageCode(stage) + code.GetStageLength(stage));
}

inline std::vector<std::string> VarNames(const CCode& code)
{
    std::vector<std::string> names;
    for (int i = 0; i < code.GetVarCount(); ++i)
        names.push_back(code.GetVar(i)->GetName());
    return names;
}

} // namespace korvane::test
