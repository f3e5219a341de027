#include "drawing/ImageEncoder.h"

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

} // namespace korvane
