#pragma once
// Picture files: decoding of PNG, BMP, JPEG, GIF and TIFF (through gdk-pixbuf) and the encoders by MIME type
// (PNG, BMP, JPEG and TIFF through gdk-pixbuf, GIF through giflib). Pixels travel as straight 32-bit ARGB.
#include "platform/graphics/GraphicsTypes.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korvane::graphics {

enum class ImageFormat { Bmp, Jpeg, Gif, Tiff, Png };

struct ImageCodecInfo {
    ImageFormat format;
    std::string mimeType;
    std::string formatName;
};

// The encoders in their fixed order: image/bmp, image/jpeg, image/gif, image/tiff, image/png.
const std::vector<ImageCodecInfo>& GetImageEncoders();

// The largest picture the layer makes or decodes, in pixels (and at most 32767 on a side).
constexpr std::int64_t kMaxImagePixels = std::int64_t{1} << 26;

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<ARGB> pixels; // straight ARGB, row by row
};

// Decodes a picture file held in memory; the format is recognised from the bytes. Nothing for bytes that are no
// picture of a known format, or for a picture larger than the layer allows.
std::optional<DecodedImage> DecodeImage(std::span<const std::uint8_t> bytes);
// Encodes straight ARGB pixels; false when the encoder fails. BMP and JPEG keep no alpha; GIF keeps 255 colours
// and makes pixels below half opacity transparent.
bool EncodeImage(std::span<const ARGB> pixels, int width, int height, ImageFormat format,
                 std::vector<std::uint8_t>& out);

} // namespace korvane::graphics
