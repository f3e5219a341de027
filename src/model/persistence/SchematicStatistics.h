#pragma once
// The item counts of a module tree: what the progress counter measures a load or save in, and what the editor
// shows as a module's statistics. The caller zeroes the record before the first count.
#include <array>
#include <cstdint>

namespace korvane {

struct SchematicStatistics {
    enum Counter {
        kLinks,              // links outside attached modules
        kModules,            // modules outside attached modules
        kPrimitives,         // components that are not modules, outside attached modules
        kDeepestLevel,       // deepest module nesting level reached
        kLevel,              // current module nesting level (working counter)
        kWirelessLinks,      // filled by the engine root's item count
        kAttachedLinks,      // links inside attached modules
        kAttachedModules,    // modules inside attached modules
        kAttachedPrimitives, // primitives inside attached modules
        kAttachedLevel,      // attached-module nesting level (working counter)
        kSyncedModules,      // modules that have synced copies
        kCounterCount
    };

    std::int32_t& operator[](Counter counter) { return m_counters[counter]; }
    std::int32_t operator[](Counter counter) const { return m_counters[counter]; }

    std::array<std::int32_t, kCounterCount> m_counters{};
};

} // namespace korvane
