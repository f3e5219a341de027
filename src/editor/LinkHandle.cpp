/*
 * Reads a link's stored grid points as scaled pixel points, answers hit tests and bounds from
 * them, and writes bend-point edits back as grid bytes. GetPoints feeds the bend points and the
 * bounds, while GetPolyline feeds HitSegment, on which HitTest and InsertBendPoint rest. Nothing
 * is cached, so each query sees the link as it stands. HasBendPoints asks only whether the point
 * list exists, which is why SetBendPoints and RemoveBendPoint drop the list once no points remain.
 */
#include "editor/LinkHandle.h"

#include "model/links/CLink.h"
#include "model/links/LinkAppearance.h"
#include "platform/graphics/Graphics.h"

#include <algorithm>
#include <cmath>

namespace korvane {

using graphics::PointF;

namespace {

PointF Scaled(PointF p, float s)
{
    return {p.X * s, p.Y * s};
}

std::vector<PointF> ScaledAll(std::vector<PointF> points, float s)
{
    for (PointF& p : points)
        p = Scaled(p, s);
    return points;
}

// A pixel coordinate as a stored grid byte.
int GridByte(float pixel, float s)
{
    // Adding 0.5 before truncation rounds to the nearest unit: pixel 37 at zoom 1.5 gives 24.67 +
    // 0.5, stored as 25. The clamp acts only after the conversion to int, so s must not be zero.
    return std::clamp(static_cast<int>(pixel / s + 0.5f), 0, 255);
}

} // namespace

bool LinkHandle::HasBendPoints() const
{
    return m_pLink && m_pLink->GetPoints();
}

bool LinkHandle::IsFrozen() const
{
    return m_pLink && (m_pLink->m_flags & CLink::kLoopWarning);
}

int LinkHandle::GetStartPosition() const
{
    return m_pLink ? m_pLink->m_startPos : -1;
}

int LinkHandle::GetEndPosition() const
{
    return m_pLink ? m_pLink->m_endPos : -1;
}

// ---- Points ----

PointF LinkHandle::GetStartPoint(float s) const
{
    return m_pLink ? Scaled(LinkGridPoints(*m_pLink).front(), s) : PointF{};
}

PointF LinkHandle::GetEndPoint(float s) const
{
    return m_pLink ? Scaled(LinkGridPoints(*m_pLink).back(), s) : PointF{};
}

std::vector<PointF> LinkHandle::GetBendPoints(float s) const
{
    std::vector<PointF> points = GetPoints(s);
    // A null handle yields no points, and stepping past either end of an empty vector would be
    // invalid. A straight link has exactly two and gives an empty range below.
    if (points.size() < 2)
        return {};
    return {points.begin() + 1, points.end() - 1};
}

std::vector<PointF> LinkHandle::GetPoints(float s) const
{
    return m_pLink ? ScaledAll(LinkGridPoints(*m_pLink), s) : std::vector<PointF>{};
}

std::vector<PointF> LinkHandle::GetPolyline(float s) const
{
    if (!m_pLink)
        return {};
    const std::vector<PointF> grid = LinkGridPoints(*m_pLink);
    if (grid.size() == 2)
        return ScaledAll(grid, s);
    // Flattening in grid units and scaling afterwards gives the same segments at every zoom, so
    // segment numbers do not depend on s.
    return ScaledAll(FlattenLinkCurve(grid), s);
}

graphics::RectF LinkHandle::GetBounds(float s) const
{
    const std::vector<PointF> points = GetPoints(s);
    // The spline can bulge beyond its bend points, so the rectangle around the points alone would
    // be too small.
    if (points.size() > 2)
        return LinkCurvePath(points).GetBounds();
    if (points.size() < 2)
        return {};
    const PointF a = points.front(), b = points.back();
    return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::abs(b.X - a.X), std::abs(b.Y - a.Y)};
}

// ---- Hit tests ----

LinkHandle::SegmentHit LinkHandle::HitSegment(float px, float py, float tolerance, float s) const
{
    const std::vector<PointF> polyline = GetPolyline(s);
    for (std::size_t i = 0; i + 1 < polyline.size(); ++i) {
        const PointF p = polyline[i];
        const float dx = polyline[i + 1].X - p.X, dy = polyline[i + 1].Y - p.Y;
        const float lengthSquared = dx * dx + dy * dy;
        // A bend point on a connector, or two equal flattened points, make a segment without a direction.
        if (lengthSquared == 0.0f)
            continue;
        // t is the point's projection along the segment and distance its perpendicular offset. For
        // a segment from (0, 0) to (10, 0) and the point (4, 3), t is 0.4 and the distance 3,
        // which hits at tolerance 5 with nearest point (4, 0) but misses at tolerance 3.
        const float t = ((px - p.X) * dx + (py - p.Y) * dy) / lengthSquared;
        const float distance = std::abs(dx * (p.Y - py) - dy * (p.X - px)) / std::sqrt(lengthSquared);
        if (t >= 0.0f && t <= 1.0f && distance < tolerance)
            return {static_cast<int>(i), {p.X + t * dx, p.Y + t * dy}, t};
    }
    return {};
}

bool LinkHandle::HitTest(float px, float py, float tolerance, float s) const
{
    return HitSegment(px, py, tolerance, s).segment != -1;
}

int LinkHandle::HitBendPoint(float px, float py, float r, float s, PointF* bend) const
{
    const std::vector<PointF> bends = GetBendPoints(s);
    for (std::size_t i = 0; i < bends.size(); ++i) {
        const PointF b = bends[i];
        // The square is half-open: a bend at x = 10 with r = 3 takes px from 7 up to but not
        // including 13. Where squares overlap, the lower index wins.
        if (b.X - r <= px && px < b.X + r && b.Y - r <= py && py < b.Y + r) {
            if (bend)
                *bend = b;
            return static_cast<int>(i);
        }
    }
    if (bend)
        *bend = {};
    return -1;
}

// ---- Bend-point edits ----

void LinkHandle::SetBendPoints(std::span<const PointF> points, float s) const
{
    if (!m_pLink)
        return;
    if (points.empty()) {
        m_pLink->m_pPoints.reset();
        return;
    }
    CLinkPointList& list = m_pLink->EnsurePoints();
    list.RemoveAll();
    for (const PointF& p : points)
        list.Append(GridByte(p.X, s), GridByte(p.Y, s));
}

void LinkHandle::MoveBendPoint(int i, float px, float py, float s) const
{
    if (HasBendPoints())
        m_pLink->GetPoints()->SetAt(i, GridByte(px, s), GridByte(py, s));
}

void LinkHandle::OffsetBendPoints(float dx, float dy) const
{
    // The casts drop fractions toward zero, so 0.9 moves nothing and -1.7 moves by -1; a run of
    // small offsets does not add up.
    if (HasBendPoints())
        m_pLink->GetPoints()->Offset(static_cast<int>(dx), static_cast<int>(dy));
}

void LinkHandle::RemoveBendPoint(int i) const
{
    if (!HasBendPoints())
        return;
    CLinkPointList* list = m_pLink->GetPoints();
    list->RemoveAt(i);
    if (list->GetCount() == 0)
        m_pLink->m_pPoints.reset();
}

int LinkHandle::InsertBendPoint(float px, float py, float s) const
{
    // The zoom doubles as the tolerance, which makes the reach one grid unit at any zoom. This hit
    // also rejects a null handle, so m_pLink may be used below without another test.
    const SegmentHit hit = HitSegment(px, py, s, s);
    if (hit.segment == -1)
        return -1;
    CLinkPointList& list = m_pLink->EnsurePoints();
    if (list.GetCount() >= CLinkPointList::kMaxPoints)
        return -1;
    const std::vector<PointF> bends = GetBendPoints(s);
    for (std::size_t j = 0; j < bends.size(); ++j) {
        // Locates each existing bend on the same polyline to compare places along the curve. With
        // the new point on segment 5 and bends on segments 2 and 7, the first is passed and the
        // new point goes in at index 1; t decides when both lie on one segment.
        const SegmentHit own = HitSegment(bends[j].X, bends[j].Y, 1.0f, s);
        if (hit.segment < own.segment || (hit.segment == own.segment && hit.t < own.t)) {
            list.InsertAt(static_cast<int>(j), GridByte(px, s), GridByte(py, s));
            return static_cast<int>(j);
        }
    }
    // Taken before the append, the count is the index the new point receives; on a straight link
    // that is 0.
    const int count = list.GetCount();
    list.Append(GridByte(px, s), GridByte(py, s));
    return count;
}

void LinkHandle::Draw(graphics::Graphics* graphics, float dx, float dy, float zoom, bool preview, PointF point) const
{
    if (!m_pLink || !graphics)
        return;
    // The shift is undone by the opposite translation, not from a saved state, so the link's own
    // drawing must leave the transform as it found it.
    graphics->TranslateTransform(-dx, -dy);
    m_pLink->Draw(graphics, zoom, preview, point);
    graphics->TranslateTransform(dx, dy);
}

} // namespace korvane
