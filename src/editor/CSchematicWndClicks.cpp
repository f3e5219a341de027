// The schematic window's other mouse messages: double clicks, the right button's release and double click, the
// middle button, the loss of focus, the synchronise painter click and the caption hover.
#include "editor/CSchematicWnd.h"

#include "editor/ModuleActions.h"
#include "engine/CSynth.h"
#include "platform/window/WindowSystem.h"

namespace korvane {

// Tries the possible meanings of a double click in a fixed order and stops at the first that
// applies: action button, link work, empty space, pending properties, panel editing, then the
// module or its control.
void CSchematicWnd::OnLButtonDblClk(std::uint32_t flags, POINT point)
{
    m_lastPoint = point;
    if (m_actionFired) {
        // The first click fired an action button.
        m_actionFired = 0;
        return;
    }
    if (m_hoverAction != -1 || m_linkDrag || m_linkHover)
        return;
    const float z = m_modifier.GetZoom();
    const POINT p = SchematicPoint(point.x, point.y);
    const float px = static_cast<float>(p.x);
    const float py = static_cast<float>(p.y);
    const ComponentHandle h = ComponentAt(p);
    if (h.IsNull()) {
        // At the top level the double click is two presses on empty space.
        if (m_editingEnabled && !GoOut()) {
            OnLButtonDown(flags, point);
            OnLButtonDown(flags, point);
        }
        return;
    }
    if (m_propertiesPending) {
        m_modifier.SetSelectedEditorFlag(true);
        return;
    }
    if (!m_syncPaint && !m_bendDrag && IsPanelEditTarget(h) && !h.HitResizeGrip(px, py, z) && m_editingEnabled &&
        h.HitTestPanel(px, py, z)) {
        PanelDoubleClick(flags, point, h);
        return;
    }
    const bool control = h.HitTestControl(px, py, z);
    // The synchronise painter takes the click even over a control and even while editing is
    // disabled.
    if ((!control || m_syncPaint) && (m_editingEnabled || m_syncPaint)) {
        const int c = h.GetConnectorAt(p.x, p.y, z);
        if (h.InputHasLinks(c) || !h.IsModule())
            return;
        const bool ctrl = (flags & MK_CONTROL) != 0;
        // Without the painter, Ctrl toggles the properties and a plain double click opens the
        // module; with the painter, Ctrl opens it and a plain one does nothing.
        if (!m_syncPaint && ctrl)
            m_modifier.ToggleSelectedProperties();
        else if ((!m_syncPaint || ctrl) && h.IsEditableInBasicMode() && m_modifier.IsSelected(h))
            OpenSelectedModule();
    } else if (control && (!IsFrontPanelMode() || h.IsModule())) {
        PressControl(h, p, &ComponentHandle::OnLButtonDblClk);
    }
}

// Passes the release to the control that holds the mouse, unless a front-panel drag is running.
void CSchematicWnd::OnRButtonUp(std::uint32_t flags, POINT point)
{
    m_lastPoint = point;
    EndPanning();
    if (!m_panelDrag && m_controlDrag) {
        SendMouse(m_controlTarget, &ComponentHandle::OnRButtonUp, SchematicPoint(point.x, point.y));
        // Asked only after the control has handled the release: while the synth still has a
        // capture owner, the control gesture goes on. No synth counts as no owner.
        CSynth* synth = m_modifier.GetSynth();
        if (!synth || !synth->m_pCaptureOwner)
            FinishControl();
    }
    CWnd::OnRButtonUp(flags, point);
}

void CSchematicWnd::OnRButtonDblClk(std::uint32_t flags, POINT point)
{
    m_lastPoint = point;
    const POINT p = SchematicPoint(point.x, point.y);
    const ComponentHandle h = ComponentAt(p);
    const bool control = !m_linkHover && !m_syncPaint &&
                         h.HitTestControl(static_cast<float>(p.x), static_cast<float>(p.y), m_modifier.GetZoom()) &&
                         (!IsFrontPanelMode() || h.IsModule());
    if (control) {
        // Windows sends the double click in place of the second press, so the control gets a press
        // first, and m_controlDrag makes OnRButtonUp deliver the matching release.
        m_controlTarget = h;
        m_controlDrag = 1;
        SendMouse(h, &ComponentHandle::OnRButtonDown, p);
        SendMouse(h, &ComponentHandle::OnRButtonDblClk, p);
    } else if (m_editingEnabled) {
        GoOut();
        RedrawToolbox();
        // The mouse flags carry no Alt bit, so Alt is read from the key state, which is negative
        // while the key is down.
        const bool allModifiers = (flags & MK_SHIFT) && (flags & MK_CONTROL) && GetKeyState(VK_MENU) < 0;
        if (allModifiers) {
            m_plainBackground = !m_plainBackground;
            Repaint();
        }
    }
    CWnd::OnRButtonDblClk(flags, point);
}

void CSchematicWnd::OnMButtonDown(std::uint32_t flags, POINT point)
{
    if (m_editingEnabled)
        ResetView();
    CWnd::OnMButtonDown(flags, point);
}

void CSchematicWnd::OnKillFocus(CWnd* newWindow)
{
    CWnd::OnKillFocus(newWindow);
    if (m_controlDrag) {
        // The message brings no position, so the held control gets its release at the last
        // recorded pointer position.
        SendMouse(m_controlTarget, &ComponentHandle::OnLButtonUpCaptured, SchematicPoint(m_lastPoint.x, m_lastPoint.y));
        m_controlDrag = 0;
    }
    EndPanning();
    // While an action button is hovered the candidates stay, because "Link Selected" takes its
    // links from them.
    if (m_hoverAction == -1)
        CancelAutoLink();
    m_linkHover = 0;
    m_buttonDown = 0;
    m_dragSelection.clear();
    // Whatever gesture held the mouse lets go of it.
    ReleaseWindowCapture();
    InvalidateBuffers();
    m_forcePaint = 1;
}

void CSchematicWnd::OnSyncPaintClick()
{
    const std::vector<ComponentHandle>& selection = m_modifier.GetSelection();
    if (selection.size() != 1 || !selection.front().IsModule() || m_syncSource.IsNull())
        return;
    const ComponentHandle module = selection.front();
    std::int16_t id = 0;
    // A module already synced with the source skips this block and is given id 0. The source
    // itself, or a module not yet synced, gets the source's id, provided the structures are equal.
    if (module == m_syncSource || !module.IsSyncedWith(m_syncSource)) {
        if (!m_syncSource.IsStructurallyEqual(module))
            return;
        // The source may have no id yet, so it is ensured before being read.
        m_syncSource.EnsureSyncId();
        id = m_syncSource.GetSyncId();
    }
    m_modifier.FlashSelection();
    constexpr std::uint8_t kKeepPainterState = 1;
    ExecuteEditAction(std::make_unique<SetSyncIdAction>(&m_modifier, std::vector<ComponentHandle>{module}, id,
                                                        kKeepPainterState));
}

// Keeps m_captionHover and m_captionTarget in step with the pointer. A component with an empty
// caption reacts only while Ctrl is held, which makes it possible to reach a name that is not
// there yet.
void CSchematicWnd::UpdateCaptionHover(std::uint32_t flags, int x, int y)
{
    if (IsFrontPanelMode())
        return;
    const float z = m_modifier.GetZoom();
    const POINT p = SchematicPoint(x, y);
    const ComponentHandle h = ComponentAt(p);
    const bool hovered = h.HitCaptionBox(this, static_cast<float>(p.x), static_cast<float>(p.y), z) &&
                         (!h.GetCaption().empty() || (flags & MK_CONTROL)) && m_hoverAction == -1 &&
                         !m_connectorHoverBox.IsShown();
    if (hovered && m_captionHover && h == m_captionTarget)
        return;
    // The old caption is redrawn without its hover before m_captionTarget moves on to the new
    // component.
    if (m_captionHover) {
        m_captionHover = 0;
        RedrawCaption();
    }
    if (hovered) {
        m_captionHover = 1;
        m_captionTarget = h;
        RedrawCaption();
    }
}

} // namespace korvane
