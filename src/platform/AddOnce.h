#pragma once
// AddOnce: appends an item to a list unless the list holds it already (registries of components, owners and
// listeners keep each member once).
#include <algorithm>

namespace korvane {

template <typename Container, typename T>
void AddOnce(Container& items, T* item)
{
    if (std::find(items.begin(), items.end(), item) == items.end())
        items.push_back(item);
}

} // namespace korvane
