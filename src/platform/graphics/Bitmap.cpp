/*
 * Makes pictures from a size, a file or encoded bytes, and reads, changes, copies and encodes
 * their pixels. Loading ends in SetStraightPixels, which fills Cairo's premultiplied surface and,
 * for Format32bppARGB, m_straight beside it. Drawing from outside reaches the surface alone and
 * raises the flag shared through m_drawn, so TakeDrawnPixels has to run before m_straight is read.
 * Both forms of Save encode what GetPixels answers, which is straight ARGB in either format.
 */
#include "platform/graphics/Bitmap.h"

#include "platform/DiskFile.h"
#include "platform/NativePath.h"
#include "platform/graphics/CairoGlue.h"
#include "platform/graphics/PixelOps.h"

#include <cairo.h>

#include <filesystem>

namespace korvane::graphics {

Bitmap::Bitmap(int width, int height, PixelFormat format) : m_format(format)
{
    // The product is taken in 64 bits: 65536 x 65536 is 2^32, which an int cannot hold.
    if (width <= 0 || height <= 0 || static_cast<std::int64_t>(width) * height > kMaxImagePixels) {
        SetStatus(Status::InvalidParameter);
        return;
    }
    m_surface = CreateImageSurface(width, height);
    if (!m_surface) {
        SetStatus(Status::OutOfMemory);
        return;
    }
    // The size is recorded only once the surface exists, so an invalid bitmap reports 0 x 0.
    m_width = width;
    m_height = height;
    if (format == PixelFormat::Format32bppARGB)
        m_straight.assign(static_cast<std::size_t>(width) * height, 0);
}

Bitmap::~Bitmap()
{
    if (m_surface)
        cairo_surface_destroy(m_surface);
}

std::unique_ptr<Bitmap> Bitmap::FromDecoded(const DecodedImage& image)
{
    auto bitmap = std::make_unique<Bitmap>(image.width, image.height, PixelFormat::Format32bppARGB);
    if (!bitmap->IsValid())
        return nullptr;
    bitmap->SetStraightPixels(image.pixels);
    return bitmap;
}

std::unique_ptr<Bitmap> Bitmap::FromFile(const std::string& path, Status* status)
{
    std::string native = ToNativePath(path);
    std::error_code error;
    // With the error code this answers false instead of throwing, so a directory or an unreachable
    // path also ends as FileNotFound.
    if (!std::filesystem::is_regular_file(native, error)) {
        if (status)
            *status = Status::FileNotFound;
        return nullptr;
    }
    std::vector<std::uint8_t> bytes;
    try {
        bytes = CDiskFile::ReadAll(native);
    } catch (const CFileException&) {
        if (status)
            *status = Status::FileNotFound;
        return nullptr;
    }
    return FromBytes(bytes, status);
}

// A picture that decodes but for which no bitmap can be made, for example one over
// kMaxImagePixels, is reported as UnknownImageFormat too.
std::unique_ptr<Bitmap> Bitmap::FromBytes(std::span<const std::uint8_t> bytes, Status* status)
{
    std::optional<DecodedImage> image = DecodeImage(bytes);
    std::unique_ptr<Bitmap> bitmap = image ? FromDecoded(*image) : nullptr;
    if (status)
        *status = bitmap ? Status::Ok : Status::UnknownImageFormat;
    return bitmap;
}

// Cairo's stride counts bytes and may include padding, so the row is found on the byte pointer
// before the cast. The surface must exist and y be in range; callers check both.
std::uint32_t* Bitmap::SurfaceRow(int y) const
{
    unsigned char* data = cairo_image_surface_get_data(m_surface);
    return reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(m_surface));
}

void Bitmap::TakeDrawnPixels() const
{
    if (!m_surface || !m_drawn->drawn)
        return;
    cairo_surface_flush(m_surface);
    // Premultiplying loses colour at low alpha: 0x00FF0000 is stored as 0, from which its red
    // cannot be had back. So a straight value is replaced only where the surface no longer matches
    // it, and untouched pixels stay exact.
    if (m_format == PixelFormat::Format32bppARGB) {
        for (int y = 0; y < m_height; ++y) {
            const std::uint32_t* row = SurfaceRow(y);
            ARGB* straight = m_straight.data() + static_cast<std::size_t>(y) * m_width;
            for (int x = 0; x < m_width; ++x)
                if (row[x] != Premultiply(straight[x]))
                    straight[x] = Unpremultiply(row[x]);
        }
    }
    m_drawn->drawn = false;
}

// Needs a valid surface and m_width * m_height values, row by row without padding. Writing Cairo's
// memory directly calls for a flush before and a dirty mark after. Both copies agree at the end,
// so the flag is cleared.
void Bitmap::SetStraightPixels(std::vector<ARGB> pixels)
{
    cairo_surface_flush(m_surface);
    for (int y = 0; y < m_height; ++y) {
        std::uint32_t* row = SurfaceRow(y);
        for (int x = 0; x < m_width; ++x)
            row[x] = Premultiply(pixels[static_cast<std::size_t>(y) * m_width + x]);
    }
    cairo_surface_mark_dirty(m_surface);
    if (m_format == PixelFormat::Format32bppARGB)
        m_straight = std::move(pixels);
    m_drawn->drawn = false;
}

Status Bitmap::GetPixel(int x, int y, ARGB* colour) const
{
    if (!m_surface || !colour || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return SetStatus(Status::InvalidParameter);
    TakeDrawnPixels();
    if (m_format == PixelFormat::Format32bppARGB) {
        *colour = m_straight[static_cast<std::size_t>(y) * m_width + x];
    } else {
        cairo_surface_flush(m_surface);
        *colour = Unpremultiply(SurfaceRow(y)[x]);
    }
    return Status::Ok;
}

Status Bitmap::SetPixel(int x, int y, ARGB colour)
{
    if (!m_surface || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return SetStatus(Status::InvalidParameter);
    TakeDrawnPixels();
    cairo_surface_flush(m_surface);
    SurfaceRow(y)[x] = Premultiply(colour);
    cairo_surface_mark_dirty_rectangle(m_surface, x, y, 1, 1);
    // Surface and straight value now match, so a later TakeDrawnPixels leaves this exact colour
    // alone unless something draws over it.
    if (m_format == PixelFormat::Format32bppARGB)
        m_straight[static_cast<std::size_t>(y) * m_width + x] = colour;
    return Status::Ok;
}

std::vector<ARGB> Bitmap::GetPixels() const
{
    if (!m_surface)
        return {};
    TakeDrawnPixels();
    if (m_format == PixelFormat::Format32bppARGB)
        return m_straight;
    cairo_surface_flush(m_surface);
    std::vector<ARGB> pixels(static_cast<std::size_t>(m_width) * m_height);
    for (int y = 0; y < m_height; ++y) {
        const std::uint32_t* row = SurfaceRow(y);
        for (int x = 0; x < m_width; ++x)
            pixels[static_cast<std::size_t>(y) * m_width + x] = Unpremultiply(row[x]);
    }
    return pixels;
}

std::unique_ptr<Bitmap> Bitmap::Clone(int x, int y, int width, int height, PixelFormat format) const
{
    // Subtracting avoids overflow in x + width. In a picture 100 wide, a width of 30 allows x up
    // to 70; a width of 101 gives -1, which no accepted x passes.
    if (!m_surface || width <= 0 || height <= 0 || x < 0 || y < 0 || x > m_width - width || y > m_height - height) {
        SetStatus(Status::InvalidParameter);
        return nullptr;
    }
    auto copy = std::make_unique<Bitmap>(width, height, format);
    if (!copy->IsValid()) {
        // The rectangle fits inside a valid picture, so the size limit cannot be the cause here.
        // The status goes on the source, as there is no copy to carry it.
        SetStatus(Status::OutOfMemory);
        return nullptr;
    }
    TakeDrawnPixels();
    cairo_surface_flush(m_surface);
    if (format == PixelFormat::Format32bppARGB) {
        std::vector<ARGB> all = GetPixels();
        std::vector<ARGB> part(static_cast<std::size_t>(width) * height);
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col)
                part[static_cast<std::size_t>(row) * width + col] = all[static_cast<std::size_t>(y + row) * m_width + x + col];
        copy->SetStraightPixels(std::move(part));
    } else {
        // Premultiplied pixels are copied as they are, without a conversion that could round them.
        for (int row = 0; row < height; ++row) {
            const std::uint32_t* from = SurfaceRow(y + row) + x;
            std::copy(from, from + width, copy->SurfaceRow(row));
        }
        cairo_surface_mark_dirty(copy->m_surface);
    }
    return copy;
}

Status Bitmap::Save(std::vector<std::uint8_t>& bytes, ImageFormat format) const
{
    if (!m_surface)
        return SetStatus(Status::InvalidParameter);
    std::vector<ARGB> pixels = GetPixels();
    if (!EncodeImage(pixels, m_width, m_height, format, bytes))
        return SetStatus(Status::GenericError);
    return Status::Ok;
}

// The picture is encoded in memory first, so a failed encoding leaves a file already at the path
// untouched.
Status Bitmap::Save(const std::string& path, ImageFormat format) const
{
    std::vector<std::uint8_t> bytes;
    Status status = Save(bytes, format);
    if (status != Status::Ok)
        return status;
    try {
        CDiskFile::WriteAll(ToNativePath(path), bytes);
    } catch (const CFileException&) {
        return SetStatus(Status::GenericError);
    }
    return Status::Ok;
}

std::string Bitmap::Describe() const
{
    return "Bitmap(" + std::to_string(m_width) + "x" + std::to_string(m_height) +
           (m_format == PixelFormat::Format32bppPARGB ? ", PARGB)" : ")");
}

} // namespace korvane::graphics
