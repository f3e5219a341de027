// The schematic window's right press: the connection type chooser on a generic module pin, the controls drawn in
// component blocks, the front-panel editor's stacking menu and the context menus of menu 172 for the selection and
// empty space.
#include "editor/CSchematicWnd.h"

#include "editor/CConnTypeChooser.h"
#include "platform/EditorSettings.h"
#include "platform/window/CMenu.h"
#include "platform/window/Cursors.h"

namespace korvane {

namespace {

// The popups of menu 172 by position.
constexpr int kPopupSchematic = 0;
constexpr int kPopupSingle = 1;
constexpr int kPopupSingleModule = 2;
constexpr int kPopupMultiple = 3;
constexpr int kPopupStacking = 5;

} // namespace

void CSchematicWnd::OnRButtonDown(std::uint32_t flags, POINT point)
{
    RightPress(flags, point);
    CWnd::OnRButtonDown(flags, point);
}

void CSchematicWnd::RightPress(std::uint32_t flags, POINT point)
{
    // During a selection drag the right button links the offered candidates at once.
    if (m_selectionDrag && m_editingEnabled) {
        CommitCandidates();
        return;
    }
    if (m_resizeDrag || m_linkDrag || m_controlDrag)
        return;
    // The right button joining a left press pans.
    if ((flags & MK_LBUTTON) && m_bandRect.IsEmpty() && m_editingEnabled) {
        UpdateCursor(flags, point.x, point.y);
        m_rubberBand = 0;
        StartPanning(true);
        return;
    }
    if (!m_bandRect.IsEmpty())
        return;
    const POINT p = SchematicPoint(point.x, point.y);
    const ComponentHandle h = ComponentAt(p);
    const int popup = h.IsNull() ? EmptySpaceRightPress(point) : ComponentRightPress(flags, point, p, h);
    if (popup >= 0)
        ShowContextSubmenu(kContextMenu, popup, point.x, point.y);
}

int CSchematicWnd::ComponentRightPress(std::uint32_t flags, POINT point, POINT p, const ComponentHandle& h)
{
    const float z = m_modifier.GetZoom();
    const float px = static_cast<float>(p.x);
    const float py = static_cast<float>(p.y);
    m_toolTip.ShowTip({}, {});
    const bool editing = m_editingEnabled && !m_syncPaint;
    const int connector = h.GetConnectorAt(p.x, p.y, z);
    if (connector >= 0 && h.IsSingleGenericPin() && editing) {
        SetCursor(Cursors::LoadSystemCursor(IDC_ARROW));
        m_cursorId = 0;
        m_connectorHoverBox.Release(true);
        const POINT screen = ClientToScreen(point);
        CConnTypeChooser::Open(this, screen.x, screen.y, h, connector);
        return -1;
    }
    const bool control = h.HitTestControl(px, py, z);
    const bool panel = editing && IsPanelEditTarget(h) && PanelEditLayer(h).HitPanelArea(p.x, p.y, z);
    const bool handled = panel && PanelContextMenu(h, flags, point);
    if (!control && m_editingEnabled && !handled && !h.HitCaptionBox(this, px, py, z)) {
        if (flags & MK_SHIFT)
            m_modifier.SelectAt(p.x, p.y, true);
        else if (!m_modifier.IsSelected(h))
            m_modifier.SelectAt(p.x, p.y, false);
    }
    // In front-panel mode only modules have controls there, as for the left press.
    if (control && !handled && !m_syncPaint && (!IsFrontPanelMode() || h.IsModule())) {
        if (!m_controlDrag)
            m_controlTarget = h;
        m_controlDrag = 1;
        SendMouse(m_controlTarget, &ComponentHandle::OnRButtonDown, p);
        return -1;
    }
    if (!m_editingEnabled || handled)
        return -1;
    Repaint();
    if (m_modifier.GetSelection().size() != 1)
        return kPopupMultiple;
    return m_modifier.AnySelectedIsModule() ? kPopupSingleModule : kPopupSingle;
}

int CSchematicWnd::EmptySpaceRightPress(POINT point)
{
    if (!m_editingEnabled)
        return -1;
    if (m_linkHover && !m_syncPaint) {
        ShowLinkMenu(point.x, point.y);
        return -1;
    }
    if (GetEditorSettings().m_rightClickOutOfModule) {
        GoOut();
        return -1;
    }
    return kPopupSchematic;
}

bool CSchematicWnd::PanelContextMenu(const ComponentHandle& module, std::uint32_t, POINT point)
{
    m_panelEditor.SetModule(module);
    const POINT p = SchematicPoint(point.x, point.y);
    if (!m_panelEditor.SelectReceiverItems(p.x, p.y, m_modifier.GetZoom()))
        return false;
    RedrawSelection();
    const std::uint32_t down = m_panelEditor.CanMoveReceiverDown() ? MF_ENABLED : MF_GRAYED;
    const std::uint32_t up = m_panelEditor.CanMoveReceiverUp() ? MF_ENABLED : MF_GRAYED;
    // The stacking commands come back to this window.
    TrackContextSubmenu(kContextMenu, kPopupStacking, point.x, point.y, this, [&](CMenu& stacking) {
        stacking.EnableMenuItem(kStackLast, MF_BYCOMMAND | down);
        stacking.EnableMenuItem(kStackLater, MF_BYCOMMAND | down);
        stacking.EnableMenuItem(kStackFirst, MF_BYCOMMAND | up);
        stacking.EnableMenuItem(kStackEarlier, MF_BYCOMMAND | up);
    });
    return true;
}

} // namespace korvane
