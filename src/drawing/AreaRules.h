#pragma once
// The rules by which the View chain and the editor compare areas (x, y, width, height).
#include "platform/graphics/GraphicsTypes.h"

namespace korvane {

// result = the overlap of a and b, written in every case (its width or height may be 0 or negative); false when
// the width or the height is at most the float epsilon, so areas that only touch do not intersect.
bool IntersectArea(graphics::RectF& result, const graphics::RectF& a, const graphics::RectF& b);
// The smallest area holding both (an area without width or height counts with its corner).
graphics::RectF UnionRect(const graphics::RectF& a, const graphics::RectF& b);
// All four numbers exactly equal.
bool AreaEquals(const graphics::RectF& a, const graphics::RectF& b);
// Left and top edges inside, right and bottom edges outside; an area without width or height holds nothing.
bool AreaContainsPoint(const graphics::RectF& area, float x, float y);
// An area in grid units as a pixel rectangle of a drawing at that origin and scale: (x * scale - originX,
// y * scale - originY, width * scale, height * scale).
graphics::RectF AreaToPixels(const graphics::RectF& area, float originX, float originY, float scale);

} // namespace korvane
