#pragma once
// The program's bitmap resources, as the bytes of BMP files.
#include <cstdint>
#include <span>

namespace korvane {

// The number of the tile that frames modules left out of exported files.
constexpr int kExcludedModuleBitmap = 132;

// The bytes of the built-in bitmap with the number; empty when there is none.
std::span<const std::uint8_t> BuiltInBitmapBytes(int number);

} // namespace korvane
