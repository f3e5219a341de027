/*
 * Keeps one process-wide table of byte views under type and number, with each call holding the
 * table's mutex for its change or lookup.
 */
#include "platform/Resources.h"

#include <map>
#include <mutex>
#include <utility>

namespace korvane {

namespace {

struct ResourceTable {
    std::mutex mutex;
    std::map<std::pair<std::string, int>, std::span<const std::uint8_t>> blobs;
};

ResourceTable& Table()
{
    // Built on first use, so a registration made during another source's static initialisation
    // still finds it ready.
    static ResourceTable table;
    return table;
}

} // namespace

void RegisterResource(const std::string& type, int number, std::span<const std::uint8_t> bytes)
{
    ResourceTable& table = Table();
    std::lock_guard lock(table.mutex);
    table.blobs[{type, number}] = bytes;
}

void UnregisterResource(const std::string& type, int number)
{
    ResourceTable& table = Table();
    std::lock_guard lock(table.mutex);
    table.blobs.erase({type, number});
}

std::optional<std::span<const std::uint8_t>> FindResource(const std::string& type, int number)
{
    ResourceTable& table = Table();
    std::lock_guard lock(table.mutex);
    const auto found = table.blobs.find({type, number});
    if (found == table.blobs.end())
        return std::nullopt;
    // Copies the view, not the bytes, which the caller reads after the lock is gone.
    return found->second;
}

} // namespace korvane
