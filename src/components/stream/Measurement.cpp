/*
 * Implements a sample counter, a timer for the code of other components, and a component that only
 * lays out and fills data cells. The counter and the timer let generated code write straight into
 * member variables through embedded addresses, so those objects must stay in place while the code
 * can run. The timer emits a time stamp, the code of its inputs and a second stamp; a later
 * trigger turns the two stamps into one history entry, and the reported number is read from that
 * history. The layout component takes its offsets in the allocation pass, and its initialisation
 * pass depends on them.
 */
#include "components/stream/Measurement.h"

#include "components/data/DataPins.h"
#include "engine/CCompileTarget.h"
#include "engine/CSoundProcess.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "runtime/AddressText.h"
#include "runtime/EngineLock.h"

#include <cstring>
#include <numeric>

namespace korvane {

using streamtext::AddressText;

// ---- Mono Counter ----

CInstMonoCounter::CInstMonoCounter(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstDynBase2(synth, parent, type, x, y)
{
    // The count is stored to out0 before the step is added, so the first sample after a reset is
    // 0. eax still points at the count for the write back, and both arrays are 16-byte aligned
    // because movaps requires it.
    m_text = "mov eax," + AddressText(m_step) + ";\r\nmovaps xmm1,[eax];\r\nmov eax," + AddressText(m_count) +
             ";\r\nmovaps xmm0,[eax];\r\nmovaps out0,xmm0;\r\naddps xmm0,xmm1;\r\nmovaps [eax],xmm0;\r\n";
    Assemble();
}

std::string CInstMonoCounter::GetDisplayName()
{
    return "Mono Counter";
}

std::string CInstMonoCounter::GetDescription()
{
    return "Counter running at sample rate";
}

void CInstMonoCounter::L2R_TriggerId(int /*wave*/, int connector)
{
    if (ConnectorIndex(connector) == 0)
        std::fill(std::begin(m_count), std::end(m_count), 0.0f);
}

// ---- Clock Cycles ----

namespace {

const ComponentNames kClockCyclesNames{
    "Clock Cycles", "Counts the number of clock cycles taken by a poly section of the schematic per voice"};

} // namespace

std::array<std::uint8_t, 14> TimeStampBytes(const void* address)
{
    // The instruction takes a 32-bit address, low byte first: 0x00403010 is emitted as 10 30 40
    // 00. Of the registers used, only ebx is restored; eax and edx are left holding the counter.
    const auto value = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address));
    return {0x53,
            0x0F,
            0x31,
            0xBB,
            static_cast<std::uint8_t>(value),
            static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 24),
            0x89,
            0x03,
            0x89,
            0x53,
            0x04,
            0x5B};
}

CInstClockCycles::CInstClockCycles(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kClockCyclesNames)
{
}

void CInstClockCycles::R2L_AllocateOffsets(int wave, int* offset, int /*connector*/)
{
    // No cell is reserved here, since R2L_GetOffset hands out the offset of the first input.
    if (GetInputCount() > 0)
        m_inputs[0]->R2L_AllocateOffsets(wave, offset);
}

void CInstClockCycles::R2L_InitData(int wave, BindingContext* context, int /*connector*/)
{
    if (GetInputCount() > 0)
        m_inputs[0]->R2L_InitData(wave, context);
}

void CInstClockCycles::R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int /*connector*/)
{
    if (GetInputCount() > 0)
        m_inputs[0]->R2L_InitDataAt(wave, process, lane);
}

void CInstClockCycles::R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position,
                                   int /*connector*/)
{
    // Each stage remembers its own pass id, so one pass can visit all four stages. A stage outside
    // 0 to 3 makes at() throw.
    int& compileId = m_compileIds.at(static_cast<std::size_t>(stage));
    if (wave == compileId)
        return;
    // The id is recorded before the inputs are compiled, so coming back here through them in the
    // same pass and stage ends at once.
    compileId = wave;
    if (stage == 1) {
        const auto start = TimeStampBytes(&m_start);
        if (!target->Append(buffer, position, start.data(), static_cast<int>(start.size())))
            return;
    }
    // In stage 1 the inputs have to append their code between the two stamps, because the
    // measurement is the distance between them.
    for (auto& input : m_inputs)
        input->R2L_Compile(wave, target, stage, buffer, position);
    if (stage == 1) {
        const auto end = TimeStampBytes(&m_end);
        target->Append(buffer, position, end.data(), static_cast<int>(end.size()));
    }
}

int CInstClockCycles::R2L_GetOffset(int /*connector*/)
{
    return GetInputCount() > 0 ? m_inputs[0]->R2L_GetOffset() : 0;
}

int CInstClockCycles::R2L_GetInt(int /*wave*/, int /*connector*/)
{
    // The sum is always divided by 40, even while the history still holds its initial zeros: a
    // single measurement of 4000 reports 100.
    return std::accumulate(m_history.begin(), m_history.end(), 0) / kHistory;
}

void CInstClockCycles::L2R_TriggerId(int /*wave*/, int connector)
{
    if (ConnectorIndex(connector) != 1 || !GetSynth())
        return;
    {
        CEngineLock lock;
        // Only the low halves are subtracted, and unsigned arithmetic survives a wrap between
        // them: start 0xFFFFFF00 and end 0x00000100 give 512.
        m_last = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_end) - static_cast<std::uint32_t>(m_start));
    }
    m_history[static_cast<std::size_t>(m_historyPosition)] = m_last;
    // The position wraps from 39 to 0, so a new measurement replaces the oldest one.
    m_historyPosition = (m_historyPosition + 1) % kHistory;
    // Outputs 1 and 2 are both fired, so at least three outputs must exist.
    if (GetOutputCount() > 2) {
        datapins::FireNew(*this, 1);
        datapins::FireNew(*this, 2);
    }
}

void CInstClockCycles::L2R_GetCompileInsts(int wave, ComponentList* list, int /*connector*/)
{
    // Only output 0 carries the stream, so the search for components to compile follows that one
    // alone.
    if (GetOutputCount() > 0)
        m_outputs[0]->L2R_GetCompileInsts(wave, list);
}

// ---- Mono Test ----

CInstMonoTest::CInstMonoTest(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstCustom(synth, parent, type, x, y)
{
}

std::string CInstMonoTest::GetDisplayName()
{
    return "Mono Test";
}

void CInstMonoTest::R2L_AllocateOffsets(int wave, int* offset, int /*connector*/)
{
    if (wave == m_allocId)
        return;
    m_allocId = wave;
    m_outOffset = *offset;
    // Each cell takes 16 bytes, four lanes of one float. From an offset of 64 the output gets 64,
    // the declarations get 80, 96 and 112, and the next component starts at 128.
    for (std::size_t i = 0; i < m_declarations.size(); ++i)
        m_declarations[i].offset = *offset + 16 * static_cast<int>(i + 1);
    *offset += 16 * static_cast<int>(m_declarations.size() + 1);
}

void CInstMonoTest::R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int /*connector*/)
{
    // The offsets used below come from R2L_AllocateOffsets, which must have run first. A lane is 4
    // bytes wide, so lane 2 of a cell lies 8 bytes in.
    std::uint8_t* block = process->GetDataBlock();
    if (wave != m_initId) {
        m_initId = wave;
        for (const Declaration& declaration : m_declarations)
            std::memcpy(block + declaration.offset + 4 * lane, &declaration.value, 4);
    }
    const float zero = 0.0f;
    std::memcpy(block + m_outOffset + 4 * lane, &zero, 4);
}

int CInstMonoTest::R2L_GetOffset(int /*connector*/)
{
    return m_outOffset;
}

} // namespace korvane
