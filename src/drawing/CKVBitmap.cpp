#include "drawing/CKVBitmap.h"

#include "platform/MessageBox.h"
#include "platform/NativePath.h"
#include "platform/graphics/PixelOps.h"

#include <filesystem>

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
    std::error_code error;
    if (!std::filesystem::is_regular_file(ToNativePath(m_path), error))
        return;
    m_pBitmap.reset();
    std::unique_ptr<Bitmap> decoded = Bitmap::FromFile(m_path);
    m_width = decoded ? decoded->GetWidth() : 0;
    m_height = decoded ? decoded->GetHeight() : 0;
    if (!decoded)
        return;
    m_pBitmap = decoded->Clone(0, 0, m_width, m_height, PixelFormat::Format32bppPARGB);
    if (!m_pBitmap)
        ShowMessage("CKVBitmap::LoadBitmap> m_pBitmap=NULL");
}

bool CKVBitmap::IsSameImage(const CKVBitmap* other) const
{
    return other && m_pBitmap && other->m_pBitmap && BitmapImagesEqual(*m_pBitmap, *other->m_pBitmap);
}

namespace {

// The pixel as seen over white, alpha dropped.
std::uint32_t OverWhite(ARGB colour)
{
    std::uint32_t p = graphics::Premultiply(colour);
    std::uint32_t cover = 255 - (p >> 24);
    return (((p >> 16) & 0xFF) + cover) << 16 | (((p >> 8) & 0xFF) + cover) << 8 | ((p & 0xFF) + cover);
}

} // namespace

bool BitmapImagesEqual(const Bitmap& a, const Bitmap& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || !a.IsValid() || !b.IsValid())
        return false;
    std::vector<ARGB> pa = a.GetPixels(), pb = b.GetPixels();
    for (std::size_t i = 0; i < pa.size(); ++i)
        if (OverWhite(pa[i]) != OverWhite(pb[i]))
            return false;
    return true;
}

} // namespace korvane
