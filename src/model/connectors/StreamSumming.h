#pragma once
// The stream and bus services of a summing junction, shared by the input connector (its links are the sources) and
// the wireless input (its transmitters' input connectors are the sources). With one source every request is a plain
// forward; with two or more the junction reserves its own slot, passes every request on once per wave, and in
// stage 1 appends the code that sums the sources' slots into its own. Without sources nothing happens and the
// offsets are 0.
//
// A Source answers R2L_AllocateOffsets, R2L_GetOffset, R2L_Compile, R2L_InitData, R2L_InitDataAt, R2L_InitSound and
// the bus variants with the connector's argument lists. The slot and cache arguments are callables that answer the
// junction's records (made on first use by an input connector).
#include "model/connectors/StreamSumSlot.h"
#include "platform/Array.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace korvane {

class BindingContext;
class CCompileTarget;
class CSoundProcess;

// Appends, 7 bytes each: movaps xmm0,[ebp+first source]; addps xmm0,[ebp+source] for every further source;
// movaps [ebp+sum],xmm0. When the code buffer has no room for all of it, nothing is written and the compile
// pass counts as failed (its driver stops it and says so).
void AppendSummingCode(CCompileTarget* target, std::uint8_t* buffer, int* position, std::span<const int> sourceOffsets,
                       int sumOffset);

// The remembered compile wave of a code stage; a stage outside 0 to 3 is an index fault.
int& CompileWaveOf(std::array<int, kCodeStageCount>& waves, int stage);

namespace summing {

template <typename Source, typename Slot>
void AllocateOffsets(std::span<Source* const> sources, Slot&& slot, int wave, int* offset)
{
    if (sources.size() == 1) {
        sources[0]->R2L_AllocateOffsets(wave, offset);
        return;
    }
    if (sources.empty())
        return;
    StreamSumSlot& sum = slot();
    if (wave == sum.m_lastAllocationWave)
        return;
    sum.m_lastAllocationWave = wave;
    sum.m_sumOffset = *offset;
    *offset += 16;
    for (Source* source : sources)
        source->R2L_AllocateOffsets(wave, offset);
}

template <typename Source, typename Slot>
int GetOffset(std::span<Source* const> sources, Slot&& slot)
{
    if (sources.size() == 1)
        return sources[0]->R2L_GetOffset();
    return sources.empty() ? 0 : slot().m_sumOffset;
}

template <typename Source, typename Slot>
void Compile(std::span<Source* const> sources, Slot&& slot, int wave, CCompileTarget* target, int stage,
             std::uint8_t* buffer, int* position)
{
    if (sources.empty())
        return;
    sources[0]->R2L_Compile(wave, target, stage, buffer, position);
    if (sources.size() < 2)
        return;
    StreamSumSlot& sum = slot();
    int& lastWave = CompileWaveOf(sum.m_lastCompileWaves, stage);
    if (wave == lastWave)
        return;
    lastWave = wave;
    for (Source* source : sources)
        source->R2L_Compile(wave, target, stage, buffer, position);
    if (stage != 1)
        return;
    std::vector<int> offsets;
    offsets.reserve(sources.size());
    for (Source* source : sources)
        offsets.push_back(source->R2L_GetOffset());
    AppendSummingCode(target, buffer, position, offsets, sum.m_sumOffset);
}

template <typename Source, typename Slot>
void InitData(std::span<Source* const> sources, Slot&& slot, int wave, BindingContext* context)
{
    if (sources.size() == 1) {
        sources[0]->R2L_InitData(wave, context);
        return;
    }
    if (sources.empty())
        return;
    StreamSumSlot& sum = slot();
    if (wave == sum.m_lastInitWave)
        return;
    sum.m_lastInitWave = wave;
    for (Source* source : sources)
        source->R2L_InitData(wave, context);
}

template <typename Source, typename Slot>
void InitDataAt(std::span<Source* const> sources, Slot&& slot, int wave, CSoundProcess* process, int lane)
{
    if (sources.size() == 1) {
        sources[0]->R2L_InitDataAt(wave, process, lane);
        return;
    }
    if (sources.empty())
        return;
    StreamSumSlot& sum = slot();
    if (wave == sum.m_lastInitWave && lane == sum.m_lastInitLane)
        return;
    sum.m_lastInitWave = wave;
    sum.m_lastInitLane = lane;
    for (Source* source : sources)
        source->R2L_InitDataAt(wave, process, lane);
}

// No once-per-wave guard: every source is asked every time.
template <typename Source>
void InitSound(std::span<Source* const> sources, const std::string& bus, int wave, BindingContext* context)
{
    for (Source* source : sources)
        source->R2L_InitSound(bus, wave, context);
}

// The junction's bus slots come after the slots its sources allocate: one per entry name the sources carry,
// duplicates included.
template <typename Source, typename Cache>
void BusAllocateOffsets(std::span<Source* const> sources, Cache&& cache, const std::string& bus, int wave,
                        int* offset)
{
    if (sources.size() == 1) {
        sources[0]->R2L_BusAllocateOffsets(bus, wave, offset);
        return;
    }
    if (sources.empty())
        return;
    InputBusCache& entries = cache();
    if (wave == entries.m_lastAllocationWave)
        return;
    entries.m_lastAllocationWave = wave;
    CStringArray names;
    for (Source* source : sources) {
        source->R2L_BusAllocateOffsets(bus, wave, offset);
        source->R2L_BusGetNames(wave, &names);
    }
    entries.m_entryNames.clear();
    entries.m_entryOffsets.clear();
    for (const std::string& name : names.Items()) {
        entries.m_entryNames.push_back(name);
        entries.m_entryOffsets.push_back(*offset);
        *offset += 16;
    }
}

template <typename Source, typename Cache>
int BusGetOffset(std::span<Source* const> sources, Cache&& cache, const std::string& bus)
{
    if (sources.size() == 1)
        return sources[0]->R2L_BusGetOffset(bus);
    if (sources.empty())
        return 0;
    const InputBusCache& entries = cache();
    for (std::size_t i = 0; i < entries.m_entryNames.size(); ++i) {
        if (entries.m_entryNames[i] == bus)
            return entries.m_entryOffsets[i];
    }
    return 0;
}

// Entry names are blanked at the first request of a new wave per stage and claimed again in stage 1 in the order
// the entries are compiled. An entry that no source carries gets no code: offset 0 is the shared silence cell
// that every unlinked input reads, and nothing may store into it.
template <typename Source, typename Cache>
void BusCompile(std::span<Source* const> sources, Cache&& cache, const std::string& bus, int wave,
                CCompileTarget* target, int stage, std::uint8_t* buffer, int* position)
{
    if (sources.empty())
        return;
    sources[0]->R2L_BusCompile(bus, wave, target, stage, buffer, position);
    if (sources.size() < 2)
        return;
    InputBusCache& entries = cache();
    int& lastWave = CompileWaveOf(entries.m_lastCompileWaves, stage);
    if (wave != lastWave) {
        for (std::string& name : entries.m_entryNames)
            name.clear();
    }
    lastWave = wave;
    for (Source* source : sources)
        source->R2L_BusCompile(bus, wave, target, stage, buffer, position);
    if (stage != 1)
        return;
    for (std::size_t i = 0; i < entries.m_entryNames.size(); ++i) {
        std::string& name = entries.m_entryNames[i];
        if (name != bus && !name.empty())
            continue;
        name = bus;
        std::vector<int> offsets;
        offsets.reserve(sources.size());
        for (Source* source : sources)
            offsets.push_back(source->R2L_BusGetOffset(bus));
        AppendSummingCode(target, buffer, position, offsets, entries.m_entryOffsets[i]);
        return;
    }
}

template <typename Source, typename Cache>
void BusInitData(std::span<Source* const> sources, Cache&& cache, const std::string& bus, int wave,
                 CSoundProcess* process, int lane)
{
    if (sources.size() == 1) {
        sources[0]->R2L_BusInitData(bus, wave, process, lane);
        return;
    }
    if (sources.empty())
        return;
    InputBusCache& entries = cache();
    if (wave == entries.m_lastInitWave && bus == entries.m_lastInitName)
        return;
    entries.m_lastInitWave = wave;
    entries.m_lastInitName = bus;
    for (Source* source : sources)
        source->R2L_BusInitData(bus, wave, process, lane);
}

} // namespace summing

} // namespace korvane
