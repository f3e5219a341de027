/*
 * Keeps a picture that is rendered once and blitted many times. The caller blits with DrawTo or
 * DrawRectTo; on false it renders through GetGraphics and blits again. DrawTo goes through a copy
 * cached for the target, which GetGraphics discards because new drawing would not reach it.
 */
#include "editor/SchematicBackBuffer.h"

namespace korvane {

using graphics::Bitmap;
using graphics::PixelFormat;
using graphics::Status;

void SchematicBackBuffer::Resize(int width, int height)
{
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    Release();
}

void SchematicBackBuffer::Release()
{
    // The graphics draws into the bitmap, so it has to go before the bitmap does.
    m_graphics.reset();
    m_bitmap.reset();
    m_cached.reset();
}

void SchematicBackBuffer::Create()
{
    Release();
    m_bitmap = std::make_unique<Bitmap>(m_width, m_height, PixelFormat::Format32bppPARGB);
    m_graphics = std::make_unique<graphics::Graphics>(*m_bitmap);
}

void SchematicBackBuffer::Recreate()
{
    if (m_width != 0 && m_height != 0)
        Create();
}

graphics::Graphics* SchematicBackBuffer::GetGraphics()
{
    m_cached.reset();
    return m_graphics.get();
}

bool SchematicBackBuffer::DrawTo(graphics::Graphics& target)
{
    if (m_bitmap) {
        if (!m_cached)
            m_cached = std::make_unique<graphics::CachedBitmap>(m_bitmap.get(), &target);
        if (target.DrawCachedBitmap(m_cached.get(), 0, 0) == Status::Ok)
            return true;
        // A cached bitmap stops matching when the display format changes; dropping everything
        // makes the next attempt build a new copy.
        Release();
    }
    Create();
    return false;
}

bool SchematicBackBuffer::DrawRectTo(graphics::Graphics& target, const RECT* rect)
{
    if (!m_bitmap) {
        Create();
        return false;
    }
    if (!rect) {
        target.DrawImage(m_bitmap.get(), 0.0f, 0.0f);
        return true;
    }
    // Limited to the picture, because Clone needs an area that lies inside it.
    const RECT area = rect->Intersected({0, 0, m_width, m_height});
    if (area.IsEmpty())
        return true;
    if (auto part = m_bitmap->Clone(area.left, area.top, area.Width(), area.Height(), PixelFormat::Format32bppPARGB))
        target.DrawImage(part.get(), static_cast<float>(area.left), static_cast<float>(area.top));
    return true;
}

} // namespace korvane
