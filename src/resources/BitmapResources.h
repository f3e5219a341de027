#pragma once
// The program's bitmap resources, as the bytes of BMP files.
#include <cstdint>
#include <span>

namespace korvane {

// The number of the tile that frames modules left out of exported files.
constexpr int kExcludedModuleBitmap = 132;
// The connection type chooser's cell faces, 22 x 21: normal (grey) and selected (blue).
constexpr int kChooserFaceBitmap = 140;
constexpr int kChooserSelectedFaceBitmap = 141;
// The navigation strip's scroll arrows, 10 x 11, blue on magenta: pointing right and pointing left.
constexpr int kStripRightArrowBitmap = 153;
constexpr int kStripLeftArrowBitmap = 154;

// The bytes of the built-in bitmap with the number; empty when there is none.
std::span<const std::uint8_t> BuiltInBitmapBytes(int number);

} // namespace korvane
