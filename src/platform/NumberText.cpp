/*
 * Converts between doubles and text through to_chars and from_chars, which ignore the locale.
 */
#include "platform/NumberText.h"

#include <charconv>
#include <cmath>

namespace korvane {

std::string FormatFixed(double value, int decimals)
{
    // The largest double has 309 digits before the point, so with sign and point 89 decimals still
    // fit.
    char buffer[400];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

double ParseReal(std::string_view text)
{
    // from_chars does not accept a leading plus.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0.0;
    const std::from_chars_result result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars leaves value unchanged here, so it is set by hand: "1e-400" gives 0 and "-1e400"
    // gives minus infinity.
    if (result.ec == std::errc::result_out_of_range) {
        // Out of double range: strtod gives infinity or zero; so do we.
        const bool tiny = text.find_first_of("eE") != std::string_view::npos &&
                          text.find('-', text.find_first_of("eE")) != std::string_view::npos;
        const bool negative = !text.empty() && text.front() == '-';
        value = std::copysign(tiny ? 0.0 : HUGE_VAL, negative ? -1.0 : 1.0);
    }
    return value;
}

} // namespace korvane
