#pragma once
// A picture in memory that keeps its pixel format. Cairo stores premultiplied pixels only, so a straight-ARGB
// bitmap keeps its own straight pixels beside Cairo's: SetPixel followed by GetPixel gives back exactly the value
// set, whatever its alpha, and drawing into the bitmap changes only the pixels it touches.
// A bitmap that could not be made (a size of 0, or too large) is invalid: it has no pixels, reports its failure
// through GetLastStatus and draws and encodes nothing.
#include "platform/graphics/GraphicsTypes.h"
#include "platform/graphics/ImageCodec.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace korvane::graphics {

// Shared between a bitmap and the graphics objects drawing into it: set when Cairo's pixels changed.
struct BitmapDrawnFlag {
    bool drawn = false;
};

class Bitmap : public StatusHolder {
public:
    // A transparent picture (every pixel 0).
    Bitmap(int width, int height, PixelFormat format = PixelFormat::Format32bppARGB);
    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    // Decodes a picture file (PNG, BMP, JPEG, GIF, TIFF) into a straight-ARGB bitmap; null when the file is missing
    // (FileNotFound) or cannot be decoded (UnknownImageFormat). Windows-style paths are accepted.
    static std::unique_ptr<Bitmap> FromFile(const std::string& path, Status* status = nullptr);
    static std::unique_ptr<Bitmap> FromBytes(std::span<const std::uint8_t> bytes, Status* status = nullptr);

    bool IsValid() const { return m_surface != nullptr; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    PixelFormat GetPixelFormat() const { return m_format; }

    // Straight ARGB whatever the pixel format; InvalidParameter outside the picture.
    Status GetPixel(int x, int y, ARGB* colour) const;
    Status SetPixel(int x, int y, ARGB colour);
    // Every pixel as straight ARGB, row by row.
    std::vector<ARGB> GetPixels() const;

    // A copy of the rectangle in the given pixel format; null (InvalidParameter) when the rectangle is empty or
    // not inside the picture.
    std::unique_ptr<Bitmap> Clone(int x, int y, int width, int height, PixelFormat format) const;

    Status Save(std::vector<std::uint8_t>& bytes, ImageFormat format) const;
    Status Save(const std::string& path, ImageFormat format) const;

    std::string Describe() const;

    // For the graphics layer: Cairo's premultiplied pixels (null for an invalid bitmap), and the flag that a
    // graphics drawing into them sets.
    cairo_surface_t* GetSurface() const { return m_surface; }
    const std::shared_ptr<BitmapDrawnFlag>& GetDrawnFlag() const { return m_drawn; }

private:
    static std::unique_ptr<Bitmap> FromDecoded(const DecodedImage& image);
    std::uint32_t* SurfaceRow(int y) const;
    // Takes pixels that a graphics drew into Cairo's copy over into the straight pixels.
    void TakeDrawnPixels() const;
    void SetStraightPixels(std::vector<ARGB> pixels);

    int m_width = 0;
    int m_height = 0;
    PixelFormat m_format;
    cairo_surface_t* m_surface = nullptr;
    mutable std::vector<ARGB> m_straight; // Format32bppARGB only
    std::shared_ptr<BitmapDrawnFlag> m_drawn = std::make_shared<BitmapDrawnFlag>();
};

} // namespace korvane::graphics
