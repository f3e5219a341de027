// The stream compile path of an input connector. With one link every pass is a plain forward to the source. With
// several links the input owns a sum cell: it is laid out once per wave, every source is compiled first, and code
// stage 1 gets the summing code (a load of the first source's cell, an add of each further one, a store into the
// sum cell), so the owner reads the sum as one value.
#include "engine/CCompileTarget.h"
#include "model/CLink.h"
#include "model/InputConnector.h"
#include "registry/ConnectionKind.h"

namespace korvane {

bool InputConnector::IsStreamPath() const
{
    if (!m_pType)
        return false;
    switch (GetType()) {
    case kKindNone:
    case kKindPoly:
    case kKindMono:
    case kKindTemplate:
    case kKindPolyBoolean:
    case kKindPolyInt:
    case kKindMono4:
    case kKindStream:
        return true;
    default:
        return false;
    }
}

StreamSumSlot& InputConnector::GetStreamSumSlot()
{
    if (!m_pSumSlot)
        m_pSumSlot = std::make_unique<StreamSumSlot>();
    return *m_pSumSlot;
}

void InputConnector::R2L_AllocateOffsets(int wave, int* offset)
{
    if (!IsStreamPath() || m_links.IsEmpty())
        return;
    if (m_links.GetSize() > 1) {
        StreamSumSlot& slot = GetStreamSumSlot();
        if (slot.m_allocWave == wave)
            return;
        slot.m_allocWave = wave;
        slot.m_sumOffset = *offset;
        *offset += 16;
    }
    ForEachLink([&](CLink& link) { link.R2L_AllocateOffsets(wave, offset); });
}

int InputConnector::R2L_GetOffset()
{
    if (!IsStreamPath() || m_links.IsEmpty())
        return 0;
    if (m_links.GetSize() == 1)
        return m_links[0]->R2L_GetOffset();
    return GetStreamSumSlot().m_sumOffset;
}

void InputConnector::R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position)
{
    if (!IsStreamPath() || m_links.IsEmpty())
        return;
    m_links[0]->R2L_Compile(wave, target, stage, buffer, position);
    if (m_links.GetSize() == 1)
        return;
    StreamSumSlot& slot = GetStreamSumSlot();
    int& compileWave = slot.m_compileWaves.at(static_cast<std::size_t>(stage));
    if (compileWave == wave)
        return;
    compileWave = wave;
    ForEachLink([&](CLink& link) { link.R2L_Compile(wave, target, stage, buffer, position); });
    if (stage != 1)
        return;
    for (int i = 0; i < m_links.GetSize(); ++i) {
        const std::uint8_t opcode = i == 0 ? CCompileTarget::kLoadCell : CCompileTarget::kAddCell;
        target->AppendCellInstruction(buffer, position, opcode, m_links[i]->R2L_GetOffset());
    }
    target->AppendCellInstruction(buffer, position, CCompileTarget::kStoreCell, slot.m_sumOffset);
}

void InputConnector::R2L_InitData(int wave, BindingContext* context)
{
    if (!IsStreamPath() || m_links.IsEmpty())
        return;
    if (m_links.GetSize() > 1) {
        StreamSumSlot& slot = GetStreamSumSlot();
        if (slot.m_initWave == wave)
            return;
        slot.m_initWave = wave;
    }
    ForEachLink([&](CLink& link) { link.R2L_InitData(wave, context); });
}

void InputConnector::R2L_InitDataAt(int wave, CSoundProcess* process, int lane)
{
    if (!IsStreamPath() || m_links.IsEmpty())
        return;
    if (m_links.GetSize() > 1) {
        StreamSumSlot& slot = GetStreamSumSlot();
        if (slot.m_initWave == wave && slot.m_initLane == lane)
            return;
        slot.m_initWave = wave;
        slot.m_initLane = lane;
    }
    ForEachLink([&](CLink& link) { link.R2L_InitDataAt(wave, process, lane); });
}

} // namespace korvane
