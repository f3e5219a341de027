// The schematic window's edits of one link: dragging its bend points, the link commands (delete the link, delete
// or add a bend point, straighten it) and the link menu that offers them.
#include "editor/CSchematicWnd.h"

#include "editor/LinkActions.h"
#include "model/links/CLink.h"
#include "platform/window/CMenu.h"

#include <utility>

namespace korvane {

using namespace graphics;

namespace {

// Popup 4 of the editor's context menus.
constexpr int kContextMenu = 172;
constexpr int kLinkMenuPosition = 4;

// Moving the origin by d and adding 2 * d to the size keeps the centre: {10, 10, 20, 20} grown by
// 5 gives {5, 5, 30, 30}.
RectF Grown(const RectF& r, float d)
{
    return {r.X - d, r.Y - d, r.Width + 2 * d, r.Height + 2 * d};
}

} // namespace

// Works on m_hoveredLink, which must be set. A press on a bend point picks that point up; a press
// elsewhere on the link inserts one and drags it.
void CSchematicWnd::StartBendDrag(POINT point)
{
    SetCapture();
    m_modifier.ClearSelection(true);
    Repaint();
    m_bendDrag = 1;
    const float z = m_modifier.GetZoom();
    // Taken before any insertion, so that FinishBendDrag records a new point and its movement as
    // one edit.
    m_bendStartPoints = m_hoveredLink.GetBendPoints(z);
    const PointF p = m_modifier.ToSchematicPoint(static_cast<float>(point.x), static_cast<float>(point.y));
    m_bendIndex = m_hoveredLink.HitBendPoint(p.X, p.Y, z / 2, z);
    if (m_bendIndex < 0) {
        POINT snapped = point;
        SnapToGrid(snapped);
        const PointF q = m_modifier.ToSchematicPoint(static_cast<float>(snapped.x), static_cast<float>(snapped.y));
        m_bendIndex = m_hoveredLink.InsertBendPoint(q.X, q.Y, z);
        // Snapping can carry the point off the link (at small zooms): the press itself lies on it. Both give the
        // same grid point.
        if (m_bendIndex < 0)
            m_bendIndex = m_hoveredLink.InsertBendPoint(p.X, p.Y, z);
    }
    // A step at the press position itself puts the point under the mouse and repaints the link
    // without waiting for a mouse move.
    BendStep(point);
}

// Changes the link directly and records nothing; the edit is recorded once, when the drag
// finishes.
void CSchematicWnd::BendStep(POINT point)
{
    const float z = m_modifier.GetZoom();
    // Measured afresh on each call, since moving the point changes the link's bounds.
    const auto linkArea = [&] { return ToRect(Grown(m_modifier.ToScreenRect(m_hoveredLink.GetBounds(z)), z)); };
    // Must precede MoveBendPoint, or the area the old curve covered would be lost and stay
    // unpainted.
    const RECT before = linkArea();
    const PointF p = m_modifier.ToSchematicPoint(static_cast<float>(point.x), static_cast<float>(point.y));
    m_hoveredLink.MoveBendPoint(m_bendIndex, p.X, p.Y, z);
    RedrawRect(before.United(linkArea()));
    m_modifier.Redraw(false);
}

void CSchematicWnd::FinishBendDrag()
{
    ReleaseWindowCapture();
    m_bendDrag = 0;
    m_bendIndex = -1;
    // A drag that ends with the points it began with records nothing, because RecordBendPoints
    // compares the two lists.
    RecordBendPoints(std::move(m_bendStartPoints), m_hoveredLink.GetBendPoints(m_modifier.GetZoom()));
    m_bendStartPoints.clear();
    Repaint();
}

// After a drag, insertion or removal the link already has newPoints; when straightening, it still
// has oldPoints and the action makes the change.
void CSchematicWnd::RecordBendPoints(std::vector<PointF> oldPoints, std::vector<PointF> newPoints)
{
    if (m_hoveredLink.IsNull() || oldPoints == newPoints)
        return;
    ExecuteEditAction(
        std::make_unique<LinkPointsAction>(&m_modifier, m_hoveredLink, std::move(oldPoints), std::move(newPoints)));
}

// Returns false only for a command it does not know; a known one with nothing to do still counts
// as handled.
bool CSchematicWnd::OnLinkCommand(int command)
{
    const float z = m_modifier.GetZoom();
    const PointF p = m_modifier.ToSchematicPoint(static_cast<float>(m_lastPoint.x), static_cast<float>(m_lastPoint.y));
    switch (command) {
    case kDeleteLinkCommand:
        DeleteHoveredLink();
        break;
    case kDeletePointCommand: {
        const int i = m_hoveredLink.HitBendPoint(p.X, p.Y, z / 2, z);
        if (i < 0)
            return true;
        // Copied before the removal, as the action needs the points from both sides of the change.
        std::vector<PointF> oldPoints = m_hoveredLink.GetBendPoints(z);
        m_hoveredLink.RemoveBendPoint(i);
        RecordBendPoints(std::move(oldPoints), m_hoveredLink.GetBendPoints(z));
        break;
    }
    case kStraightenLinkCommand:
        if (!m_hoveredLink.HasBendPoints())
            return true;
        RecordBendPoints(m_hoveredLink.GetBendPoints(z), {});
        break;
    case kAddPointCommand: {
        POINT snapped = m_lastPoint;
        SnapToGrid(snapped);
        const PointF q = m_modifier.ToSchematicPoint(static_cast<float>(snapped.x), static_cast<float>(snapped.y));
        std::vector<PointF> oldPoints = m_hoveredLink.GetBendPoints(z);
        m_bendIndex = m_hoveredLink.InsertBendPoint(q.X, q.Y, z);
        RecordBendPoints(std::move(oldPoints), m_hoveredLink.GetBendPoints(z));
        break;
    }
    default:
        return false;
    }
    Repaint();
    m_modifier.Redraw(false);
    return true;
}

// The menu opens at x, y, but the hit test uses m_lastPoint with the same arguments as
// OnLinkCommand, so the delete item is enabled just when that command would find a point.
void CSchematicWnd::ShowLinkMenu(int x, int y)
{
    const float z = m_modifier.GetZoom();
    const PointF p = m_modifier.ToSchematicPoint(static_cast<float>(m_lastPoint.x), static_cast<float>(m_lastPoint.y));
    const bool onBendPoint = m_hoveredLink.HitBendPoint(p.X, p.Y, z / 2, z) >= 0;
    const bool bent = m_hoveredLink.HasBendPoints();
    TrackContextSubmenu(kContextMenu, kLinkMenuPosition, x, y, this, [&](CMenu& popup) {
        const auto enable = [&](int command, bool on) { popup.EnableMenuItem(command, on ? MF_ENABLED : MF_GRAYED); };
        enable(kAddPointCommand, !onBendPoint);
        enable(kDeletePointCommand, onBendPoint);
        enable(kStraightenLinkCommand, bent);
    });
}

} // namespace korvane
