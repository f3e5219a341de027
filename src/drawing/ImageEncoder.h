#pragma once
// The lookup of a picture encoder by MIME type ("image/png", "image/bmp", "image/jpeg", "image/gif",
// "image/tiff").
#include "platform/graphics/ImageCodec.h"

#include <string>

namespace korvane {

// The index of the encoder whose MIME type equals the text (case matters), with its id written to clsid;
// -1 when there is none, and clsid is then left as it was.
int FindImageEncoder(const std::string& mimeType, graphics::ImageFormat* clsid);

// The encoder of the components that store or save pictures by an encoder name: "bmp", "jpeg", "gif", "tiff" and
// "png" are compared exactly (case matters); any other text, the empty one included, is taken as "png".
graphics::ImageFormat ImageEncoderForName(const std::string& name);

} // namespace korvane
