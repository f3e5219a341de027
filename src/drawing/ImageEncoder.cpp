/*
 * Searches the graphics layer's encoder list for a MIME type, and maps short picture names onto
 * that search with png as the fallback.
 */
#include "drawing/ImageEncoder.h"

#include <algorithm>
#include <array>

namespace korvane {

int FindImageEncoder(const std::string& mimeType, graphics::ImageFormat* clsid)
{
    const auto& encoders = graphics::GetImageEncoders();
    for (std::size_t i = 0; i < encoders.size(); ++i) {
        if (encoders[i].mimeType == mimeType) {
            if (clsid)
                *clsid = encoders[i].format;
            return static_cast<int>(i);
        }
    }
    return -1;
}

graphics::ImageFormat ImageEncoderForName(const std::string& name)
{
    static const std::array<std::string, 5> kNames{"bmp", "jpeg", "gif", "tiff", "png"};
    const bool known = std::find(kNames.begin(), kNames.end(), name) != kNames.end();
    // Preset because the search leaves the format alone when no encoder matches. The name "gif"
    // looks up "image/gif", while "GIF" looks up "image/png".
    graphics::ImageFormat format = graphics::ImageFormat::Png;
    FindImageEncoder("image/" + (known ? name : std::string("png")), &format);
    return format;
}

} // namespace korvane
