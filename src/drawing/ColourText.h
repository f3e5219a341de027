#pragma once
// The colour text grammar of texts that stand for colours: "(A:R:G:B)" with decimal fields limited to 0..255, or
// one of the names BLACK, WHITE, RED, GREEN, BLUE, YELLOW, GREY and their half-transparent forms with a leading T
// (TRED is 0x80FF0000), compared in upper case. Anything else is opaque white.
#include "platform/graphics/GraphicsTypes.h"

#include <string>

namespace korvane {

graphics::ARGB ParseColourString(const std::string& text);

} // namespace korvane
