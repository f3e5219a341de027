/*
 * Gives the caller a bitmap to paint on in the target's coordinates, and draws it onto the target
 * on destruction, so the target must outlive the object.
 */
#include "drawing/MemoryDC.h"

#include <cmath>

namespace korvane {

MemoryDC::MemoryDC(graphics::Graphics& target, const graphics::RectF* rect, graphics::ARGB background)
    : m_target(target), m_rect(rect ? *rect : target.GetClipBounds())
{
    m_rect = {std::floor(m_rect.X), std::floor(m_rect.Y), std::ceil(m_rect.Width), std::ceil(m_rect.Height)};
    // A size that is not positive becomes 0; the destructor skips a bitmap that is not valid.
    const int width = m_rect.Width > 0 ? static_cast<int>(m_rect.Width) : 0;
    const int height = m_rect.Height > 0 ? static_cast<int>(m_rect.Height) : 0;
    m_bitmap = std::make_unique<graphics::Bitmap>(width, height, graphics::PixelFormat::Format32bppPARGB);
    m_graphics = std::make_unique<graphics::Graphics>(*m_bitmap);
    m_graphics->Clear(background);
    // Moves the rectangle's corner to bitmap pixel (0, 0).
    m_graphics->TranslateTransform(-m_rect.X, -m_rect.Y);
}

MemoryDC::~MemoryDC()
{
    // The graphics goes first, so that nothing still draws on the bitmap when it is copied.
    m_graphics.reset();
    if (m_bitmap->IsValid())
        m_target.DrawImage(m_bitmap.get(), m_rect.X, m_rect.Y);
}

} // namespace korvane
