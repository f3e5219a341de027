/*
 * Assembles a component's text into a code object and, during a graph compilation, binds its names
 * to addresses in the data block. The offset walk comes first, because the stage walk passes on
 * the code as it is then patched and the lane walk writes at the offsets recorded on the
 * variables. The recursive walks remember the last wave id they met, so a component reached by two
 * paths, or by a loop, does its work once per id. Without code, the walks still visit the
 * neighbours and skip only the component's own part.
 */
#include "engine/CInstDynBase2.h"

#include "assembler/CAssCode.h"
#include "assembler/CCode.h"
#include "engine/BindingContext.h"
#include "engine/CCompileTarget.h"
#include "engine/CSoundProcess.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "platform/MessageBox.h"

namespace korvane {

namespace {
// Room left in each stage beyond what the size pass counted.
constexpr int kStageMargin = 20;

// PinVarName("in", 2) gives "in2", the form in which the program text names its pins.
std::string PinVarName(const char* prefix, int index)
{
    return prefix + std::to_string(index);
}
} // namespace

CInstDynBase2::CInstDynBase2(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstCustom(synth, parent, type, x, y)
{
}

// Defined here, where CCode is a complete type, because the header only declares it and m_pCode
// has to delete it.
CInstDynBase2::~CInstDynBase2() = default;

// ---- Building the code ----

std::unique_ptr<CCode> CInstDynBase2::BuildCode(const std::string& text)
{
    return AssembleCode(text, this, kStageMargin);
}

void CInstDynBase2::AssembleShared(std::unique_ptr<CCode>& classCell)
{
    if (!GetSynth())
        return;
    // The class's object outlives this instance, so it keeps no owner.
    if (!classCell)
        classCell = AssembleCode(m_text, nullptr, 0);
    // A copy of its own is needed because SetVarOffset binds names to this instance's cells, which
    // differ from those of other instances.
    m_pCode = classCell->Clone(this);
}

void CInstDynBase2::Assemble()
{
    if (!GetSynth())
        return;
    // Dropped first, so m_pCode is null while the text is assembled and does not keep stale code
    // if that fails with an exception.
    m_pCode.reset();
    m_pCode = BuildCode(m_text);
}

void CInstDynBase2::InitLane(int, CSoundProcess*, int, int) {}

// ---- Variables ----

bool CInstDynBase2::IsInputVar(const CVar& var) const
{
    // Passing 0 outputs keeps "out0" from matching, so a declared output variable still gets its
    // initial value.
    return CCode::IsConnectorVarName(var.GetName(), GetInputCount(), 0);
}

bool CInstDynBase2::IsConnectorVar(const CVar& var) const
{
    return CCode::IsConnectorVarName(var.GetName(), GetInputCount(), GetOutputCount());
}

void CInstDynBase2::PlaceVar(CVar& var, std::int32_t offset)
{
    // Recorded even for a later variable of the same name, so WriteLaneValues writes it to a cell
    // of its own.
    var.SetDataOffset(offset);
    // Only the first variable of a name is reached by the code.
    if (m_pCode->FindVar(var.GetName()) == &var)
        m_pCode->SetVarOffset(var.GetName(), offset);
}

void CInstDynBase2::WriteLaneValues(std::uint8_t* dataBlock, int lane)
{
    if (!m_pCode)
        return;
    for (int i = 0; i < m_pCode->GetVarCount(); ++i) {
        const CVar& var = *m_pCode->GetVar(i);
        // A lane is 4 bytes wide: a variable at offset 64 has its lane 2 value at byte 72.
        if (!IsInputVar(var))
            var.WriteInitialValue(dataBlock + var.GetDataOffset() + 4 * lane);
    }
}

// ---- Compile passes ----

void CInstDynBase2::AllocateOutputCells(int* offset, int cellSize)
{
    // Rebuilt so that position j belongs to output j. From offset 32, two outputs with 16-byte
    // cells get 32 and 48, and the offset ends at 64. This happens without code too, as other
    // components may ask for the addresses.
    m_outOffsets.clear();
    for (int j = 0; j < GetOutputCount(); ++j) {
        if (m_pCode)
            m_pCode->SetVarOffset(PinVarName("out", j), *offset);
        m_outOffsets.push_back(*offset);
        *offset += cellSize;
    }
}

void CInstDynBase2::R2L_AllocateOffsets(int wave, int* offset, int /*connector*/)
{
    if (wave == m_allocId)
        return;
    // Set before the recursion, and the output cells are given out before it too, so in a feedback
    // loop an upstream component can already ask for this one's offset.
    m_allocId = wave;
    // The component's own output cells come before everything upstream of it ...
    AllocateOutputCells(offset, 16);
    for (auto& input : m_inputs)
        input->R2L_AllocateOffsets(wave, offset);
    if (!m_pCode)
        return;
    // ... and its variables after it. Only names that stand for a pin are bound to one: "index" or "output2" on a
    // component with two outputs are variables with cells of their own.
    for (int i = 0; i < m_pCode->GetVarCount(); ++i) {
        CVar& var = *m_pCode->GetVar(i);
        if (IsConnectorVar(var))
            continue;
        PlaceVar(var, *offset);
        CSoundProcess::GrowLayout(offset, var.GetCellSize());
    }
    // An unlinked input reads the data block's first cell, which nothing writes.
    for (int i = 0; i < GetInputCount(); ++i)
        m_pCode->SetVarOffset(PinVarName("in", i), m_inputs[i]->R2L_GetOffset());
}

void CInstDynBase2::R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position,
                                int /*connector*/)
{
    // There is one id per stage, so one wave can pass through every stage. A stage outside 0 to 3
    // makes at() throw.
    int& compileId = m_compileIds.at(static_cast<std::size_t>(stage));
    if (wave == compileId)
        return;
    // Set before the inputs are visited, so a feedback loop stops where it started.
    compileId = wave;
    // Sources append their code first, so their cells are written before this component reads
    // them. In a loop, one component has to read what the previous run left.
    for (auto& input : m_inputs)
        input->R2L_Compile(wave, target, stage, buffer, position);
    if (m_pCode)
        target->Append(buffer, position, m_pCode->GetStageCode(stage), m_pCode->GetStageLength(stage));
}

void CInstDynBase2::R2L_InitData(int wave, BindingContext* context, int /*connector*/)
{
    if (wave == m_initDataId)
        return;
    m_initDataId = wave;
    for (auto& input : m_inputs)
        input->R2L_InitData(wave, context);
    if (!m_pCode)
        return;
    for (int i = 0; i < m_pCode->GetVarCount(); ++i) {
        CVar* var = m_pCode->GetVar(i);
        // The context gets plain pointers into m_pCode, so they are valid only until the code is
        // replaced.
        if (!IsInputVar(*var))
            context->m_variables.push_back(var);
    }
}

void CInstDynBase2::R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int connector)
{
    // Wave and lane are compared together, because the same wave may come again for another lane.
    if (wave == m_laneInitId && lane == m_laneInitLane)
        return;
    m_laneInitId = wave;
    m_laneInitLane = lane;
    for (auto& input : m_inputs)
        input->R2L_InitDataAt(wave, process, lane);
    // By now the inputs have been visited and the initial values are written, so an InitLane
    // override can read its sources and replace its own values.
    WriteLaneValues(process->GetDataBlock(), lane);
    InitLane(wave, process, lane, connector);
}

int CInstDynBase2::R2L_GetOffset(int connector)
{
    const int index = ConnectorIndex(connector);
    // The list is empty until R2L_AllocateOffsets has run; the fallback of 0 is the address of the
    // data block's first cell.
    if (index < static_cast<int>(m_outOffsets.size()))
        return m_outOffsets[static_cast<std::size_t>(index)];
    ShowMessage("CInstDynBase2::R2L_GetOffset> error: outIndex>=m_outOffsets.GetSize()\r\ncaption=" + m_caption);
    return 0;
}

CCode* CInstDynBase2::R2L_GetCode(int, int)
{
    return m_pCode.get();
}

// ---- Graph walks ----

void CInstDynBase2::R2L_GetHostedPlugins(int wave, ComponentList* list, int /*connector*/)
{
    // L2R_AmIRunning uses the same guard, so the two walks need different ids.
    if (wave == m_vstCollectId)
        return;
    m_vstCollectId = wave;
    for (auto& input : m_inputs)
        input->R2L_GetHostedPlugins(wave, list);
}

bool CInstDynBase2::L2R_AmIRunning(int wave, int /*connector*/)
{
    // Answering false on a second visit loses nothing, as the first visit reports its own result
    // up the chain.
    if (wave == m_vstCollectId)
        return false;
    m_vstCollectId = wave;
    for (auto& output : m_outputs) {
        if (output->L2R_AmIRunning(wave))
            return true;
    }
    return false;
}

void CInstDynBase2::L2R_GetCompileInsts(int wave, ComponentList* list, int /*connector*/)
{
    if (wave == m_collectId)
        return;
    // Both directions are followed from here, so the walk spreads over the connected graph.
    // Whichever of the two methods arrives first marks the component for both.
    m_collectId = wave;
    for (auto& output : m_outputs)
        output->L2R_GetCompileInsts(wave, list);
    for (auto& input : m_inputs)
        input->R2L_GetCompileInsts(wave, list);
}

void CInstDynBase2::R2L_GetCompileInsts(int wave, ComponentList* list, int /*connector*/)
{
    if (wave == m_collectId)
        return;
    m_collectId = wave;
    for (auto& input : m_inputs)
        input->R2L_GetCompileInsts(wave, list);
    for (auto& output : m_outputs)
        output->L2R_GetCompileInsts(wave, list);
}

void CInstDynBase2::L2R_ReLinkStream(int wave, int /*connector*/)
{
    if (wave == m_relinkId)
        return;
    m_relinkId = wave;
    for (auto& output : m_outputs)
        output->L2R_ReLinkStream(wave);
}

void CInstDynBase2::L2R_OffsetChange(int /*wave*/, int connector)
{
    const int index = ConnectorIndex(connector);
    if (!m_pCode || index >= GetInputCount())
        return;
    InputConnector& input = *m_inputs[index];
    const std::int32_t offset = input.R2L_GetOffset();
    const std::string name = input.GetBusName();
    // A variable named after the input's bus comes first; otherwise input 1 is bound through
    // "in1".
    if (m_pCode->FindVar(name))
        m_pCode->SetVarOffset(name, offset);
    else
        m_pCode->SetVarOffset(PinVarName("in", index), offset);
}

} // namespace korvane
