/*
 * Turns picture bytes into straight ARGB pixels and back, with gdk-pixbuf doing the work except
 * for writing GIF, which goes through giflib. Decoding feeds the bytes to a loader, and FromPixbuf
 * copies the result out while the loader still owns it. Encoding checks the dimensions against the
 * pixel count once, in EncodeImage, and the helpers below rely on that check when they index by
 * row and column. GIF needs a palette first, so IndexPixels reduces the colours before EncodeGif
 * writes the blocks in the order the format demands.
 */
#include "platform/graphics/ImageCodec.h"

#include "platform/graphics/PixelOps.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gif_lib.h>

#include <map>
#include <memory>

namespace korvane::graphics {

const std::vector<ImageCodecInfo>& GetImageEncoders()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference.
    static const std::vector<ImageCodecInfo> encoders = {
        {ImageFormat::Bmp, "image/bmp", "BMP"},    {ImageFormat::Jpeg, "image/jpeg", "JPEG"},
        {ImageFormat::Gif, "image/gif", "GIF"},    {ImageFormat::Tiff, "image/tiff", "TIFF"},
        {ImageFormat::Png, "image/png", "PNG"},
    };
    return encoders;
}

namespace {

bool SizeAllowed(std::int64_t width, std::int64_t height)
{
    // The side limits are tested before the product, which is therefore at most 32767 * 32767. An
    // 8192 x 8192 picture has exactly 2^26 pixels and passes; 8193 x 8192 does not.
    return width > 0 && height > 0 && width <= 32767 && height <= 32767 && width * height <= kMaxImagePixels;
}

// Lets unique_ptr give back a GObject reference on every return path.
struct GObjectUnref {
    void operator()(void* object) const { g_object_unref(object); }
};
template <typename T>
using GPtr = std::unique_ptr<T, GObjectUnref>;

// gdk-pixbuf hands TIFF pictures with alpha over premultiplied (libtiff's RGBA reader premultiplies).
bool IsTiff(std::span<const std::uint8_t> bytes)
{
    // The byte-order mark, then the number 42 in that byte order; the length test comes first so
    // that short input is not read past its end.
    return bytes.size() >= 4 && ((bytes[0] == 'I' && bytes[1] == 'I' && bytes[2] == 42 && bytes[3] == 0) ||
                                 (bytes[0] == 'M' && bytes[1] == 'M' && bytes[2] == 0 && bytes[3] == 42));
}

std::optional<DecodedImage> FromPixbuf(GdkPixbuf* pixbuf, bool premultiplied)
{
    int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
    int channels = gdk_pixbuf_get_n_channels(pixbuf);
    // The copy loop reads three colour bytes per pixel, so other sample sizes and narrower layouts
    // are refused here.
    if (!SizeAllowed(width, height) || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || channels < 3)
        return std::nullopt;
    bool alpha = gdk_pixbuf_get_has_alpha(pixbuf) && channels >= 4;
    int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guint8* data = gdk_pixbuf_read_pixels(pixbuf);
    DecodedImage image{width, height, std::vector<ARGB>(static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y) {
        // Rows are found through the stride because gdk-pixbuf may pad them beyond width *
        // channels bytes.
        const guint8* row = data + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            const guint8* p = row + x * channels;
            ARGB c = MakeARGB(alpha ? p[3] : 255, p[0], p[1], p[2]);
            // With premultiplied input, alpha 128 and red 64 become red (64 * 255 + 64) / 128 =
            // 128. Opaque pictures skip this, their alpha having been filled in as 255.
            image.pixels[static_cast<std::size_t>(y) * width + x] = premultiplied && alpha ? Unpremultiply(c) : c;
        }
    }
    return image;
}

// A pixbuf over a copy of the pixels: RGBA, or RGB when the format keeps no alpha.
GPtr<GdkPixbuf> ToPixbuf(std::span<const ARGB> pixels, int width, int height, bool withAlpha)
{
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, withAlpha, 8, width, height);
    if (!pixbuf)
        return nullptr;
    int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
    guint8* data = gdk_pixbuf_get_pixels(pixbuf);
    for (int y = 0; y < height; ++y) {
        guint8* row = data + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            ARGB c = pixels[static_cast<std::size_t>(y) * width + x];
            guint8* p = row + x * channels;
            p[0] = static_cast<guint8>(RedOf(c));
            p[1] = static_cast<guint8>(GreenOf(c));
            p[2] = static_cast<guint8>(BlueOf(c));
            // Without alpha the colour bytes stand as they are, with no blending: 0x00FF0000, a
            // fully transparent red, comes out as solid red.
            if (withAlpha)
                p[3] = static_cast<guint8>(AlphaOf(c));
        }
    }
    return GPtr<GdkPixbuf>(pixbuf);
}

bool EncodeWithPixbuf(std::span<const ARGB> pixels, int width, int height, const char* type, bool withAlpha,
                      std::vector<std::uint8_t>& out)
{
    GPtr<GdkPixbuf> pixbuf = ToPixbuf(pixels, width, height, withAlpha);
    gchar* buffer = nullptr;
    gsize size = 0;
    GError* error = nullptr;
    // A failed allocation in ToPixbuf short-circuits the save and leaves buffer null, which g_free
    // accepts. The final nullptr ends the list of save options.
    bool ok = pixbuf && gdk_pixbuf_save_to_buffer(pixbuf.get(), &buffer, &size, type, &error, nullptr);
    if (error)
        g_error_free(error);
    if (ok)
        out.assign(reinterpret_cast<const std::uint8_t*>(buffer), reinterpret_cast<const std::uint8_t*>(buffer) + size);
    g_free(buffer);
    return ok;
}

// Output callback for giflib: UserData is the vector passed to EGifOpen, and returning the full
// length reports that the bytes were all taken.
int GifWrite(GifFileType* file, const GifByteType* data, int length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(file->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// Palette indices for the pixels: the exact colours when there are few enough, else giflib's quantiser.
// Pixels below half opacity take the last index, which then stands for transparency.
bool IndexPixels(std::span<const ARGB> pixels, int width, int height, std::vector<GifByteType>& indices,
                 std::vector<GifColorType>& palette, int& transparent)
{
    std::size_t count = pixels.size();
    bool anyTransparent = false;
    std::map<ARGB, int> exact;
    // Collecting stops once 257 distinct colours are held, which is enough to prove that they
    // don't fit and keeps the map small for photographs. Alpha is masked off, so shades that
    // differ only in opacity share an entry.
    for (ARGB c : pixels) {
        if (AlphaOf(c) < 128)
            anyTransparent = true;
        else if (exact.size() <= 256)
            exact.emplace(c & 0xFFFFFF, 0);
    }
    // One of the 256 entries is set aside when a transparent index will be needed.
    const int room = anyTransparent ? 255 : 256;
    indices.assign(count, 0);
    if (static_cast<int>(exact.size()) <= room) {
        for (auto& [rgb, index] : exact) {
            index = static_cast<int>(palette.size());
            palette.push_back({static_cast<GifByteType>(RedOf(rgb)), static_cast<GifByteType>(GreenOf(rgb)),
                               static_cast<GifByteType>(BlueOf(rgb))});
        }
        // Pixels below half opacity keep index 0 for now; the last loop gives them their real
        // index.
        for (std::size_t i = 0; i < count; ++i)
            if (AlphaOf(pixels[i]) >= 128)
                indices[i] = static_cast<GifByteType>(exact[pixels[i] & 0xFFFFFF]);
    } else {
        std::vector<GifByteType> r(count), g(count), b(count);
        for (std::size_t i = 0; i < count; ++i)
            r[i] = static_cast<GifByteType>(RedOf(pixels[i])), g[i] = static_cast<GifByteType>(GreenOf(pixels[i])),
            b[i] = static_cast<GifByteType>(BlueOf(pixels[i]));
        // Goes in as the number of colours wanted and comes back as the number giflib produced, to
        // which the palette is then cut.
        int size = room;
        palette.resize(256);
        if (GifQuantizeBuffer(static_cast<unsigned>(width), static_cast<unsigned>(height), &size, r.data(), g.data(),
                              b.data(), indices.data(), palette.data()) != GIF_OK)
            return false;
        palette.resize(static_cast<std::size_t>(size));
    }
    transparent = -1;
    // Runs after either branch, because the transparent index is the palette size once the real
    // colours are settled. With 3 colours it is index 3.
    if (anyTransparent) {
        transparent = static_cast<int>(palette.size());
        palette.push_back({0, 0, 0});
        for (std::size_t i = 0; i < count; ++i)
            if (AlphaOf(pixels[i]) < 128)
                indices[i] = static_cast<GifByteType>(transparent);
    }
    return true;
}

bool EncodeGif(std::span<const ARGB> pixels, int width, int height, std::vector<std::uint8_t>& out)
{
    std::vector<GifByteType> indices;
    std::vector<GifColorType> palette;
    int transparent = -1;
    if (!IndexPixels(pixels, width, height, indices, palette, transparent))
        return false;
    // giflib accepts only colour maps whose size is a power of two, so 6 entries are padded with
    // black to 8.
    int mapSize = 2;
    while (mapSize < static_cast<int>(palette.size()))
        mapSize *= 2;
    palette.resize(static_cast<std::size_t>(mapSize), GifColorType{0, 0, 0});
    ColorMapObject* map = GifMakeMapObject(mapSize, palette.data());
    if (!map)
        return false;
    int error = 0;
    GifFileType* file = EGifOpen(&out, GifWrite, &error);
    bool ok = file != nullptr;
    if (ok) {
        // Graphics control extensions belong to GIF89, and the version is written with the screen
        // descriptor, so it must be chosen before that call.
        EGifSetGifVersion(file, transparent >= 0);
        ok = EGifPutScreenDesc(file, width, height, 8, 0, map) == GIF_OK;
        if (ok && transparent >= 0) {
            // This block applies to the image that follows it, so it has to be written before the
            // image descriptor.
            GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, transparent};
            GifByteType extension[4];
            std::size_t length = EGifGCBToExtension(&gcb, extension);
            ok = EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_OK;
        }
        // The null map makes the image use the global palette given with the screen descriptor.
        ok = ok && EGifPutImageDesc(file, 0, 0, width, height, false, nullptr) == GIF_OK;
        for (int y = 0; ok && y < height; ++y)
            ok = EGifPutLine(file, indices.data() + static_cast<std::size_t>(y) * width, width) == GIF_OK;
        // The close comes first in the expression so that it runs even after an earlier failure;
        // it writes the trailer and releases the file object.
        ok = EGifCloseFile(file, &error) == GIF_OK && ok;
    }
    GifFreeMapObject(map);
    return ok;
}

} // namespace

std::optional<DecodedImage> DecodeImage(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        return std::nullopt;
    GPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
    GError* error = nullptr;
    bool written = gdk_pixbuf_loader_write(loader.get(), bytes.data(), bytes.size(), &error);
    // GLib expects a null error on entry, so it is cleared before the close reuses the variable.
    if (error)
        g_clear_error(&error);
    // A loader has to be closed before its last reference goes, even when the write failed.
    // Closing also completes the parse, so cut-off data may only be reported here.
    bool closed = gdk_pixbuf_loader_close(loader.get(), &error);
    if (error)
        g_clear_error(&error);
    // The pixbuf belongs to the loader and takes no reference of its own; FromPixbuf copies the
    // pixels before the loader is released on return.
    GdkPixbuf* pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
    if (!pixbuf)
        return std::nullopt;
    return FromPixbuf(pixbuf, IsTiff(bytes));
}

bool EncodeImage(std::span<const ARGB> pixels, int width, int height, ImageFormat format,
                 std::vector<std::uint8_t>& out)
{
    // Cleared up front because GifWrite appends to whatever the vector holds.
    out.clear();
    if (!SizeAllowed(width, height) || pixels.size() != static_cast<std::size_t>(width) * height)
        return false;
    switch (format) {
    case ImageFormat::Png:
        return EncodeWithPixbuf(pixels, width, height, "png", true, out);
    case ImageFormat::Tiff:
        return EncodeWithPixbuf(pixels, width, height, "tiff", true, out);
    case ImageFormat::Bmp:
        return EncodeWithPixbuf(pixels, width, height, "bmp", false, out);
    case ImageFormat::Jpeg:
        return EncodeWithPixbuf(pixels, width, height, "jpeg", false, out);
    case ImageFormat::Gif:
        return EncodeGif(pixels, width, height, out);
    }
    return false;
}

} // namespace korvane::graphics
