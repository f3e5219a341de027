#pragma once
// A path: figures of straight lines and cubic Bezier segments. Lines, arcs, curves and Beziers added to an open
// figure are joined to it by a straight line from its last point; rectangles, ellipses and polygons are closed
// figures of their own. Arcs and ellipses become Beziers, so any affine transform keeps the path exact.
#include "platform/graphics/GraphicsTypes.h"
#include "platform/graphics/Matrix.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace korvane::graphics {

enum PathPointType : std::uint8_t {
    PathPointTypeStart = 0,
    PathPointTypeLine = 1,
    PathPointTypeBezier = 3,
    PathPointTypeMask = 0x07,
    PathPointTypeCloseSubpath = 0x80,
};

class GraphicsPath : public StatusHolder {
public:
    explicit GraphicsPath(FillMode fillMode = FillModeAlternate) : m_fillMode(fillMode) {}

    void Reset();
    FillMode GetFillMode() const { return m_fillMode; }
    void SetFillMode(FillMode mode) { m_fillMode = mode; }

    // The next figure element starts a new figure.
    void StartFigure() { m_startNew = true; }
    // Closes the current figure; the next element starts a new one.
    void CloseFigure();

    void AddLine(float x1, float y1, float x2, float y2);
    void AddLines(std::span<const PointF> points);
    // Arc of the ellipse inscribed in (x, y, width, height) from the start angle over the sweep, in degrees
    // clockwise from the positive x axis; angles are those of the points on the ellipse as seen from its centre.
    void AddArc(float x, float y, float width, float height, float startAngle, float sweepAngle);
    void AddBezier(PointF p1, PointF p2, PointF p3, PointF p4);
    // An open cardinal spline through the points; tension 0 gives straight lines, 0.5 is the usual curve.
    void AddCurve(std::span<const PointF> points, float tension = 0.5f);
    void AddRectangle(const RectF& rect);
    void AddEllipse(float x, float y, float width, float height);
    void AddPolygon(std::span<const PointF> points);
    // Appends the figures of another path.
    void AddPath(const GraphicsPath& other);

    void Transform(const Matrix& matrix);
    // Turns every Bezier into straight lines no farther than flatness from the curve, after the matrix if given.
    void Flatten(const Matrix* matrix = nullptr, float flatness = 0.25f);
    // The bounds of the path's outline (curves flattened), after the matrix if given; empty for an empty path.
    RectF GetBounds(const Matrix* matrix = nullptr) const;

    int GetPointCount() const { return static_cast<int>(m_points.size()); }
    const std::vector<PointF>& GetPathPoints() const { return m_points; }
    const std::vector<std::uint8_t>& GetPathTypes() const { return m_types; }
    bool GetLastPoint(PointF* point) const;

    // "M x,y L x,y C x,y x,y x,y Z": the figures as text, for the recording graphics.
    std::string Describe() const;

private:
    // Adds the first point of an element: a new figure's start, or a line from the current figure's end.
    void BeginElement(PointF p);
    void AppendBezierPoints(PointF c1, PointF c2, PointF end);
    void AddClosedFigure(std::span<const PointF> points);

    std::vector<PointF> m_points;
    std::vector<std::uint8_t> m_types;
    FillMode m_fillMode;
    bool m_startNew = true;
};

} // namespace korvane::graphics
