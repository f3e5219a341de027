/*
 * Decodes a picture from resource bytes; the built-in bytes are consulted only when nothing is
 * registered, so an empty registered resource yields null.
 */
#include "drawing/BitmapResource.h"

#include "platform/Resources.h"
#include "resources/BitmapResources.h"

namespace korvane {

std::unique_ptr<graphics::Bitmap> LoadBitmapResource(int number)
{
    const auto registered = FindResource("BITMAP", number);
    const std::span<const std::uint8_t> bytes = registered ? *registered : BuiltInBitmapBytes(number);
    if (bytes.empty())
        return nullptr;
    return graphics::Bitmap::FromBytes(bytes);
}

} // namespace korvane
