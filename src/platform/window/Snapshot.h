#pragma once
// A window's pixels as an opaque bitmap, from a reader of 0x00RRGGBB pixels.
#include "platform/graphics/Bitmap.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace korvane {

std::unique_ptr<graphics::Bitmap> OpaqueSnapshot(int width, int height,
                                                 const std::function<std::uint32_t(int x, int y)>& pixel);

} // namespace korvane
