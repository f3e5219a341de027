#pragma once
// BadRow: a malformed row of one of the assembler's built-in encoding tables. That is a fault in the program
// itself, never in what a user wrote, so it throws a logic error naming the table, the row and what is wrong.
#include <string_view>

namespace korvane {

[[noreturn]] void BadRow(std::string_view table, std::string_view row, std::string_view why);

} // namespace korvane
