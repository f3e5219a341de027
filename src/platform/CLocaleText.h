#pragma once
// The C library's number-to-text and text-to-number conversions (printf formats, atof, atoi), always in the
// "C" locale whatever the process locale is.
#include <string>

namespace korvane {

// printf-style formatting in the "C" locale.
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

// atof and atoi in the "C" locale: leading white space skipped, the longest valid prefix converted, 0 when the
// text starts with no number. AtoiC clamps values beyond the int range.
double AtofC(const std::string& text);
int AtoiC(const std::string& text);

} // namespace korvane
