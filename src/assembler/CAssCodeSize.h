#pragma once
// The size pass over a stream assembly text: counts the bytes the encoding pass will write into each of the four
// stages and records every label with its offset in its stage. It writes no code.
#include "assembler/AssemblerGrammar.h"
#include "platform/Array.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

namespace korvane {

class CAssCodeSize : public CAssemblerListener {
public:
    CAssCodeSize(std::int32_t firstStageStart, CStringArray& labelNames, CArray<std::uint16_t>& labelOffsets);

    // Reads the text; afterwards GetSize gives each stage's byte count. Answers the offset at which reading stopped
    // (the text's length when every statement matched).
    std::size_t Run(const char* text);
    std::int32_t GetSize(int stage) const { return m_counters[static_cast<std::size_t>(stage)]; }
    // The name that stopped the run: an instruction that reads a variable not declared before it. Empty when the
    // run read the whole text, or stopped where no statement matched.
    const std::string& GetUndeclaredName() const { return m_undeclaredName; }

    bool OnStatement(const CStatement& statement) override;

private:
    int m_stage = 1;
    std::int32_t m_count;
    std::int32_t m_counters[4] = {0, 0, 0, 0};
    CStringArray& m_labelNames;
    CArray<std::uint16_t>& m_labelOffsets;
    // Names that are variables at this point of the text, for the forms that only use existing variables.
    std::unordered_set<std::string_view> m_varNames;
    std::string m_undeclaredName;
};

// The size pass: on return sizek holds the byte count of stage k (stage 1 counted on from the value size1 holds on
// entry); labels are appended to the two lists in text order. Takes the engine lock for the run.
void SizeAssemblerText(std::string text, std::int32_t& size0, std::int32_t& size1, std::int32_t& size2,
                       std::int32_t& size3, CStringArray& labelNames, CArray<std::uint16_t>& labelOffsets);

} // namespace korvane
