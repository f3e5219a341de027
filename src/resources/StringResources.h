#pragma once
// The program's string table: the schematic window's idle message and the prompts of the editor's commands, each
// a prompt for the status bar, then "\n" and a short name.
#include <cstdint>
#include <string>

namespace korvane {

// The idle message of the status bar.
constexpr std::uint32_t kIdleMessageString = 57345;

// The string with the id, or null when the table has none.
const char* FindResourceString(std::uint32_t id);

} // namespace korvane
