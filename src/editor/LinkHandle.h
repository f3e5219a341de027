#pragma once
// LinkHandle: the editor's value handle of one link (not owned): its point sequence at a zoom, the curve through
// its bend points flattened to one grid unit, bounds and hit tests, and the edits of its bend points. A link with
// bend points is one cardinal spline ("Link Curvature") for drawing, hit tests and bounds alike. Every operation
// of a null handle does nothing and answers its neutral result. Two handles are equal when their links are.
//
// Pixel points are grid units times the zoom s. Bend points are stored as bytes of grid units: a pixel point
// becomes (integer part of px / s + 0.5, integer part of py / s + 0.5), kept within 0 to 255.
#include "platform/graphics/GraphicsTypes.h"

#include <span>
#include <vector>

namespace korvane {

class CLink;
namespace graphics {
class Graphics;
}

class LinkHandle {
public:
    // The segment of the flattened curve found by a hit test, the nearest point on it and its parameter.
    struct SegmentHit {
        int segment = -1;
        graphics::PointF point;
        float t = 0.0f;
    };

    LinkHandle() = default;
    explicit LinkHandle(CLink* link) : m_pLink(link) {}

    CLink* GetLink() const { return m_pLink; }
    bool IsNull() const { return m_pLink == nullptr; }
    friend bool operator==(const LinkHandle& a, const LinkHandle& b) { return a.m_pLink == b.m_pLink; }

    bool HasBendPoints() const;
    // The loop warning of the link is set.
    bool IsFrozen() const;
    // The link's place in its start connector's, respectively end connector's link list; -1 for a null handle.
    int GetStartPosition() const;
    int GetEndPosition() const;

    // ---- Points in pixels ----
    graphics::PointF GetStartPoint(float s) const;
    graphics::PointF GetEndPoint(float s) const;
    std::vector<graphics::PointF> GetBendPoints(float s) const;
    // Start point, bend points, end point.
    std::vector<graphics::PointF> GetPoints(float s) const;
    // The start and end points of a straight link; else the curve at zoom 1 flattened (within one grid unit) and
    // scaled by s.
    std::vector<graphics::PointF> GetPolyline(float s) const;
    // Straight: the rectangle spanned by the ends; else the bounds of the curve at zoom s.
    graphics::RectF GetBounds(float s) const;

    // ---- Hit tests ----
    // The first segment of the polyline that the point lies beside, within the tolerance, between its ends
    // (0 <= t <= 1); a segment of zero length is never hit.
    SegmentHit HitSegment(float px, float py, float tolerance, float s) const;
    bool HitTest(float px, float py, float tolerance, float s) const;
    // The index of the first bend point whose square of half-size r holds the point (and that bend point in
    // pixels); -1 and (0, 0) when none.
    int HitBendPoint(float px, float py, float r, float s, graphics::PointF* bend = nullptr) const;

    // ---- Bend-point edits ----
    // Replaces the bend points; none makes the link straight.
    void SetBendPoints(std::span<const graphics::PointF> points, float s) const;
    void MoveBendPoint(int i, float px, float py, float s) const;
    // Grid units, truncated; the bytes wrap as the list's Offset does.
    void OffsetBendPoints(float dx, float dy) const;
    // Removing the last bend point makes the link straight.
    void RemoveBendPoint(int i) const;
    // Puts a bend point where the point hits the link (tolerance s), before the first bend point that lies
    // farther along the curve; answers its index, or -1 when the point misses the link or its list is full.
    int InsertBendPoint(float px, float py, float s) const;

    // The link's drawing with the world transform moved by (-dx, -dy) meanwhile.
    void Draw(graphics::Graphics* graphics, float dx, float dy, float zoom, bool preview,
              graphics::PointF point) const;

private:
    CLink* m_pLink = nullptr;
};

} // namespace korvane
