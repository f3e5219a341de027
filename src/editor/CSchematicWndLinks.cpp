// The schematic window's link dragging: a drag from an output makes a link; a drag from a linked input picks up
// its last link to detach it, move it to the front of the input's list or move it to another input. Also the link
// under the mouse (hover, the frozen-link explanation) and its deletion.
#include "editor/CSchematicWnd.h"

#include "drawing/AreaRules.h"
#include "editor/LinkActions.h"
#include "model/links/CLink.h"
#include "model/links/LinkAppearance.h"
#include "model/modules/CInstModule.h"
#include "model/SchematicContainer.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>
#include <cmath>

namespace korvane {

using namespace graphics;

namespace {

constexpr char kFrozenLinkText[] =
    "Frozen Link\nLinks shown as dotted red lines have been frozen by the software because they form part of an "
    "infinite loop.\nIn most cases you should remove such links from your schematic. If more than one link is "
    "frozen it may be that only the link that feeds back needs to be removed, the others then just need to be "
    "replaced";

RectF Grown(const RectF& r, float d)
{
    return {r.X - d, r.Y - d, r.Width + 2 * d, r.Height + 2 * d};
}

RectF Spanning(PointF a, PointF b)
{
    return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::abs(b.X - a.X), std::abs(b.Y - a.Y)};
}

bool HasArea(const RectF& r)
{
    return r.Width > 0 && r.Height > 0;
}

// The area a link drawn through the points covers: its curve when it bends, else the span of its ends.
RectF CurveBounds(const std::vector<PointF>& points)
{
    if (points.size() > 2)
        return LinkCurvePath(points).GetBounds();
    return points.size() == 2 ? Spanning(points.front(), points.back()) : RectF{};
}

// The mouse-message flags of the keys and the left button as they are now.
std::uint32_t HeldKeyFlags()
{
    std::uint32_t flags = GetModifierKeyFlags();
    if (GetKeyState(VK_LBUTTON) < 0)
        flags |= MK_LBUTTON;
    return flags;
}

int Rounded(float v)
{
    return static_cast<int>(v + 0.5f);
}

} // namespace

void CSchematicWnd::StartLinkDrag(int startX, int startY, int pressX, int pressY)
{
    CKVToolTipCtrl& tip = m_toolTip.GetToolTip();
    if (tip.IsCreated() && tip.IsWindowVisible()) {
        m_toolTip.Hide(false);
        // The hint must be gone from the screen before the drag draws.
        if (WindowSystem* system = GetWindowSystem())
            system->PumpPaintOnly();
    }
    m_linkDrag = 1;
    SetCapture();
    m_linkStart = {startX, startY};
    LinkDragStep(pressX, pressY, pressX, pressY);
}

void CSchematicWnd::LinkDragStep(int previousX, int previousY, int x, int y)
{
    const float z = m_modifier.GetZoom();
    const POINT press = SchematicPoint(m_downPoint.x, m_downPoint.y);
    const POINT p = SchematicPoint(x, y);

    // The drop target.
    m_linkTargetValid = 1;
    RectF target;
    const ComponentHandle h = ComponentAt(p);
    const int c = h.IsNull() ? -1 : h.GetConnectorAt(p.x, p.y, z);
    if (h.IsInputIndex(c)) {
        if (m_modifier.CanLinkAtPoints(press.x, press.y, p.x, p.y)) {
            target = h.GetConnectorRect(c, z);
            const PointF centre = h.GetConnectorCentre(c, z);
            m_lastPoint = ToPoint(m_modifier.ToScreenPoint(centre.X, centre.Y));
        } else {
            m_linkTargetValid = 0;
        }
    } else if (h.IsOutputIndex(c)) {
        m_linkTargetValid = 0;
    }
    const RectF oldBox = m_dropTargetBox.GetBox();
    const bool wasShown = m_dropTargetBox.IsShown();
    const RectF box = HasArea(target) ? Grown(m_modifier.ToScreenRect(target), z) : RectF{};
    m_dropTargetBox.Update(HasArea(box), box, false);
    // Taking the outline down releases the capture; the drag keeps it so that a release anywhere ends it.
    if (wasShown && !m_dropTargetBox.IsShown())
        SetCapture();
    if (wasShown && !(oldBox == box))
        RedrawRect(ToRect(oldBox));
    if (m_dropTargetBox.IsShown())
        RedrawRect(ToRect(box));
    UpdateCursor(MK_LBUTTON, x, y);

    // The source, and the area of the dragged line before and after the move.
    const ComponentHandle source = ComponentAt(press);
    if (source.IsNull()) {
        FinishLinkDrag();
        return;
    }
    const int sourceConnector = source.GetConnectorAt(press.x, press.y, z);
    const PointF previous = m_modifier.ToSchematicPoint(static_cast<float>(previousX), static_cast<float>(previousY));
    const PointF current =
        m_modifier.ToSchematicPoint(static_cast<float>(m_lastPoint.x), static_cast<float>(m_lastPoint.y));
    RectF area;
    if (source.IsInputIndex(sourceConnector)) {
        // A re-routed link: its curve ends at the mouse.
        std::vector<PointF> points = source.GetLastLink(sourceConnector).GetPoints(z);
        if (points.empty())
            return;
        points.back() = previous;
        const RectF before = Grown(CurveBounds(points), 2 * z);
        points.back() = current;
        area = m_modifier.ToScreenRect(UnionRect(before, Grown(CurveBounds(points), 2 * z)));
    } else {
        const PointF start{static_cast<float>(m_linkStart.x), static_cast<float>(m_linkStart.y)};
        const PointF end{static_cast<float>(m_lastPoint.x), static_cast<float>(m_lastPoint.y)};
        area = UnionRect(Grown(Spanning(start, {static_cast<float>(previousX), static_cast<float>(previousY)}), 2 * z),
                         Grown(Spanning(start, end), 2 * z));
    }
    RedrawRect(ToRect(area));
}

void CSchematicWnd::FinishLinkDrag()
{
    ReleaseWindowCapture();
    m_linkDrag = 0;
    if (m_linkTargetValid) {
        const PointF a =
            m_modifier.ToSchematicPoint(static_cast<float>(m_downPoint.x), static_cast<float>(m_downPoint.y));
        const PointF b =
            m_modifier.ToSchematicPoint(static_cast<float>(m_lastPoint.x), static_cast<float>(m_lastPoint.y));
        EndLinkDrag(Rounded(a.X), Rounded(a.Y), Rounded(b.X), Rounded(b.Y));
    }
    m_dropTargetBox.Release(false);
    m_connectorHoverBox.Release(false);
    Repaint();
}

void CSchematicWnd::OnCancelMode()
{
    if (m_linkDrag) {
        m_linkTargetValid = 0;
        FinishLinkDrag();
    }
    CWnd::OnCancelMode();
}

void CSchematicWnd::EndLinkDrag(int startX, int startY, int endX, int endY)
{
    const float z = m_modifier.GetZoom();
    ComponentHandle s, t;
    const int i = m_modifier.HitTestComponent(startX, startY, s) ? s.GetConnectorAt(startX, startY, z) : -1;
    const int j = m_modifier.HitTestComponent(endX, endY, t) ? t.GetConnectorAt(endX, endY, z) : -1;
    // A link only ever ends on an input: a drop on an output changes nothing.
    const bool onInput = t.IsInputIndex(j);
    std::unique_ptr<EditAction> action;
    if (s.IsOutputIndex(i)) {
        if (onInput)
            action = std::make_unique<CreateLinkAction>(&m_modifier, s, i, t, j);
    } else if (s.InputHasLinks(i)) {
        if (j < 0) {
            action = std::make_unique<DetachLinkAction>(&m_modifier, s, i);
        } else if (t == s && j == i) {
            // The last link becomes the first; a single link put back where it was changes nothing.
            if (s.GetLastLink(i).GetEndPosition() > 0)
                action = std::make_unique<ReorderInputLinksAction>(&m_modifier, s, i, -1, 0);
        } else if (onInput) {
            action = std::make_unique<MoveLinkAction>(&m_modifier, s, i, t, j);
        }
    }
    ExecuteEditAction(std::move(action));
}

void CSchematicWnd::DeleteHoveredLink()
{
    const LinkKey key = LinkKey::FromLink(m_hoveredLink);
    m_linkHover = 0;
    RedrawHoveredLink();
    if (!key.start.IsNull() && !key.end.IsNull())
        ExecuteEditAction(
            std::make_unique<DeleteLinkAction>(&m_modifier, key.start, key.end, key.startIndex, key.endIndex));
    // The link now belongs to the undo history, which may destroy it.
    m_hoveredLink = {};
    m_modifier.RedrawViewsExcept(this);
}

bool CSchematicWnd::IsShownLink(const LinkHandle& link) const
{
    const ComponentHandle module = m_modifier.GetCurrentModule();
    if (link.IsNull() || !module.IsModule())
        return false;
    const SchematicContainer& container = *static_cast<CInstModule*>(module.GetComponent())->GetContainer();
    for (int i = 0; i < container.GetLinkCount(); ++i)
        if (container.GetLink(i) == link.GetLink())
            return true;
    return false;
}

void CSchematicWnd::ForgetRemovedHoveredLink()
{
    if (!IsShownLink(m_hoveredLink)) {
        m_hoveredLink = {};
        m_linkHover = 0;
    }
}

void CSchematicWnd::UpdateLinkHover(int x, int y)
{
    if (IsFrontPanelMode())
        return;
    const float z = m_modifier.GetZoom();
    const POINT p = SchematicPoint(x, y);
    const ComponentHandle h = ComponentAt(p);
    const bool blocked = (!h.IsNull() && (h.HitResizeGrip(static_cast<float>(p.x), static_cast<float>(p.y), z) ||
                                          m_modifier.IsSelected(h))) ||
                         m_hoverAction != -1 || m_connectorHoverBox.IsShown();
    ForgetRemovedHoveredLink();
    LinkHandle link;
    if (blocked) {
        if (m_linkHover) {
            m_linkHover = 0;
            RedrawHoveredLink();
            if (m_hoverAction == -1)
                m_toolTip.Hide(false);
        }
    } else if (FindLinkAt({x, y}, link)) {
        if (link.IsFrozen())
            m_toolTip.ShowTip(kFrozenLinkText, {x - 3, y - 3, x + 3, y + 3});
        if (!(link == m_hoveredLink)) {
            RedrawHoveredLink();
            m_hoveredLink = link;
        }
        m_linkHover = 1;
        RedrawHoveredLink();
    } else if (m_linkHover) {
        m_linkHover = 0;
        m_toolTip.Hide(false);
        RedrawHoveredLink();
    }
    UpdateCursor(HeldKeyFlags(), x, y);
}

} // namespace korvane
