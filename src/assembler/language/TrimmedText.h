#pragma once
// Names matched by the in-program languages may carry skipped blanks at their ends; they are compared and written
// without them.
#include <string>

namespace korvane {

// The text without the white space at both ends.
inline std::string TrimmedText(const std::string& text)
{
    const char* const blanks = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace korvane
