/*
 * Stores pictures in an archive as length-prefixed encoded bytes, reads them back, and makes
 * converted copies through the same bitmap calls.
 */
#include "drawing/PictureRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

using graphics::Bitmap;

void WritePictureRecord(CArchive& ar, const Bitmap* picture, graphics::ImageFormat format)
{
    std::vector<std::uint8_t> bytes;
    // Clearing drops whatever a failed encoder left behind, so the record is a plain length 0.
    if (picture && picture->Save(bytes, format) != graphics::Status::Ok)
        bytes.clear();
    ar << static_cast<std::int32_t>(bytes.size());
    if (!bytes.empty())
        ar.Write(bytes.data(), bytes.size());
}

std::unique_ptr<Bitmap> ReadPictureRecord(CArchive& ar, const char* what)
{
    const std::int32_t length = ar.ReadInt();
    // The sign is tested before the cast, so the unsigned comparison sees a true length.
    if (length < 0 || static_cast<std::uint64_t>(length) > ar.Remaining())
        CArchive::ThrowFormatError(std::string(what) + ": impossible picture length " + std::to_string(length));
    if (length == 0)
        return nullptr;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    ar.Read(bytes.data(), bytes.size());
    // The archive already stands behind the record here, so a picture that cannot be decoded does
    // not shift the fields that follow.
    return Bitmap::FromBytes(bytes);
}

std::unique_ptr<Bitmap> PremultipliedCopy(const Bitmap& picture)
{
    return picture.Clone(0, 0, picture.GetWidth(), picture.GetHeight(), graphics::PixelFormat::Format32bppPARGB);
}

std::unique_ptr<Bitmap> ReencodedCopy(const Bitmap& picture, graphics::ImageFormat format)
{
    std::vector<std::uint8_t> bytes;
    // Passing through real encoded bytes gives the copy the losses of the format, such as those of
    // JPEG.
    if (picture.Save(bytes, format) != graphics::Status::Ok)
        return nullptr;
    return Bitmap::FromBytes(bytes);
}

} // namespace korvane
