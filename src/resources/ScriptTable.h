#pragma once
// Built-in resource scripts kept as a table of numbers and texts.
#include <span>
#include <utility>

namespace korvane {

using ScriptEntry = std::pair<int, const char*>;

// The text of the entry with the number, or null.
const char* FindScript(std::span<const ScriptEntry> table, int id);

} // namespace korvane
