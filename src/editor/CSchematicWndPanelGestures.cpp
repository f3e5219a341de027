// The schematic window's front-panel editing gestures: the press on a panel edited in place, its drag steps and
// its double click. The release that ends and records them belongs to the window's front-panel commands.
#include "editor/CSchematicWnd.h"

#include "editor/EditorDrawing.h"
#include "platform/EditorSettings.h"

#include <algorithm>

namespace korvane {

namespace {

// Edits a module's panel in place through m_panelEditor, which holds the module and the selected
// items. PanelPress runs its hit tests in a fixed order and sets the flag of the gesture it
// starts; PanelDragStep reads those flags in turn on each move. The steps depend on m_downPoint
// from the press and on m_prevPoint, which OnMouseMove updates before it calls them. A step that
// changes items takes their dirty rectangle before and after, so that both the old and the new
// place are redrawn.
RECT Grown(const RECT& r, int by)
{
    return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}

} // namespace

// The edge is tested first, then the label, the grip and last the items, so an edge wins where
// they overlap. A press on the label sets m_panelDrag but none of the gesture flags, so its moves
// only hide the tip and update the cursor.
void CSchematicWnd::PanelPress(std::uint32_t flags, POINT point, const ComponentHandle& module)
{
    SetCapture();
    m_panelEditor.SetModule(module);
    const float z = m_modifier.GetZoom();
    const POINT p = SchematicPoint(point.x, point.y);
    // Declared outside the condition so that whatever MeasuringGraphics puts in it outlives the
    // hit test.
    std::unique_ptr<graphics::Bitmap> probe;
    const int edge = m_panelEditor.HitPanelEdge(p.x, p.y, z);
    if (edge != PanelEditLayer::kEdgeNone) {
        m_panelEdge = edge;
        // The rectangle at the press stays the base for the whole drag; DraggedPanelRect applies
        // the full distance to it each time.
        m_panelRect = module.GetPanelRect(z);
        m_panelEdgeDrag = 1;
    } else if (m_panelEditor.HitLabel(p.x, p.y, z, *MeasuringGraphics(this, probe))) {
        // The measured label switches its unit, for this session only.
        bool& pixels = GetEditorSettings().m_showMeasurementsInPixels;
        pixels = !pixels;
        RedrawSelection();
    } else if (m_panelEditor.HitGrip(p.x, p.y, z) && m_panelEditor.GetSelectionCount() == 1) {
        m_panelResize = 1;
        m_panelItemRect = m_panelEditor.GetItemRect(m_panelEditor.GetSelectedItems().front(), z);
        // The selection's top-left in client pixels: the pointer minus it is the item's new size.
        const POINT origin = m_panelEditor.GetSelectionOrigin(z, 0, 0);
        const graphics::PointF view = m_modifier.GetViewOrigin();
        // With the selection's left at 140 and the view origin at 100 the offset is 40, so a
        // pointer at client x 100 makes the item 60 pixels wide.
        m_panelGrabOffset = {origin.x - static_cast<int>(view.X), origin.y - static_cast<int>(view.Y)};
    } else {
        if (m_panelEditor.SelectAt(flags, p.x, p.y, z)) {
            m_panelItemMove = 1;
        } else if (!(flags & MK_SHIFT)) {
            m_panelEditor.SetSelectedItems({});
            m_panelRubberBand = 1;
            m_savedPanelSelection = m_panelEditor.GetSelectedItems();
        }
        // The anchor is set after the selection has its final content for this press.
        m_panelEditor.SetAnchor(z);
        // Tells the first move step that no earlier offset has been applied yet.
        m_panelMoveFirst = 1;
        RedrawSelection();
    }
    m_panelDrag = 1;
}

// Both points are snapped before they are subtracted, so the distance runs from grid point to grid
// point. A left or top edge changes position and size together to keep the opposite edge still: X
// 10 and Width 100 dragged by 5 give X 15 and Width 95, and the right edge stays at 110.
graphics::RectF CSchematicWnd::DraggedPanelRect(POINT point) const
{
    POINT press = m_downPoint;
    SnapToGrid(point);
    SnapToGrid(press);
    const float dx = static_cast<float>(point.x - press.x);
    const float dy = static_cast<float>(point.y - press.y);
    graphics::RectF r = m_panelRect;
    switch (m_panelEdge) {
    case PanelEditLayer::kEdgeLeft:
        r.X += dx;
        r.Width -= dx;
        break;
    case PanelEditLayer::kEdgeTop:
        r.Y += dy;
        r.Height -= dy;
        break;
    case PanelEditLayer::kEdgeRight:
        r.Width += dx;
        break;
    case PanelEditLayer::kEdgeBottom:
        r.Height += dy;
        break;
    default:
        break;
    }
    return r;
}

void CSchematicWnd::PanelDragStep(std::uint32_t flags, POINT point)
{
    m_toolTip.Hide(false);
    UpdateCursor(flags, point.x, point.y);
    const float z = m_modifier.GetZoom();
    const ComponentHandle& module = m_panelEditor.GetModule();
    if (m_panelEdgeDrag) {
        const graphics::RectF r = DraggedPanelRect(point);
        module.SetPanelRect(r.X, r.Y, r.Width, r.Height, z);
        RedrawSelection();
    } else if (m_panelResize) {
        POINT corner = point;
        SnapToGrid(corner);
        // Must be read before the size changes, or the area of a shrinking item would not be
        // redrawn.
        const RECT before = m_panelEditor.GetDirtyRect(z, 0, 0);
        m_panelEditor.SetSingleItemSize(static_cast<float>(corner.x - m_panelGrabOffset.x),
                                        static_cast<float>(corner.y - m_panelGrabOffset.y), z);
        RedrawComponentViewRect(module.GetComponent(),
                                ToClientRect(before.United(m_panelEditor.GetDirtyRect(z, 0, 0))));
    } else if (m_panelRubberBand) {
        // The band drawn last time ended at the previous pointer position. The margin of 2 covers
        // the line's thickness on both sides of the rectangle.
        const RECT oldBand = Grown(BandFrom(m_prevPoint.x, m_prevPoint.y), 2);
        const RECT band = BandFrom(point.x, point.y);
        // Kept in schematic coordinates; DrawRubberBand converts it back to the screen.
        m_bandRect = ToRect(m_modifier.ToSchematicRect(band.left, band.top, band.right, band.bottom));
        const RECT before = m_panelEditor.GetDirtyRect(z, 0, 0);
        // Each step starts again from the selection saved at the press, so items that the band has
        // left drop out.
        m_panelEditor.SetSelectedItems(m_savedPanelSelection);
        const POINT a = SchematicPoint(m_downPoint.x, m_downPoint.y);
        const POINT b = SchematicPoint(point.x, point.y);
        const bool add = (flags & MK_SHIFT) != 0;
        // The setting decides whether an item must lie wholly inside the band or only be touched
        // by it.
        if (GetEditorSettings().m_dragSelectEnclose)
            m_panelEditor.SelectContainedInRect(a.x, a.y, b.x, b.y, z, add);
        else
            m_panelEditor.SelectTouchingRect(a.x, a.y, b.x, b.y, z, add);
        const RECT dirty = ToClientRect(before.United(m_panelEditor.GetDirtyRect(z, 0, 0)));
        RedrawRect(dirty.United(Grown(band, 2)).United(oldBand));
    } else if (m_panelItemMove && !(point.x == m_prevPoint.x && point.y == m_prevPoint.y)) {
        // Holding Ctrl moves the items without snapping.
        const bool snap = !(flags & MK_CONTROL);
        const POINT down = SchematicPoint(m_downPoint.x, m_downPoint.y);
        // Gives the snapped distance from the press to a client point, not from one move to the
        // next, so small moves that each stay below a snap step still add up.
        const auto offsetTo = [&](POINT client) {
            const POINT at = SchematicPoint(client.x, client.y);
            return m_panelEditor.SnapDelta(static_cast<float>(at.x - down.x), static_cast<float>(at.y - down.y), z,
                                           snap, true);
        };
        const RECT before = m_panelEditor.GetDirtyRect(z, 0, 0);
        // Takes back the offset of the previous point before the new one is applied: with 8 before
        // and 16 now, the items move by -8 and then by 16, a net 8.
        if (!m_panelMoveFirst) {
            const graphics::PointF previous = offsetTo(m_prevPoint);
            m_panelEditor.MoveSelectionBy(-previous.X, -previous.Y, z);
        }
        const graphics::PointF offset = offsetTo(point);
        m_panelEditor.MoveSelectionBy(offset.X, offset.Y, z);
        m_panelMoveFirst = 0;
        RedrawComponentViewRect(module.GetComponent(),
                                ToClientRect(before.United(m_panelEditor.GetDirtyRect(z, 0, 0))));
    }
}

// Opens the inside of the panel's module at the item under the pointer. A hit on the label ends it
// early, as does a point without an item, a selection that is not a single item or a module that
// is not editable in basic mode.
void CSchematicWnd::PanelDoubleClick(std::uint32_t, POINT point, const ComponentHandle& module)
{
    m_panelEditor.SetModule(module);
    const float z = m_modifier.GetZoom();
    const POINT p = SchematicPoint(point.x, point.y);
    std::unique_ptr<graphics::Bitmap> probe;
    if (m_panelEditor.HitLabel(p.x, p.y, z, *MeasuringGraphics(this, probe)) ||
        !m_panelEditor.SelectForContextMenu(p.x, p.y, z))
        return;
    const ComponentHandle item = m_panelEditor.GetSingleSelectedItem();
    if (item.IsNull() || !module.IsEditableInBasicMode())
        return;
    const ComponentHandle owner = item.GetParent();
    // The item's parent is what gets selected, so the view first enters the module that contains
    // that parent.
    m_modifier.EnterModule(owner.GetParent());
    m_modifier.SetSelected(owner, true);
}

void CSchematicWnd::LeavePanelEditing()
{
    // An empty handle detaches the panel editor from the module it was working on.
    m_panelEditor.SetModule(ComponentHandle());
}

bool CSchematicWnd::HasSelectedPanelItems() const
{
    return m_panelEditor.GetSelectionCount() > 0;
}

} // namespace korvane
