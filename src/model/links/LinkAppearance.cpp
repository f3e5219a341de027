#include "model/links/LinkAppearance.h"

#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/links/CLink.h"
#include "platform/EditorSettings.h"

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

} // namespace korvane
