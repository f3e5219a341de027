/*
 * Loads pictures from files into one pixel format and compares pictures by how they look.
 * IsSameImage goes through BitmapImagesEqual, which flattens both pictures onto white and hands
 * the opaque copies to CompareDIBImages for the exact pixel test. Calling CompareDIBImages
 * directly therefore still tells apart transparent pixels that differ only in hidden colour.
 */
#include "drawing/CKVBitmap.h"

#include "platform/MessageBox.h"
#include "platform/NativePath.h"
#include "platform/graphics/PixelOps.h"


namespace korvane {

using graphics::ARGB;
using graphics::Bitmap;
using graphics::PixelFormat;

CKVBitmap::CKVBitmap(const std::string& path) : m_path(path)
{
    LoadBitmap();
}

CKVBitmap::CKVBitmap(std::unique_ptr<Bitmap> bitmap) : m_pBitmap(std::move(bitmap))
{
    if (m_pBitmap) {
        m_width = m_pBitmap->GetWidth();
        m_height = m_pBitmap->GetHeight();
    }
}

void CKVBitmap::LoadBitmap()
{
    if (!IsExistingFile(m_path))
        return;
    // The old picture is dropped before decoding, so a failed reload does not keep it.
    m_pBitmap.reset();
    std::unique_ptr<Bitmap> decoded = Bitmap::FromFile(m_path);
    m_width = decoded ? decoded->GetWidth() : 0;
    m_height = decoded ? decoded->GetHeight() : 0;
    if (!decoded)
        return;
    // The clone converts whatever format the file decoded to; the decoded bitmap itself is freed
    // on return.
    m_pBitmap = decoded->Clone(0, 0, m_width, m_height, PixelFormat::Format32bppPARGB);
    if (!m_pBitmap)
        ShowMessage("CKVBitmap::LoadBitmap> m_pBitmap=NULL");
}

bool CKVBitmap::IsSameImage(const CKVBitmap* other) const
{
    return other && m_pBitmap && other->m_pBitmap && BitmapImagesEqual(*m_pBitmap, *other->m_pBitmap);
}

namespace {

// The pixel as seen over white, opaque.
ARGB OverWhite(ARGB colour)
{
    // A premultiplied channel is at most its alpha, so adding the white share, 255 - alpha, cannot
    // carry into the next channel. Half-transparent red 0x80FF0000 has red 128 and a share of 127,
    // giving 0xFFFF7F7F.
    std::uint32_t p = graphics::Premultiply(colour);
    std::uint32_t cover = 255 - (p >> 24);
    return 0xFF000000 | (((p >> 16) & 0xFF) + cover) << 16 | (((p >> 8) & 0xFF) + cover) << 8 |
           ((p & 0xFF) + cover);
}

// An opaque copy of the picture as seen over white.
std::unique_ptr<Bitmap> OverWhiteCopy(const Bitmap& picture)
{
    auto copy = std::make_unique<Bitmap>(picture.GetWidth(), picture.GetHeight());
    const std::vector<ARGB> pixels = picture.GetPixels();
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
            copy->SetPixel(x, y, OverWhite(pixels[static_cast<std::size_t>(y) * picture.GetWidth() + x]));
    return copy;
}

} // namespace

bool BitmapImagesEqual(const Bitmap& a, const Bitmap& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || !a.IsValid() || !b.IsValid())
        return false;
    // Comparing with 1 matters: the unreadable result -1 would count as true if used as a bool.
    return CompareDIBImages(OverWhiteCopy(a).get(), OverWhiteCopy(b).get()) == 1;
}

int CompareDIBImages(const Bitmap* a, const Bitmap* b)
{
    if (!a && !b)
        return 1;
    if (!a || !b)
        return 0;
    const auto unreadable = [](const Bitmap& picture) {
        return !picture.IsValid() || picture.GetWidth() <= 0 || picture.GetHeight() <= 0;
    };
    // Tested before the sizes, so an unreadable picture gives -1 even when the sizes differ too.
    if (unreadable(*a) || unreadable(*b))
        return -1;
    if (a->GetWidth() != b->GetWidth() || a->GetHeight() != b->GetHeight())
        return 0;
    return a->GetPixels() == b->GetPixels() ? 1 : 0;
}

} // namespace korvane
