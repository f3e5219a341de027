/*
 * Writes machine code into a CCode as the second of two passes over one text. The grammar hands
 * each statement to OnStatement; instructions go on to Instruction, which picks an encoding,
 * checks the room, writes the bytes and moves m_offset, while declarations become variables or
 * connectors and write no bytes. m_stage and m_offset together are the write position. Jumps take
 * their targets from the size pass's labels, so that pass must run first on the same text, as
 * AssembleCode does.
 */
#include "assembler/CAssCode.h"

#include "assembler/CAssCodeSize.h"
#include "assembler/CCode.h"
#include "assembler/InstructionForms.h"
#include "runtime/EngineLock.h"
#include "platform/MessageBox.h"

namespace korvane {

CAssCode::CAssCode(CCode& code, const CStringArray& labelNames, const CArray<std::uint16_t>& labelOffsets)
    : m_code(code), m_labelNames(labelNames), m_labelOffsets(labelOffsets)
{
}

void CAssCode::Run(const char* text)
{
    m_code.ClearWaveFixups();
    ParseAssemblerText(text, *this);
    // No stage switch follows the last statement, so the length of the stage still open is stored
    // here, also when the run stopped early.
    m_code.SetStageLength(m_stage, m_offset);
}

bool CAssCode::OnStatement(const CStatement& statement)
{
    const std::string name(statement.name);
    switch (statement.kind) {
    case CStatement::kInstruction:
        return Instruction(statement);
    case CStatement::kFloat:
        m_code.AddVar(std::make_unique<CFloatVar>(name, statement.real));
        return true;
    case CStatement::kInt: {
        const float* table = CCode::WaveTableAddress(statement.table);
        const std::int32_t value =
            table != nullptr ? static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(table)) : statement.imm;
        m_code.AddVar(std::make_unique<CIntVar>(name, value));
        return true;
    }
    case CStatement::kFloatArray: {
        auto array = std::make_unique<CArrayVar>(name, statement.count);
        const bool random = statement.mode == CArrayVar::kRandom;
        // Values of the other modes give way to defaults: a constant array of 0.5 passes 0.5, 0,
        // 1, a random one from -1 to 2 passes 0, -1, 2.
        array->SetInitialiser(statement.mode, statement.mode == CArrayVar::kConstant ? statement.real : 0.0f,
                              random ? statement.real : 0.0f, random ? statement.real2 : 1.0f);
        m_code.AddVar(std::move(array));
        return true;
    }
    case CStatement::kInput:
        m_code.AddInput(name, statement.connectorKind);
        return true;
    case CStatement::kOutput:
        m_code.AddOutput(name, statement.connectorKind);
        return true;
    case CStatement::kLabel:
        return true;
    case CStatement::kStage:
        // The old length is stored before the new one is loaded, so a stage entered again
        // continues where it stopped, even when the switch names the stage already open.
        m_code.SetStageLength(m_stage, m_offset);
        m_stage = statement.stage;
        m_offset = m_code.GetStageLength(m_stage);
        return true;
    }
    return false;
}

CVar* CAssCode::OperandVar(const CStatement& statement)
{
    const std::string name(statement.name);
    CVar* var = m_code.FindVar(name);
    if (var == nullptr && statement.form->varUse == CInstructionForm::kNewVar)
        var = m_code.AddVar(std::make_unique<CFloatVar>(name, 0.0f));
    return var;
}

// The displacement counts from the end of the jump: a label at 10 and a 6-byte jump at 40 give 10
// - 46 = -36. The first label of that name wins.
std::int32_t CAssCode::JumpDisplacement(const CStatement& statement, int size) const
{
    // A jump to a label the text never defines jumps to the next statement, so that every later label keeps the
    // offset the size pass counted for it.
    for (int i = 0; i < m_labelNames.GetSize(); ++i)
        if (m_labelNames[i] == statement.name)
            return static_cast<std::int32_t>(m_labelOffsets[i]) - (m_offset + size);
    return 0;
}

bool CAssCode::Instruction(const CStatement& statement)
{
    const CInstructionForm& form = *statement.form;
    CVar* var = nullptr;
    if (form.varUse != CInstructionForm::kNoVar) {
        var = OperandVar(statement);
        if (var == nullptr)
            return false; // an indexed operand whose name is no variable: refused, as by the size pass
    }
    const CFormEncoding* encoding = form.Match(statement);
    // Operands without an encoding are accepted and write nothing. The size pass counts nothing
    // for them either, so the offsets of both passes stay equal.
    if (encoding == nullptr)
        return true;
    if (m_offset > m_code.GetStageCapacity(m_stage) - encoding->size) {
        ShowMessage("CAssCode::Instruction> offset+size>capacity, stage " + std::to_string(m_stage));
        return false;
    }
    const std::int32_t rel32 = encoding->relAt >= 0 ? JumpDisplacement(statement, encoding->size) : 0;
    encoding->Write(statement, rel32, m_code.GetStageCode(m_stage) + m_offset);
    if (encoding->dispAt >= 0)
        var->AddRef(m_offset + encoding->dispAt, statement.lane, m_stage);
    if (encoding->immAt >= 0 && statement.table != 0)
        m_code.AddWaveFixup(std::string(statement.tableName), m_offset + encoding->immAt, m_stage);
    m_offset += encoding->size;
    return true;
}

void AssembleText(std::string text, CCode& code, const CStringArray& labelNames,
                  const CArray<std::uint16_t>& labelOffsets)
{
    CEngineLock lock;
    CAssCode pass(code, labelNames, labelOffsets);
    pass.Run(text.c_str());
}

std::unique_ptr<CCode> AssembleCode(const std::string& text, CInstCustom* owner, int extraCapacity)
{
    // Held over both passes, which take it again themselves, so the lock has to allow nesting in
    // one thread.
    CEngineLock lock;
    CStringArray labelNames;
    CArray<std::uint16_t> labelOffsets;
    std::int32_t sizes[4] = {0, 0, 0, 0};
    SizeAssemblerText(text, sizes[0], sizes[1], sizes[2], sizes[3], labelNames, labelOffsets);
    auto code = std::make_unique<CCode>(owner, sizes[0] + extraCapacity, sizes[1] + extraCapacity,
                                        sizes[2] + extraCapacity, sizes[3] + extraCapacity);
    AssembleText(text, *code, labelNames, labelOffsets);
    return code;
}

} // namespace korvane
