#pragma once
// The installed drivers of the ASIO role, in list order: a name and a way to create the driver. The process list
// holds the JACK driver; tests install lists of their own for a scope.
#include "platform/audio/AsioDriver.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvane::audio {

struct AsioDriverEntry {
    std::string name;
    // Null when the driver cannot be created.
    std::function<std::unique_ptr<AsioDriver>()> create;
};

// The list the ASIO host reads.
std::vector<AsioDriverEntry>& InstalledAsioDrivers();

// Replaces the installed list for its lifetime.
class ScopedAsioDriverList {
public:
    explicit ScopedAsioDriverList(std::vector<AsioDriverEntry> drivers);
    ~ScopedAsioDriverList();
    ScopedAsioDriverList(const ScopedAsioDriverList&) = delete;
    ScopedAsioDriverList& operator=(const ScopedAsioDriverList&) = delete;

private:
    std::vector<AsioDriverEntry> m_previous;
};

} // namespace korvane::audio
