#include "engine/CSynth.h"

#include "model/CInstModule.h"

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
    ClearWirelessLinks();
    m_pCurrentModule = nullptr;
    m_pRootModule.reset();
}

void CSynth::CreateRootModule()
{
    m_pRootModule = std::make_unique<CInstModule>(this, nullptr, nullptr, 10, 10);
    m_pCurrentModule = m_pRootModule.get();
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

} // namespace korvane
