#pragma once
// Strings of the program's resources: a registered "STRING" resource of the number (its bytes are the text), else
// the program's built-in string.
#include <optional>
#include <string>

namespace korvane {

// The string with the number, or nothing when the program has none.
std::optional<std::string> LoadResourceString(int id);

} // namespace korvane
