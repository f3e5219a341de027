/*
 * Turns a link into what drawing needs: a colour, a curve and a rectangle that encloses it.
 * LinkGridPoints gathers the points in grid units, LinkCurvePath joins them with the spline, and
 * FlattenLinkCurve breaks that into straight lines. LinkDrawingBounds measures in grid units and
 * scales to pixels only at the end, so the zoom does not change the measured shape.
 */
#include "model/links/LinkAppearance.h"

#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/links/CLink.h"
#include "platform/EditorSettings.h"

#include <algorithm>

namespace korvane {

using graphics::PointF;

namespace {
constexpr graphics::ARGB kDefaultLinkColour = 0x80000000;
} // namespace

graphics::ARGB LinkColour(const OutputConnector* start)
{
    int a = 0, r = 0, g = 0, b = 0;
    if (!start || !start->GetLinkStyle(a, r, g, b))
        return kDefaultLinkColour;
    return graphics::MakeARGB(a, r, g, b);
}

graphics::GraphicsPath LinkCurvePath(std::span<const PointF> points)
{
    graphics::GraphicsPath path;
    path.AddCurve(points, GetEditorSettings().m_linkCurvature);
    return path;
}

std::vector<PointF> FlattenLinkCurve(std::span<const PointF> points)
{
    graphics::GraphicsPath path = LinkCurvePath(points);
    path.Flatten(nullptr, 1.0f);
    return path.GetPathPoints();
}

std::vector<PointF> LinkGridPoints(const CLink& link)
{
    const auto grid = [](int x, int y) { return PointF{static_cast<float>(x), static_cast<float>(y)}; };
    std::vector<PointF> points;
    const OutputConnector* start = link.GetStart();
    points.push_back(start ? grid(start->GetGridX(), start->GetGridY()) : PointF{});
    if (const CLinkPointList* bends = link.GetPoints())
        for (int i = 0; i < bends->GetCount(); ++i)
            points.push_back(grid(bends->GetX(i), bends->GetY(i)));
    const InputConnector* end = link.GetEnd();
    points.push_back(end ? grid(end->GetGridX(), end->GetGridY()) : PointF{});
    return points;
}

graphics::RectF LinkDrawingBounds(const CLink& link, float zoom)
{
    std::vector<PointF> points = LinkGridPoints(link);
    // LinkGridPoints gives a point for both ends even when a connector is missing, so front()
    // below has a value. Two points make a straight line bounded by its ends; with bend points the
    // spline can swing out past them, so the flattened curve is measured instead.
    if (points.size() > 2)
        points = FlattenLinkCurve(points);
    float left = points.front().X, top = points.front().Y, right = left, bottom = top;
    for (const PointF& p : points) {
        left = std::min(left, p.X);
        top = std::min(top, p.Y);
        right = std::max(right, p.X);
        bottom = std::max(bottom, p.Y);
    }
    // The ticks reach furthest: 2.2 units out and 0.43 units more for each link before this one in its list, with
    // the tick pen half a unit wide; the flattened curve may lie one unit off the curve.
    const float ticks = static_cast<float>(std::max(link.m_startPos, link.m_endPos));
    // With zoom 1 and 5 as the higher position, the margin is 4 + 2.2 + 2 = 8.2 pixels on each
    // side; the final 2 does not grow with the zoom.
    const float margin = zoom * (4.0f + 0.44f * ticks) + 2.0f;
    return {left * zoom - margin, top * zoom - margin, (right - left) * zoom + 2 * margin,
            (bottom - top) * zoom + 2 * margin};
}

} // namespace korvane
