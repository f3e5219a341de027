/*
 * Draws a signal's points as separate lines, leaving out those that touch a point with an infinite
 * or NaN coordinate.
 */
#include "drawing/TraceLines.h"

#include <cmath>

namespace korvane {

void DrawTraceLines(graphics::Graphics& graphics, const graphics::Pen& pen, std::span<const graphics::PointF> points)
{
    const auto finite = [](const graphics::PointF& p) { return std::isfinite(p.X) && std::isfinite(p.Y); };
    // Of points A, B, C, D with B not finite, just C-D is drawn; fewer than two points draw
    // nothing.
    for (std::size_t i = 1; i < points.size(); ++i)
        if (finite(points[i - 1]) && finite(points[i]))
            graphics.DrawLine(&pen, points[i - 1].X, points[i - 1].Y, points[i].X, points[i].Y);
}

} // namespace korvane
