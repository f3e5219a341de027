#pragma once
#include "platform/Array.h"

#include <string>

namespace korvane {

// Splits comma- or line-separated text: line breaks become separators, and the text left to split is trimmed of
// white space before each piece is taken (so white space in front of a separator stays with its piece).
// The separator is expected to be one character long.
void SplitText(std::string text, CStringArray& result, std::string separator);

} // namespace korvane
