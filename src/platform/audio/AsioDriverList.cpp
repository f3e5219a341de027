/*
 * Keeps one process-wide driver list, built on the first call, which a scope object can swap out
 * and put back. Nested scopes must end in reverse order, or an older list returns too early.
 */
#include "platform/audio/AsioDriverList.h"

#include "platform/audio/JackAsioDriver.h"

namespace korvane::audio {

std::vector<AsioDriverEntry>& InstalledAsioDrivers()
{
    static std::vector<AsioDriverEntry> drivers{
        {"JACK", [] { return std::unique_ptr<AsioDriver>(std::make_unique<JackAsioDriver>()); }},
    };
    return drivers;
}

ScopedAsioDriverList::ScopedAsioDriverList(std::vector<AsioDriverEntry> drivers)
    : m_previous(std::move(InstalledAsioDrivers()))
{
    InstalledAsioDrivers() = std::move(drivers);
}

ScopedAsioDriverList::~ScopedAsioDriverList()
{
    InstalledAsioDrivers() = std::move(m_previous);
}

} // namespace korvane::audio
