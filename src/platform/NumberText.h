#pragma once
// Numbers as text, always in the "C" locale whatever the process locale is.
#include <string>
#include <string_view>

namespace korvane {

// The text printf's "%f" gives in the "C" locale (fixed notation, decimals after the point).
std::string FormatFixed(double value, int decimals = 6);

// The value of a decimal real ("1.5", "-.5", "5.", "2e-3"; a leading "+" is allowed), rounded as the C library's
// decimal conversion rounds; 0 when the text is not a number.
double ParseReal(std::string_view text);

} // namespace korvane
