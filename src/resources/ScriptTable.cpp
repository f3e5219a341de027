/*
 * Searches a table from the front, so entries need no order and the first of two equal numbers
 * wins.
 */
#include "resources/ScriptTable.h"

namespace korvane {

const char* FindScript(std::span<const ScriptEntry> table, int id)
{
    for (const auto& [number, text] : table)
        if (number == id)
            return text;
    return nullptr;
}

} // namespace korvane
