#pragma once
// Pictures inside the stored records of components: an int32 length, then that many bytes of a picture file
// (length 0 for no picture). And the copies that components take of the pictures they are given.
#include "platform/Archive.h"
#include "platform/graphics/Bitmap.h"

#include <memory>

namespace korvane {

// Writes the picture encoded in the format; length 0 without a picture or when the encoder fails.
void WritePictureRecord(CArchive& ar, const graphics::Bitmap* picture, graphics::ImageFormat format);
// Reads a record and decodes its picture (in the pixel format the decoder gives): null for length 0 and for bytes
// that are no picture. A negative length, or one beyond the bytes left, fails the load with the archive's error
// before anything is allocated; what names the record in the message.
std::unique_ptr<graphics::Bitmap> ReadPictureRecord(CArchive& ar, const char* what);

// A copy of the whole picture in 32 bpp premultiplied ARGB; null for a picture that has no pixels.
std::unique_ptr<graphics::Bitmap> PremultipliedCopy(const graphics::Bitmap& picture);
// The picture encoded in the format and decoded again from the bytes; null when either step fails.
std::unique_ptr<graphics::Bitmap> ReencodedCopy(const graphics::Bitmap& picture, graphics::ImageFormat format);

} // namespace korvane
