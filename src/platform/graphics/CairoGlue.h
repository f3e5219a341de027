#pragma once
// Small pieces shared by the Cairo side of the graphics layer; not part of its public interface.
#include "platform/graphics/GraphicsPath.h"
#include "platform/graphics/GraphicsTypes.h"

#include <cairo.h>

namespace korvane::graphics {

// Appends the path's figures to the current Cairo path (in the context's user space).
void AppendPath(cairo_t* cr, const GraphicsPath& path);
void SetFillRule(cairo_t* cr, FillMode mode);
void SetSourceColour(cairo_t* cr, ARGB colour);
void AddColourStop(cairo_pattern_t* pattern, double offset, ARGB colour);

// A Cairo ARGB32 image surface for width x height pixels; null when Cairo cannot make it.
cairo_surface_t* CreateImageSurface(int width, int height);

} // namespace korvane::graphics
