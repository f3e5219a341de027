#include "engine/CSynth.h"

#include "engine/EngineLock.h"
#include "model/CInstModule.h"
#include "model/SchematicContainer.h"
#include "model/SchematicStatistics.h"

#include <algorithm>

namespace korvane {

namespace {
constexpr std::int16_t kFileVersion = 86;
} // namespace

std::int16_t GetFileVersion()
{
    return kFileVersion;
}

CSynth::CSynth() : m_fileVersion(kFileVersion)
{
    CreateRootModule();
}

CSynth::~CSynth()
{
    m_valueWriteHold = true;
    m_pCurrentModule = nullptr;
    m_pRootModule.reset();
}

void CSynth::CreateRootModule()
{
    m_pRootModule = std::make_unique<CInstModule>(this, nullptr, nullptr, 10, 10);
    m_pCurrentModule = m_pRootModule.get();
}

SchematicStatistics& CSynth::CountItems(SchematicStatistics& record)
{
    record = SchematicStatistics{};
    m_pRootModule->GetContainer()->CountStatistics(record);
    return record;
}

bool CSynth::AddWirelessSource(CInstCustom* component)
{
    if (!component)
        return false;
    m_wirelessSources.push_back(component);
    return true;
}

bool CSynth::RemoveWirelessSource(CInstCustom* component)
{
    if (!component)
        return false;
    m_wirelessSources.remove(component);
    return true;
}

void CSynth::AddSoundProcess(CSoundProcess* process)
{
    CEngineLock lock;
    m_liveProcesses.push_back(process);
}

void CSynth::RemoveSoundProcess(CSoundProcess* process)
{
    CEngineLock lock;
    std::erase(m_liveProcesses, process);
}

} // namespace korvane
