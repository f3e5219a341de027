/*
 * Takes a component through the engine's compile passes: offsets are laid out, start values are
 * written to them, and the stage texts are compiled against them. Allocation has to come first,
 * because the other two passes read the offsets it stores. A pass also visits the neighbours on
 * one side, so a component can be reached by several paths; the wave id stored for the pass lets
 * it work once per wave.
 */
#include "components/gui/CPolyDisplayBase.h"

#include "engine/CCompileTarget.h"
#include "engine/CSoundProcess.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "platform/MessageBox.h"

#include <cstring>

namespace korvane {

CPolyDisplayBase::CPolyDisplayBase(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstCustom(synth, parent, type, x, y)
{
}

// Remembers just the latest wave, so a guard needs a fresh id for each pass; -1, the start value,
// would be refused at first.
bool CPolyDisplayBase::Once(int& guard, int wave)
{
    if (guard == wave)
        return false;
    guard = wave;
    return true;
}

void CPolyDisplayBase::AddVariable(const std::string& name, std::int32_t initial)
{
    m_variables.push_back({name, initial, 0});
}

void CPolyDisplayBase::R2L_AllocateOffsets(int wave, int* offset, int)
{
    if (!Once(m_allocateId, wave))
        return;
    m_outputOffsets.clear();
    // With *offset at 32 and two outputs, these get 32 and 48, and the inputs go on from 64.
    for (int i = 0; i < GetOutputCount(); ++i) {
        m_outputOffsets.push_back(static_cast<std::int16_t>(*offset));
        *offset += 16;
    }
    for (auto& input : m_inputs)
        input->R2L_AllocateOffsets(wave, offset);
    for (Variable& variable : m_variables) {
        variable.offset = *offset;
        *offset += 16;
    }
}

int CPolyDisplayBase::R2L_GetOffset(int connector)
{
    // A negative index turns into a huge unsigned one, so it fails the bounds test and gives 0 as
    // well.
    const auto index = static_cast<std::size_t>(ConnectorIndex(connector));
    return index < m_outputOffsets.size() ? m_outputOffsets[index] : 0;
}

void CPolyDisplayBase::R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int)
{
    if (!Once(m_initId, wave))
        return;
    for (auto& input : m_inputs)
        input->R2L_InitDataAt(wave, process, lane);
    std::uint8_t* block = process->GetDataBlock();
    // A cell holds four lanes of 4 bytes: lane 2 of a variable at 48 fills bytes 56 to 59. The
    // bits are copied unconverted.
    for (const Variable& variable : m_variables)
        std::memcpy(block + variable.offset + 4 * lane, &variable.initial, 4);
    const std::int32_t zero = 0;
    for (std::int16_t offset : m_outputOffsets)
        std::memcpy(block + offset + 4 * lane, &zero, 4);
}

void CPolyDisplayBase::R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position,
                                   int)
{
    // Stage 0, the initialisation code, passes the compile on and has no text of its own.
    if (stage < 0 || stage > 3) {
        ShowMessage("CInstMonoTest::R2L_Compile> stage error");
        return;
    }
    // One guard per stage, since stages compiled under the same wave must not block one another.
    if (!Once(m_compileIds[static_cast<std::size_t>(stage)], wave))
        return;
    for (auto& input : m_inputs)
        input->R2L_Compile(wave, target, stage, buffer, position);
    if (stage == 0)
        return;
    const std::string& text = m_code[static_cast<std::size_t>(stage - 1)];
    if (stage > 1 && text.empty())
        return;
    // The two arrays run in parallel: entry i of one belongs to entry i of the other, so add to
    // both together.
    CStringArray names;
    CArray<std::int32_t> offsets;
    for (const Variable& variable : m_variables) {
        names.Add(variable.name);
        offsets.Add(variable.offset);
    }
    for (std::size_t i = 0; i < m_outputOffsets.size(); ++i) {
        names.Add("out" + std::to_string(i));
        offsets.Add(m_outputOffsets[i]);
    }
    for (int i = 0; i < GetInputCount(); ++i) {
        names.Add("in" + std::to_string(i));
        offsets.Add(m_inputs[i]->R2L_GetOffset());
    }
    target->AppendGeneratedText(text, names, offsets, buffer, position);
}

void CPolyDisplayBase::L2R_GetCompileInsts(int wave, ComponentList* list, int)
{
    if (!Once(m_outputInstsId, wave))
        return;
    for (auto& output : m_outputs)
        output->L2R_GetCompileInsts(wave, list);
}

void CPolyDisplayBase::R2L_GetCompileInsts(int wave, ComponentList* list, int)
{
    if (!Once(m_inputInstsId, wave))
        return;
    for (auto& input : m_inputs)
        input->R2L_GetCompileInsts(wave, list);
}

} // namespace korvane
