#pragma once
// The program's bitmap object: a picture with its size, the file it came from and the use count that the bitmap
// store keeps for it. Pictures loaded from files are kept as 32-bit premultiplied ARGB.
#include "platform/graphics/Bitmap.h"

#include <cstdint>
#include <memory>
#include <string>

namespace korvane {

class CKVBitmap {
public:
    // Keeps the path and loads the picture from it (LoadBitmap).
    explicit CKVBitmap(const std::string& path);
    // Takes ownership of the picture; the path stays empty.
    explicit CKVBitmap(std::unique_ptr<graphics::Bitmap> bitmap);

    // (Re)loads the picture from m_path. A path that names no file changes nothing; a file that cannot be decoded
    // leaves no picture and a size of 0 by 0.
    void LoadBitmap();
    // True when both objects have a picture and the two pictures are equal (BitmapImagesEqual).
    bool IsSameImage(const CKVBitmap* other) const;

    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::string m_path;
    std::unique_ptr<graphics::Bitmap> m_pBitmap;
    std::int32_t m_useCount = 0;
};

// Pictures are equal when they have the same width and height and the same pixels as seen over a white
// background (fully transparent pixels count as white, whatever colour they carry).
bool BitmapImagesEqual(const graphics::Bitmap& a, const graphics::Bitmap& b);

// Byte comparison of two pictures, either of which may be absent: 1 equal (both absent included), 0 different
// (one absent, or sizes differ), -1 when a picture cannot be read.
int CompareDIBImages(const graphics::Bitmap* a, const graphics::Bitmap* b);

} // namespace korvane
