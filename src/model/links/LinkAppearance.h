#pragma once
// What a link looks like, shared by its drawing and the editor: its colour, and its one curve when it has bend
// points, used for drawing, hit tests and bounds alike: a cardinal spline through the point sequence (start
// connector, bend points, end connector) with the tension of the editor setting "Link Curvature".
#include "platform/graphics/GraphicsPath.h"

#include <span>
#include <vector>

namespace korvane {

class CLink;
class OutputConnector;

// The link colour of the output's connection kind as 0xAARRGGBB; 0x80000000 without an output or a link style.
graphics::ARGB LinkColour(const OutputConnector* start);

// The path holding the curve through the points.
graphics::GraphicsPath LinkCurvePath(std::span<const graphics::PointF> points);
// The curve through the points turned into straight lines no farther than one unit from it.
std::vector<graphics::PointF> FlattenLinkCurve(std::span<const graphics::PointF> points);
// The link's point sequence in grid units: the start connector's grid point, the bend points in list order, the
// end connector's grid point (a missing end counts as the point (0, 0)).
std::vector<graphics::PointF> LinkGridPoints(const CLink& link);
// A rectangle (pixels at the zoom) that holds all the link's drawing covers: its line or curve with the pen's
// width, the arrow and the order ticks at both ends.
graphics::RectF LinkDrawingBounds(const CLink& link, float zoom);

} // namespace korvane
