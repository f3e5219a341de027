#pragma once
// Connectors that a component grows and shrinks with its links (Selector inputs, Multiplexer outputs, bus
// channels) are never deleted while the component lives: an unlinked surplus connector is parked, in front of
// the ones parked before it, and comes back from the front when the component grows again. Undo can therefore
// reattach a link to the very connector object it left. Parked connectors are numbered again when they return.
#include "platform/Archive.h"
#include "platform/Array.h"

#include <cstdint>
#include <functional>
#include <string>
#include <memory>
#include <vector>

namespace korvane {

// A component numbers its connectors with one byte: 0 to 255.
constexpr int kMostConnectors = 256;

// A stored number of connectors to create besides the fixed ones: negative, or more than the one-byte index
// numbers, fails the load with the archive's error.
inline void CheckStoredConnectorCount(std::int64_t count, int fixed, const char* what)
{
    if (count < 0 || count + fixed > kMostConnectors)
        CArchive::ThrowFormatError(std::string(what) + ": impossible connector count " + std::to_string(count));
}

template <typename Connector>
using ParkedConnectors = std::vector<std::unique_ptr<Connector>>;

// Appends a connector as the next index: the first parked one, or a new one made for that index; answers it.
template <typename Connector>
Connector& UnparkOrCreate(CArray<std::unique_ptr<Connector>>& connectors, ParkedConnectors<Connector>& parked,
                          const std::function<std::unique_ptr<Connector>(int index)>& make)
{
    const int index = connectors.GetSize();
    std::unique_ptr<Connector> connector;
    if (!parked.empty()) {
        connector = std::move(parked.front());
        parked.erase(parked.begin());
    } else {
        connector = make(index);
    }
    connector->m_index = static_cast<std::uint8_t>(index);
    Connector& added = *connector;
    connectors.Add(std::move(connector));
    return added;
}

// Brings back the parked connectors from the front up to and including the last one that has links (a link can
// return to a parked connector through undo); answers how many came back.
template <typename Connector>
int RestoreLinkedParked(CArray<std::unique_ptr<Connector>>& connectors, ParkedConnectors<Connector>& parked)
{
    int lastLinked = -1;
    for (int k = 0; k < static_cast<int>(parked.size()); ++k) {
        if (parked[static_cast<std::size_t>(k)]->GetLinkCount() > 0)
            lastLinked = k;
    }
    for (int k = 0; k <= lastLinked; ++k)
        UnparkOrCreate<Connector>(connectors, parked, nullptr);
    return lastLinked + 1;
}

// Moves the last connector to the front of the parked ones.
template <typename Connector>
void ParkLast(CArray<std::unique_ptr<Connector>>& connectors, ParkedConnectors<Connector>& parked)
{
    const int last = connectors.GetSize() - 1;
    parked.insert(parked.begin(), std::move(connectors[last]));
    connectors.RemoveAt(last);
}

// True when the connector at the index exists and has links.
template <typename Connector>
bool IsLinkedAt(const CArray<std::unique_ptr<Connector>>& connectors, int index)
{
    return index >= 0 && index < connectors.GetSize() && connectors.GetAt(index)->GetLinkCount() > 0;
}

} // namespace korvane
