#pragma once
// The link order of a connector: the links in a list whose order each link also keeps as a byte position (its
// start position for an output, its end position for an input), so that files can store and restore it.
#include "model/links/CLink.h"
#include "platform/Array.h"

#include <algorithm>
#include <cstdint>

namespace korvane {

class ConnectionTypeRecord;

// Position = CLink::m_startPos for outputs, CLink::m_endPos for inputs.
template <std::uint8_t CLink::*Position>
struct LinkOrder {
    // Every link's position becomes its array position (as a byte).
    static void Renumber(CArray<CLink*>& links)
    {
        for (int i = 0; i < links.GetSize(); ++i)
            links[i]->*Position = static_cast<std::uint8_t>(i);
    }

    // Appends; then renumbers all, sorts by the saved positions, or numbers only the new link.
    static int Add(CArray<CLink*>& links, CLink* link, bool renumber, bool useSavedPositions)
    {
        const int index = links.Add(link);
        if (renumber)
            Renumber(links);
        else if (useSavedPositions)
            Sort(links);
        else
            link->*Position = static_cast<std::uint8_t>(index);
        return index;
    }

    // Orders by the positions: two links change places when the second's is lower; more are sorted (links of equal
    // positions keep their order).
    static void Sort(CArray<CLink*>& links)
    {
        const int count = links.GetSize();
        if (count == 2 && links[1]->*Position < links[0]->*Position)
            std::swap(links[0], links[1]);
        else if (count > 2)
            std::stable_sort(links.begin(), links.end(),
                      [](const CLink* a, const CLink* b) { return a->*Position < b->*Position; });
    }

    // Puts a link back at its saved position (appended beyond the end), then renumbers.
    static void Insert(CArray<CLink*>& links, CLink* link)
    {
        const int position = link->*Position;
        if (position > links.GetSize() - 1)
            links.Add(link);
        else if (links[position] != link)
            links.InsertAt(position, link);
        Renumber(links);
    }

    // Removes the first entry that is the link, then renumbers.
    static void Remove(CArray<CLink*>& links, CLink* link)
    {
        auto& items = links.Items();
        const auto found = std::find(items.begin(), items.end(), link);
        if (found != items.end())
            items.erase(found);
        Renumber(links);
    }
};

// The link colour of the record's glyph (A, R, G, B); false, leaving the values untouched, without a glyph.
bool GetGlyphLinkStyle(const ConnectionTypeRecord* record, int& alpha, int& red, int& green, int& blue);

// The connector's own name, else the record's default name.
std::string ConnectorBusName(const std::string& name, const ConnectionTypeRecord* record);

} // namespace korvane
