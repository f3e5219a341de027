#pragma once
// The channel connectors of the ASIO components: ASIO Out has one input per output channel of the open driver, ASIO
// In one output per input channel. Synchronising with n driver channels restores parked connectors (up to the last
// spare that still has links, then until there are n), parks unlinked surplus connectors from the end at the front
// of the spare pool, stopping at a linked one, gives connectors 0 .. n-1 kind Mono and the rest kind Template, and
// names them after the driver's channels or "*not applicable". Linked connectors thus survive a driver with fewer
// channels, and a return to a larger one brings the spares back in their old order.
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "platform/Array.h"
#include "registry/ConnectionKind.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvane {

template <typename Connector>
using SparePool = std::vector<std::unique_ptr<Connector>>;

// The text of connectors beyond the driver's channels.
inline const char* NotApplicableName()
{
    return "*not applicable";
}

// Appends a connector as the next index, from the pool's front when it has one, else made anew; answers it.
template <typename Connector>
Connector& AppendChannelConnector(CArray<std::unique_ptr<Connector>>& connectors, SparePool<Connector>& pool,
                                  const std::function<std::unique_ptr<Connector>(int index)>& make)
{
    const int index = connectors.GetSize();
    std::unique_ptr<Connector> connector;
    if (!pool.empty()) {
        connector = std::move(pool.front());
        pool.erase(pool.begin());
    } else {
        connector = make(index);
    }
    connector->SetType(kKindMono);
    connector->m_index = static_cast<std::uint8_t>(index);
    Connector& added = *connector;
    connectors.Add(std::move(connector));
    return added;
}

template <typename Connector>
void SyncChannelConnectors(CArray<std::unique_ptr<Connector>>& connectors, SparePool<Connector>& pool, int n,
                           const std::function<std::unique_ptr<Connector>(int index)>& make,
                           const std::function<std::string(int channel)>& channelName)
{
    // Restore.
    int lastLinked = -1;
    for (int k = 0; k < static_cast<int>(pool.size()); ++k) {
        if (pool[static_cast<std::size_t>(k)]->GetLinkCount() > 0)
            lastLinked = k;
    }
    for (int k = 0; k <= lastLinked; ++k)
        AppendChannelConnector(connectors, pool, make);
    while (connectors.GetSize() < n)
        AppendChannelConnector(connectors, pool, make);
    // Park.
    while (connectors.GetSize() > n) {
        const int last = connectors.GetSize() - 1;
        if (connectors[last]->GetLinkCount() > 0)
            break;
        pool.insert(pool.begin(), std::move(connectors[last]));
        connectors.RemoveAt(last);
    }
    // Kinds and names.
    for (int i = 0; i < connectors.GetSize(); ++i) {
        connectors[i]->SetType(i < n ? kKindMono : kKindTemplate);
        connectors[i]->m_name = i < n ? channelName(i) : NotApplicableName();
    }
}

} // namespace korvane
