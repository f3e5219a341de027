/*
 * Acts as the upstream end of a link in the compile passes: it hands out 16-byte slots from the
 * running offset it is given, logs the requests that arrive and leaves the code buffers untouched.
 * Allocation has to come before the offset queries, which answer 0 for anything not yet placed.
 */
#include "support/StreamSource.h"

#include "engine/BindingContext.h"
#include "engine/CSoundProcess.h"

namespace korvane::test {

void StreamSource::R2L_AllocateOffsets(int wave, int* offset, int)
{
    // A repeat of the same wave must not take new slots. With two outputs and *offset at 32, the
    // first request places them at 32 and 48 and leaves 64; a repeat leaves 64 as it is.
    if (wave == m_allocationWave)
        return;
    m_allocationWave = wave;
    for (int i = 0; i < GetOutputCount(); ++i) {
        m_offsets[i] = *offset;
        *offset += 16;
    }
}

void StreamSource::R2L_BusAllocateOffsets(std::string, int wave, int* offset, int)
{
    // Bus entries have their own wave mark, so a wave that has already placed the stream slots
    // still places these.
    if (wave == m_busAllocationWave)
        return;
    m_busAllocationWave = wave;
    for (const std::string& name : m_busNames) {
        m_busOffsets[name] = *offset;
        *offset += 16;
    }
}

void StreamSource::R2L_Compile(int, CCompileTarget*, int stage, std::uint8_t*, int*, int)
{
    ++m_compiles[stage];
}

void StreamSource::R2L_BusCompile(std::string, int, CCompileTarget*, int stage, std::uint8_t*, int*, int)
{
    ++m_busCompiles[stage];
}

void StreamSource::R2L_InitData(int, BindingContext* context, int)
{
    ++m_initDataCalls;
    // The call counts even with a null context, so m_watchSeen can be shorter than
    // m_initDataCalls.
    if (context)
        m_watchSeen.push_back(context->m_watch);
}

void StreamSource::R2L_InitDataAt(int, CSoundProcess* process, int lane, int)
{
    m_initLanes.push_back(lane);
    if (process)
        m_releaseRecordsSeen.push_back(process->m_addReleaseRecords);
}

void StreamSource::R2L_BusInitData(std::string, int, CSoundProcess*, int, int)
{
    ++m_busInitCalls;
}

void StreamSource::R2L_InitSound(std::string, int, BindingContext*, int)
{
    ++m_initSoundCalls;
}

int StreamSource::R2L_GetOffset(int connector)
{
    // The map is keyed by output index, so the connector number is converted before the lookup.
    const auto found = m_offsets.find(ConnectorIndex(connector));
    return found == m_offsets.end() ? 0 : found->second;
}

int StreamSource::R2L_BusGetOffset(std::string bus, int)
{
    const auto found = m_busOffsets.find(bus);
    return found == m_busOffsets.end() ? 0 : found->second;
}

void StreamSource::R2L_BusGetNames(int, CStringArray* names, int)
{
    for (const std::string& name : m_busNames)
        names->Add(name);
}

} // namespace korvane::test
