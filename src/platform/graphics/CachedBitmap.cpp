/*
 * Copies a bitmap once into a surface similar to the target's; a non-null m_surface marks success.
 */
#include "platform/graphics/CachedBitmap.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphics.h"

#include <cairo.h>

namespace korvane::graphics {

CachedBitmap::CachedBitmap(const Bitmap* bitmap, const Graphics* target)
{
    if (!bitmap || !bitmap->IsValid() || !target) {
        SetStatus(Status::InvalidParameter);
        return;
    }
    m_width = bitmap->GetWidth();
    m_height = bitmap->GetHeight();
    // A target without a surface falls back to the bitmap's own kind.
    cairo_surface_t* kind = target->GetTargetSurface() ? target->GetTargetSurface() : bitmap->GetSurface();
    m_surface = cairo_surface_create_similar(kind, CAIRO_CONTENT_COLOR_ALPHA, m_width, m_height);
    // Cairo reports failure through the status of a non-null surface, so the pointer must be
    // cleared for IsValid to return false.
    if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(m_surface);
        m_surface = nullptr;
        SetStatus(Status::OutOfMemory);
        return;
    }
    cairo_t* cr = cairo_create(m_surface);
    // Copies alpha unchanged instead of blending.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, bitmap->GetSurface(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
}

CachedBitmap::~CachedBitmap()
{
    if (m_surface)
        cairo_surface_destroy(m_surface);
}

std::string CachedBitmap::Describe() const
{
    return "CachedBitmap(" + std::to_string(m_width) + "x" + std::to_string(m_height) + ")";
}

} // namespace korvane::graphics
