/*
 * Copies pixels from the reader into a new bitmap, forcing full alpha.
 */
#include "platform/window/Snapshot.h"

namespace korvane {

std::unique_ptr<graphics::Bitmap> OpaqueSnapshot(int width, int height,
                                                 const std::function<std::uint32_t(int x, int y)>& pixel)
{
    // A size below 1 is raised to 1, but the loops then read no pixels.
    auto bitmap = std::make_unique<graphics::Bitmap>(std::max(width, 1), std::max(height, 1));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap->SetPixel(x, y, 0xFF000000u | (pixel(x, y) & 0xFFFFFFu));
    return bitmap;
}

} // namespace korvane
