#pragma once
// The encoding pass over a stream assembly text: writes the machine code of every statement into the stage buffers
// of a code object, creates its variables with their references, records table fixups, fills its connector lists,
// resolves jumps from the size pass's labels and stores the four stage lengths.
#include "assembler/AssemblerGrammar.h"
#include "platform/Array.h"

#include <cstdint>
#include <memory>
#include <string>

namespace korvane {

class CCode;
class CInstCustom;
class CVar;

class CAssCode : public CAssemblerListener {
public:
    CAssCode(CCode& code, const CStringArray& labelNames, const CArray<std::uint16_t>& labelOffsets);

    void Run(const char* text);
    bool OnStatement(const CStatement& statement) override;

private:
    bool Instruction(const CStatement& statement);
    CVar* OperandVar(const CStatement& statement);
    std::int32_t JumpDisplacement(const CStatement& statement, int size) const;

    CCode& m_code;
    const CStringArray& m_labelNames;
    const CArray<std::uint16_t>& m_labelOffsets;
    int m_stage = 1;
    std::int32_t m_offset = 0;
};

// The encoding pass, with the label list the size pass filled for the same text. The code object's stages must hold
// what the size pass counted: a statement that does not fit its stage's capacity is not written, and the run stops
// there with a message. Takes the engine lock for the run.
void AssembleText(std::string text, CCode& code, const CStringArray& labelNames,
                  const CArray<std::uint16_t>& labelOffsets);

// Size pass, a new code object with each stage's count plus extraCapacity bytes, and the encoding pass.
std::unique_ptr<CCode> AssembleCode(const std::string& text, CInstCustom* owner = nullptr, int extraCapacity = 0);

} // namespace korvane
