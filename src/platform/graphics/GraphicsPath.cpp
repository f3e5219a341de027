/*
 * Builds a path as two parallel arrays, points and type bytes, which must stay the same length.
 * Lines, arcs, Beziers and splines enter through BeginElement, which either starts a figure or
 * joins the open one; curved shapes are stored as cubic Beziers of three points each after the
 * current end. m_startNew carries the state between calls: while it is set, the next element opens
 * a new figure. Flatten replaces the curves by lines in place, and GetBounds runs it on a copy.
 */
#include "platform/graphics/GraphicsPath.h"

#include "platform/graphics/Describe.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korvane::graphics {

namespace {

constexpr double kPi = std::numbers::pi;

// Parameter t of the point (a cos t, b sin t) that lies at the given angle, seen from the ellipse's centre;
// the result keeps the angle's number of turns, so that a sweep maps onto the same sweep of parameters.
double EllipseParameter(double degrees, double a, double b)
{
    // Angle and parameter differ unless a equals b: with a = 2 and b = 1, 45 degrees gives
    // atan2(2, 1), about 63.4 degrees.
    double theta = degrees * kPi / 180.0;
    double t = std::atan2(a * std::sin(theta), b * std::cos(theta));
    // atan2 answers within a single turn, so whole turns are put back: 450 degrees on a circle
    // comes out as 90 and gets one turn added.
    return t + 2 * kPi * std::round((theta - t) / (2 * kPi));
}

float DistanceToChord(PointF p, PointF a, PointF b)
{
    double dx = b.X - a.X, dy = b.Y - a.Y;
    double length = std::hypot(dx, dy);
    // A curve that ends where it starts has no chord to divide by, so the distance to that point
    // is used.
    if (length < 1e-9)
        return static_cast<float>(std::hypot(p.X - a.X, p.Y - a.Y));
    return static_cast<float>(std::fabs((p.X - a.X) * dy - (p.Y - a.Y) * dx) / length);
}

PointF Mid(PointF a, PointF b)
{
    return {(a.X + b.X) / 2, (a.Y + b.Y) / 2};
}

// Appends line ends to out but not p0, which the caller must already have there. Splits the curve
// at its middle by de Casteljau's construction until both control points lie within flatness of
// the chord; the depth limit caps one curve at 65536 lines.
void FlattenBezier(PointF p0, PointF p1, PointF p2, PointF p3, float flatness, std::vector<PointF>& out, int depth)
{
    if (depth >= 16 || std::max(DistanceToChord(p1, p0, p3), DistanceToChord(p2, p0, p3)) <= flatness) {
        out.push_back(p3);
        return;
    }
    PointF p01 = Mid(p0, p1), p12 = Mid(p1, p2), p23 = Mid(p2, p3);
    PointF p012 = Mid(p01, p12), p123 = Mid(p12, p23);
    PointF m = Mid(p012, p123);
    FlattenBezier(p0, p01, p012, m, flatness, out, depth + 1);
    FlattenBezier(m, p123, p23, p3, flatness, out, depth + 1);
}

} // namespace

void GraphicsPath::Reset()
{
    m_points.clear();
    m_types.clear();
    m_startNew = true;
}

void GraphicsPath::CloseFigure()
{
    // The close flag sits on the figure's last point. With m_startNew set no figure is open, so
    // the previous one is left unchanged.
    if (!m_types.empty() && !m_startNew)
        m_types.back() |= PathPointTypeCloseSubpath;
    m_startNew = true;
}

void GraphicsPath::BeginElement(PointF p)
{
    if (m_startNew || m_points.empty()) {
        m_points.push_back(p);
        m_types.push_back(PathPointTypeStart);
        m_startNew = false;
    } else if (!(m_points.back() == p)) {
        // Reached only when p differs from the current end, so touching elements join without a
        // zero-length line.
        m_points.push_back(p);
        m_types.push_back(PathPointTypeLine);
    }
}

void GraphicsPath::AppendBezierPoints(PointF c1, PointF c2, PointF end)
{
    for (PointF p : {c1, c2, end}) {
        m_points.push_back(p);
        m_types.push_back(PathPointTypeBezier);
    }
}

void GraphicsPath::AddLine(float x1, float y1, float x2, float y2)
{
    PointF points[] = {{x1, y1}, {x2, y2}};
    AddLines(points);
}

void GraphicsPath::AddLines(std::span<const PointF> points)
{
    if (points.empty()) {
        SetStatus(Status::InvalidParameter);
        return;
    }
    BeginElement(points[0]);
    for (std::size_t i = 1; i < points.size(); ++i) {
        m_points.push_back(points[i]);
        m_types.push_back(PathPointTypeLine);
    }
}

void GraphicsPath::AddArc(float x, float y, float width, float height, float startAngle, float sweepAngle)
{
    // Written as negated tests so that NaN is rejected too.
    if (!(width > 0) || !(height > 0)) {
        SetStatus(Status::InvalidParameter);
        return;
    }
    double a = width / 2.0, b = height / 2.0, cx = x + a, cy = y + b;
    double sweep = std::clamp(static_cast<double>(sweepAngle), -360.0, 360.0);
    double t0 = EllipseParameter(startAngle, a, b);
    double t1 = std::fabs(sweep) >= 360.0 ? t0 + (sweep > 0 ? 2 * kPi : -2 * kPi)
                                         : EllipseParameter(startAngle + sweep, a, b);
    auto at = [&](double t) { return PointF{static_cast<float>(cx + a * std::cos(t)), static_cast<float>(cy + b * std::sin(t))}; };
    BeginElement(at(t0));
    // One Bezier per started quarter turn; the small subtraction keeps rounding from splitting an
    // exact quarter in two. A zero sweep gives no segments and adds at most the start point.
    int segments = static_cast<int>(std::ceil(std::fabs(t1 - t0) / (kPi / 2) - 1e-9));
    if (segments < 1)
        return;
    double dt = (t1 - t0) / segments;
    // Handle length relative to the radii, about 0.5523 for a quarter turn. A negative sweep makes
    // k negative, which points the handles the other way.
    double k = 4.0 / 3.0 * std::tan(dt / 4);
    for (int i = 0; i < segments; ++i) {
        double ta = t0 + i * dt, tb = ta + dt;
        PointF pa = at(ta), pb = at(tb);
        PointF c1{static_cast<float>(pa.X - k * a * std::sin(ta)), static_cast<float>(pa.Y + k * b * std::cos(ta))};
        PointF c2{static_cast<float>(pb.X + k * a * std::sin(tb)), static_cast<float>(pb.Y - k * b * std::cos(tb))};
        AppendBezierPoints(c1, c2, pb);
    }
}

void GraphicsPath::AddBezier(PointF p1, PointF p2, PointF p3, PointF p4)
{
    BeginElement(p1);
    AppendBezierPoints(p2, p3, p4);
}

void GraphicsPath::AddCurve(std::span<const PointF> points, float tension)
{
    if (points.size() < 2) {
        SetStatus(Status::InvalidParameter);
        return;
    }
    const std::size_t n = points.size();
    const float f = tension / 3;
    // Clamping repeats the first and last points as the missing neighbours at the ends.
    auto at = [&](std::ptrdiff_t i) { return points[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(i, 0, n - 1))]; };
    BeginElement(points[0]);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        auto s = static_cast<std::ptrdiff_t>(i);
        PointF p = at(s), q = at(s + 1);
        // For (0,0), (30,0), (30,30) at tension 0.5, f is 1/6 and the first segment gets c1 =
        // (5,0) and c2 = (25,-5).
        PointF c1{p.X + f * (q.X - at(s - 1).X), p.Y + f * (q.Y - at(s - 1).Y)};
        PointF c2{q.X - f * (at(s + 2).X - p.X), q.Y - f * (at(s + 2).Y - p.Y)};
        AppendBezierPoints(c1, c2, q);
    }
}

void GraphicsPath::AddClosedFigure(std::span<const PointF> points)
{
    m_startNew = true;
    AddLines(points);
    CloseFigure();
}

void GraphicsPath::AddRectangle(const RectF& r)
{
    PointF corners[] = {{r.X, r.Y}, {r.X + r.Width, r.Y}, {r.X + r.Width, r.Y + r.Height}, {r.X, r.Y + r.Height}};
    AddClosedFigure(corners);
}

void GraphicsPath::AddEllipse(float x, float y, float width, float height)
{
    // Checked before m_startNew is touched, so a rejected ellipse does not end the open figure.
    if (!(width > 0) || !(height > 0)) {
        SetStatus(Status::InvalidParameter);
        return;
    }
    m_startNew = true;
    AddArc(x, y, width, height, 0, 360);
    CloseFigure();
}

void GraphicsPath::AddPolygon(std::span<const PointF> points)
{
    if (points.size() < 3) {
        SetStatus(Status::InvalidParameter);
        return;
    }
    AddClosedFigure(points);
}

void GraphicsPath::AddPath(const GraphicsPath& other)
{
    // The copied types include the other path's own start points, so nothing is joined to the open
    // figure.
    m_points.insert(m_points.end(), other.m_points.begin(), other.m_points.end());
    m_types.insert(m_types.end(), other.m_types.begin(), other.m_types.end());
    m_startNew = true;
}

void GraphicsPath::Transform(const Matrix& matrix)
{
    matrix.TransformPoints(m_points);
}

void GraphicsPath::Flatten(const Matrix* matrix, float flatness)
{
    // The matrix goes first so that flatness is measured in the transformed units.
    if (matrix)
        Transform(*matrix);
    if (!(flatness > 0))
        flatness = 0.25f;
    std::vector<PointF> points;
    std::vector<std::uint8_t> types;
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        std::uint8_t type = m_types[i] & PathPointTypeMask;
        if (type == PathPointTypeBezier && i + 2 < m_points.size() && !points.empty()) {
            std::size_t before = points.size();
            FlattenBezier(points.back(), m_points[i], m_points[i + 1], m_points[i + 2], flatness, points, 0);
            // FlattenBezier adds points only; each new one needs its type here to keep the arrays
            // parallel.
            types.insert(types.end(), points.size() - before, PathPointTypeLine);
            // The curve's close flag was on its third point and moves to the last line that
            // replaces it.
            types.back() |= m_types[i + 2] & PathPointTypeCloseSubpath;
            i += 2;
        } else {
            points.push_back(m_points[i]);
            types.push_back(m_types[i]);
        }
    }
    m_points = std::move(points);
    m_types = std::move(types);
}

RectF GraphicsPath::GetBounds(const Matrix* matrix) const
{
    if (m_points.empty())
        return {};
    // Control points can lie outside the curve, so the bounds are taken from a flattened copy.
    GraphicsPath flat = *this;
    flat.Flatten(matrix, 0.1f);
    float left = flat.m_points[0].X, right = left, top = flat.m_points[0].Y, bottom = top;
    for (PointF p : flat.m_points) {
        left = std::min(left, p.X);
        right = std::max(right, p.X);
        top = std::min(top, p.Y);
        bottom = std::max(bottom, p.Y);
    }
    return {left, top, right - left, bottom - top};
}

bool GraphicsPath::GetLastPoint(PointF* point) const
{
    if (m_points.empty())
        return false;
    *point = m_points.back();
    return true;
}

std::string GraphicsPath::Describe() const
{
    std::string out;
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        std::uint8_t type = m_types[i] & PathPointTypeMask;
        if (!out.empty())
            out += ' ';
        if (type == PathPointTypeBezier && i + 2 < m_points.size()) {
            out += "C " + DescribePoint(m_points[i]) + " " + DescribePoint(m_points[i + 1]) + " " +
                   DescribePoint(m_points[i + 2]);
            i += 2;
        } else {
            out += (type == PathPointTypeStart ? "M " : "L ") + DescribePoint(m_points[i]);
        }
        // After a curve i already stands on its third point, the one that holds the close flag.
        if (m_types[i] & PathPointTypeCloseSubpath)
            out += " Z";
    }
    return out;
}

} // namespace korvane::graphics
