/*
 * Finds how many bytes each stage needs and where each label lies, by matching instructions to
 * their encodings and adding up the sizes. m_count belongs to the open stage and is parked in
 * m_counters when the stage changes or the run ends. m_varNames grows in text order, so an
 * instruction that needs an existing variable is refused if the name comes later.
 */
#include "assembler/CAssCodeSize.h"

#include "assembler/InstructionForms.h"
#include "runtime/EngineLock.h"

namespace korvane {

CAssCodeSize::CAssCodeSize(std::int32_t firstStageStart, CStringArray& labelNames, CArray<std::uint16_t>& labelOffsets)
    : m_count(firstStageStart), m_labelNames(labelNames), m_labelOffsets(labelOffsets)
{
}

std::size_t CAssCodeSize::Run(const char* text)
{
    const std::size_t stop = ParseAssemblerText(text, *this);
    m_counters[m_stage] = m_count;
    return stop;
}

bool CAssCodeSize::OnStatement(const CStatement& statement)
{
    switch (statement.kind) {
    case CStatement::kInstruction: {
        const CInstructionForm& form = *statement.form;
        if (form.varUse == CInstructionForm::kNewVar)
            m_varNames.insert(statement.name);
        else if (form.varUse == CInstructionForm::kExistingVar && !m_varNames.contains(statement.name)) {
            m_undeclaredName = statement.name;
            return false;
        }
        // A form without an encoding for these operands counts zero bytes but does not stop the
        // run.
        if (const CFormEncoding* encoding = form.Match(statement))
            m_count += encoding->size;
        return true;
    }
    case CStatement::kFloatArray:
    case CStatement::kFloat:
    case CStatement::kInt:
        m_varNames.insert(statement.name);
        return true;
    case CStatement::kInput:
    case CStatement::kOutput:
        return true;
    case CStatement::kLabel:
        m_labelNames.Add(std::string(statement.name));
        m_labelOffsets.Add(static_cast<std::uint16_t>(m_count));
        return true;
    case CStatement::kStage:
        // Parking the count first lets a stage resume: 12 bytes, a switch away and back, then 5
        // more make 17.
        m_counters[m_stage] = m_count;
        m_stage = statement.stage;
        m_count = m_counters[m_stage];
        return true;
    }
    return false;
}

void SizeAssemblerText(std::string text, std::int32_t& size0, std::int32_t& size1, std::int32_t& size2,
                       std::int32_t& size3, CStringArray& labelNames, CArray<std::uint16_t>& labelOffsets)
{
    CEngineLock lock;
    CAssCodeSize pass(size1, labelNames, labelOffsets);
    pass.Run(text.c_str());
    size0 = pass.GetSize(0);
    size1 = pass.GetSize(1);
    size2 = pass.GetSize(2);
    size3 = pass.GetSize(3);
}

} // namespace korvane
