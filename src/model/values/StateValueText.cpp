/*
 * Converts a 32-bit value to decimal text and back, taking back only a text that is a number from
 * its first character to its last.
 */
#include "model/values/StateValueText.h"

#include <charconv>

namespace korvane {

std::string StateValueText(std::uint32_t value)
{
    return std::to_string(value);
}

std::optional<std::uint32_t> ParseStateValue(const std::string& text)
{
    std::uint32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // 4294967296 sets the error as out of range, "-1" and " 1" match no digits, and "12x" stops
    // before the end.
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

} // namespace korvane
