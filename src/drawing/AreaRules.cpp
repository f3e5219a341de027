/*
 * Plain geometry on rectangles kept as corner plus size: the functions work out right and bottom
 * edges where needed and turn results back into a size.
 */
#include "drawing/AreaRules.h"

#include <algorithm>
#include <limits>

namespace korvane {

bool IntersectArea(graphics::RectF& result, const graphics::RectF& a, const graphics::RectF& b)
{
    const float x = std::max(a.X, b.X);
    const float y = std::max(a.Y, b.Y);
    // Spans 0 to 10 and 8 to 20 give a width of 2; 0 to 10 and 15 to 20 give -5, which the epsilon
    // test rejects.
    result = {x, y, std::min(a.GetRight(), b.GetRight()) - x, std::min(a.GetBottom(), b.GetBottom()) - y};
    constexpr float epsilon = std::numeric_limits<float>::epsilon();
    return result.Width > epsilon && result.Height > epsilon;
}

graphics::RectF UnionRect(const graphics::RectF& a, const graphics::RectF& b)
{
    const float left = std::min(a.X, b.X);
    const float top = std::min(a.Y, b.Y);
    const float right = std::max(a.GetRight(), b.GetRight());
    const float bottom = std::max(a.GetBottom(), b.GetBottom());
    return {left, top, right - left, bottom - top};
}

bool AreaEquals(const graphics::RectF& a, const graphics::RectF& b)
{
    return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
}

bool AreaContainsPoint(const graphics::RectF& area, float x, float y)
{
    // With half-open edges, a point on the border shared by two adjoining areas belongs to just
    // one of them.
    return x >= area.X && x < area.X + area.Width && y >= area.Y && y < area.Y + area.Height;
}

graphics::RectF AreaToPixels(const graphics::RectF& area, float originX, float originY, float scale)
{
    // The origin is subtracted after scaling, so it is in pixels: x 10 at scale 2 with origin 5
    // lands on 15.
    return {area.X * scale - originX, area.Y * scale - originY, area.Width * scale, area.Height * scale};
}

} // namespace korvane
