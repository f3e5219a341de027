#pragma once
// A user's printf-style format applied to one number. The format is parsed, never handed to the C library as it
// stands: it may hold text, any number of "%%", and at most one conversion with flags (-+ #0), a width and a
// precision (each at most four digits), no '*' and no length modifier, whose type matches the number (d i u o x X
// c for an integer; f F e E g G a A for a double). A format without a conversion gives its text; any other format
// gives the empty text. Numbers are written in the "C" locale.
#include <string>

namespace korvane {

std::string FormatIntegerText(const std::string& format, int value);
std::string FormatDoubleText(const std::string& format, double value);

} // namespace korvane
