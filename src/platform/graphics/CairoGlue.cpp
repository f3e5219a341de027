/*
 * Translates paths, fill modes and packed colours into Cairo calls, and creates checked image
 * surfaces.
 */
#include "platform/graphics/CairoGlue.h"

namespace korvane::graphics {

// Adds to the current path without clearing it, so several paths can be gathered before one fill.
void AppendPath(cairo_t* cr, const GraphicsPath& path)
{
    const auto& points = path.GetPathPoints();
    const auto& types = path.GetPathTypes();
    for (std::size_t i = 0; i < points.size(); ++i) {
        std::uint8_t type = types[i] & PathPointTypeMask;
        std::uint8_t flags = types[i];
        if (type == PathPointTypeStart) {
            cairo_move_to(cr, points[i].X, points[i].Y);
        } else if (type == PathPointTypeBezier && i + 2 < points.size()) {
            cairo_curve_to(cr, points[i].X, points[i].Y, points[i + 1].X, points[i + 1].Y, points[i + 2].X,
                           points[i + 2].Y);
            // Skips the two points just used and reads the close flag from the curve's last point:
            // a curve at 1, 2, 3 moves i to 3 and tests types[3].
            i += 2;
            flags = types[i];
        } else {
            cairo_line_to(cr, points[i].X, points[i].Y);
        }
        if (flags & PathPointTypeCloseSubpath)
            cairo_close_path(cr);
    }
}

void SetFillRule(cairo_t* cr, FillMode mode)
{
    cairo_set_fill_rule(cr, mode == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
}

void SetSourceColour(cairo_t* cr, ARGB c)
{
    cairo_set_source_rgba(cr, RedOf(c) / 255.0, GreenOf(c) / 255.0, BlueOf(c) / 255.0, AlphaOf(c) / 255.0);
}

void AddColourStop(cairo_pattern_t* pattern, double offset, ARGB c)
{
    cairo_pattern_add_color_stop_rgba(pattern, offset, RedOf(c) / 255.0, GreenOf(c) / 255.0, BlueOf(c) / 255.0,
                                      AlphaOf(c) / 255.0);
}

// The caller owns the surface. Sizes outside 1 to 32767 are refused before Cairo is asked, and an
// error surface is released and turned into null.
cairo_surface_t* CreateImageSurface(int width, int height)
{
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

} // namespace korvane::graphics
