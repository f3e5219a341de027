/*
 * Throws std::logic_error with the table name, the quoted row, a colon and the reason.
 */
#include "assembler/TableRowError.h"

#include <stdexcept>
#include <string>

namespace korvane {

void BadRow(std::string_view table, std::string_view row, std::string_view why)
{
    throw std::logic_error(std::string(table) + " \"" + std::string(row) + "\": " + std::string(why));
}

} // namespace korvane
