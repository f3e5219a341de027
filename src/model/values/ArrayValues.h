#pragma once
// Array values: a pull of an array kind answers a pointer to a growable sequence owned by the source
// component, never a copy; the pointer stays valid until the source changes that sequence. Null means there is
// no array.
#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

namespace graphics {
class Bitmap;
}
class MemBuffer;

using FloatArrayValue = std::vector<float>;
using IntArrayValue = std::vector<std::int32_t>;
using StringArrayValue = std::vector<std::string>;
using BitmapArrayValue = std::vector<graphics::Bitmap*>;
using MemArrayValue = std::vector<MemBuffer*>;

} // namespace korvane
