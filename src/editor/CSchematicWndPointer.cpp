// The schematic window's left button and pointer moves: what a press starts, which gesture a move serves and how a
// release ends it. A press starts at most one gesture; the move and the release serve the running one in a fixed
// order. In front-panel mode only the controls of modules receive the pointer.
#include "editor/CSchematicWnd.h"

#include "editor/ComponentActions.h"
#include "platform/window/PaintDC.h"
#include "platform/window/WindowSystem.h"

namespace korvane {

namespace {

// The whole schematic spans this many grid units on each axis.
constexpr float kGridExtent = 255.0f;

bool KeyHeld(std::uint32_t key)
{
    // GetKeyState sets the top bit of its signed result while the key is down, which makes it
    // negative; the toggle state in the lowest bit does not count.
    return GetKeyState(key) < 0;
}

} // namespace

// Calls one of the handle's mouse methods through a member pointer, with the point in schematic
// coordinates. The device context lives just for the call, so a component can draw while it
// handles the event but must not keep the graphics.
bool CSchematicWnd::SendMouse(const ComponentHandle& target, MouseOperation operation, POINT schematic)
{
    CClientDC dc(*this);
    return (target.*operation)(static_cast<float>(schematic.x), static_cast<float>(schematic.y), m_modifier.GetZoom(),
                               &dc.GetGraphics());
}

// A front panel asks the synth to redraw through EndControl, while the editor invalidates its own
// buffers. Both ways clear m_controlDrag.
void CSchematicWnd::FinishControl()
{
    if (IsFrontPanelMode()) {
        EndControl();
    } else {
        m_controlDrag = 0;
        InvalidateBuffers();
    }
}

// While a control gesture is still running the target is kept, so a further press goes to the
// control that already owns the pointer, not to the one now under it. The optional second
// operation follows the press on the same target and is left out when null.
void CSchematicWnd::PressControl(const ComponentHandle& target, POINT schematic, MouseOperation second)
{
    if (!m_controlDrag)
        m_controlTarget = target;
    m_controlDrag = 1;
    SendMouse(m_controlTarget, &ComponentHandle::OnLButtonDown, schematic);
    if (second)
        SendMouse(m_controlTarget, second, schematic);
}

// ---- The press ----

void CSchematicWnd::OnLButtonDown(std::uint32_t flags, POINT point)
{
    m_actionFired = 0;
    m_propertiesPending = 0;
    WindowSystem* system = GetWindowSystem();
    // The press may start a gesture during which OnPaint skips its work; the flag lets one paint
    // through so that the change of focus still shows.
    if (system && system->GetFocus() != this)
        m_forcePaint = 1;
    if (m_popupCallback) {
        ClearPopupCallback();
        Repaint();
    }
    if (m_linkMenuShown) {
        m_linkMenuShown = 0;
        Repaint();
    }
    SetFocus();

    m_buttonDown = 1;
    // Both points start equal, so the first move measures its distance from the press.
    m_downPoint = m_lastPoint = point;
    // Only a press on the hovered action button lets its release fire it.
    m_actionPressed = 0;
    if (KeyHeld(VK_SPACE)) {
        StartPanning(true);
    } else if (m_hoverAction != -1) {
        // The button fires on the release.
        m_actionPressed = 1;
        CWnd::OnLButtonDown(flags, point);
        return;
    } else {
        const POINT p = SchematicPoint(point.x, point.y);
        const ComponentHandle h = ComponentAt(p);
        if (!h.IsNull())
            PressComponent(flags, point, p, h);
        else
            PressEmptySpace(flags, point);
    }
    UpdateCursor(flags, point.x, point.y);
    CWnd::OnLButtonDown(flags, point);
}

// Decides by priority what a press on a component means: a link drag from a connector, a link
// lying over the block, in-place panel editing, the synchronise painter, a control, and at last
// resizing, caption, properties button or a move of the selection. The selection is updated before
// the control and the later cases are tried, since those work on the selection.
void CSchematicWnd::PressComponent(std::uint32_t flags, POINT point, POINT p, const ComponentHandle& h)
{
    const float z = m_modifier.GetZoom();
    const float px = static_cast<float>(p.x);
    const float py = static_cast<float>(p.y);
    const bool frontPanel = IsFrontPanelMode();
    const bool ctrl = (flags & MK_CONTROL) != 0;
    const bool shift = (flags & MK_SHIFT) != 0;
    const bool gripHit = h.HitResizeGrip(px, py, z);

    // A temporary layer does the hit test, so m_panelEditor keeps its module and selection until
    // PanelPress really starts.
    const bool panelHit = IsPanelEditTarget(h) && PanelEditLayer(h).HitPanelArea(p.x, p.y, z);
    if (!gripHit && !m_syncPaint && !frontPanel) {
        // A connector starts a link drag, even on a selected component.
        const int c = h.GetConnectorAt(p.x, p.y, z);
        graphics::RectF start;
        if (h.IsOutputIndex(c))
            start = h.GetConnectorRect(c, z);
        else if (h.InputHasLinks(c))
            start = h.GetLastSourceRect(c, z);
        // The rectangle stays empty unless an output or a linked input was hit, so its width tells
        // whether there is a connector to drag from. For a linked input it is the rectangle of the
        // last link's source, so the drag line runs from the far end of that link.
        if (start.Width > 0) {
            const POINT centre = ToPoint(m_modifier.ToScreenPoint(start.X + start.Width / 2, start.Y + start.Height / 2));
            StartLinkDrag(centre.x, centre.y, point.x, point.y);
        }
    }
    // Links drawn over a block take the click before the block.
    if (!m_linkDrag && !gripHit && !panelHit && !m_modifier.IsSelected(h) && !m_syncPaint && !frontPanel)
        PressLink(flags, point);
    if (!m_linkDrag && !m_bendDrag && panelHit && !gripHit && !m_syncPaint)
        PanelPress(flags, point, h);
    // Only one of these gestures may own the press; going on would also select or move the block
    // beneath.
    if (m_linkDrag || m_bendDrag || m_panelDrag)
        return;
    const bool control = h.HitTestControl(px, py, z);
    // The synchronise painter takes a module whose control is pressed as any other module.
    const bool paintsModule = m_syncPaint && !ctrl && h.IsModule();
    // Without Shift a block that is already selected leaves the selection as it is, so that
    // dragging it moves the whole group.
    if (!frontPanel && (!control || paintsModule) && m_editingEnabled && !h.HitCaptionBox(this, px, py, z)) {
        if (shift) {
            m_modifier.SelectAt(p.x, p.y, true);
            Repaint();
        } else if (!m_modifier.IsSelected(h)) {
            // Taken before the change, so the redraw covers the blocks that lose their selection
            // as well as the new one.
            const RECT before = GetItemsRect(true);
            m_modifier.ClearSelection(true);
            m_modifier.SetSelected(h, true);
            RedrawRect(before.United(GetItemsRect(true)));
        }
    }
    if (paintsModule) {
        OnSyncPaintClick();
        return;
    }
    if (control && (!frontPanel || h.IsModule())) {
        // A press on a control never changes the selection.
        PressControl(h, p);
        return;
    }
    // From here on the cases edit the schematic, so a window with editing disabled, such as a
    // front panel, stops.
    if (control || !m_editingEnabled)
        return;
    const std::vector<ComponentHandle>& selection = m_modifier.GetSelection();
    if (gripHit && selection.size() == 1) {
        Repaint();
        InvalidateBuffers();
        m_resizeDrag = 1;
        SetCapture();
        // The release pairs this rectangle with the final one in a single ResizeComponentAction.
        m_resizeStart = selection.front().GetGridRect();
    } else if (h.HitCaptionBox(this, px, py, z) && !frontPanel && (!h.GetCaption().empty() || ctrl)) {
        m_captionTarget = h;
        BeginCaptionEdit();
    } else if (h.HitPropertiesButton(px, py, z)) {
        InvalidateBuffers();
        // With Ctrl, a block whose properties are shown has its editor flag flipped; one without
        // them gets the properties and the flag together. The new flag value comes from the
        // pressed block but goes to the whole selection.
        if (ctrl && h.IsPropertiesShown()) {
            m_modifier.SetSelectedEditorFlag(!h.GetEditorFlag());
        } else if (ctrl) {
            m_modifier.ToggleSelectedProperties();
            m_modifier.SetSelectedEditorFlag(true);
            m_propertiesPending = 1;
        } else {
            m_modifier.ToggleSelectedProperties();
            // Tested after the toggle, so the flag is set only when the click has opened the
            // properties, not when it closed them.
            if (h.IsPropertiesShown())
                m_propertiesPending = 1;
        }
    } else {
        // A copy, so the dragged set stays the same if the modifier's selection changes; the
        // release clears it.
        m_dragSelection = selection;
        if (selection.size() == 1)
            ArmAutoLink();
        StartSelectionDrag(point);
    }
}

// Ctrl deletes the link under the pointer, Shift straightens it and a plain press starts bending
// it. Ctrl wins when both are held. The result says that a link was hit, whichever of these
// followed.
bool CSchematicWnd::PressLink(std::uint32_t flags, POINT point)
{
    LinkHandle link;
    if (!FindLinkAt(point, link))
        return false;
    m_hoveredLink = link;
    if (flags & MK_CONTROL)
        DeleteHoveredLink();
    else if (flags & MK_SHIFT)
        OnLinkCommand(kStraightenLinkCommand);
    else
        StartBendDrag(point);
    return true;
}

void CSchematicWnd::PressEmptySpace(std::uint32_t flags, POINT point)
{
    // Forgets the earlier link first, since PressLink sets a new one only on a hit.
    m_hoveredLink = LinkHandle();
    if (!m_syncPaint && !IsFrontPanelMode() && PressLink(flags, point))
        return;
    if (((flags & MK_RBUTTON) || KeyHeld(VK_SPACE)) && m_editingEnabled) {
        StartPanning(true);
        return;
    }
    if (m_syncPaint)
        return;
    // Shift keeps the selection, so that the rubber band can add to it.
    if (!(flags & MK_SHIFT) && m_modifier.HasSelection() && m_editingEnabled) {
        m_modifier.ClearSelection(true);
        Repaint();
    }
    StartRubberBand();
}

// ---- Moves ----

void CSchematicWnd::DeliverHover(POINT p)
{
    // The component hovered so far hears the move first, even when the pointer has already left
    // it, which lets it notice the leaving. A newly entered component then gets the same move and
    // becomes the hovered one.
    if (m_hoverValid && !m_hoverComponent.IsNull())
        SendMouse(m_hoverComponent, &ComponentHandle::OnMouseMove, p);
    const ComponentHandle h = ComponentAt(p);
    // During a selection drag no component counts as hovered.
    if (m_selectionDrag || h.IsNull()) {
        m_hoverValid = 0;
        m_hoverComponent = ComponentHandle();
    } else if (!(h == m_hoverComponent) && (!IsFrontPanelMode() || h.IsModule())) {
        SendMouse(h, &ComponentHandle::OnMouseMove, p);
        m_hoverComponent = h;
        m_hoverValid = 1;
    }
}

void CSchematicWnd::OnMouseMove(std::uint32_t flags, POINT point)
{
    // The steps of the gestures measure from m_prevPoint to m_lastPoint, so both are moved on
    // before any early return.
    m_prevPoint = m_lastPoint;
    m_lastPoint = point;
    const POINT p = SchematicPoint(point.x, point.y);
    // A control gesture owns the pointer: its target hears only the captured moves.
    if (!m_controlDrag)
        DeliverHover(p);

    // Tested again after DeliverHover, because the flag is read afresh here and a running control
    // gesture skips the rest of the move.
    if (m_controlDrag) {
        m_toolTip.Hide(false);
        SendMouse(m_controlTarget, &ComponentHandle::OnMouseDrag, p);
        return;
    }
    if (m_syncPaint && m_hoverComponent.IsModule())
        m_toolTip.Hide(false);
    if (m_panelDrag) {
        PanelDragStep(flags, point);
        return;
    }
    if (m_selectionDrag) {
        DragStep(flags, m_prevPoint.x, m_prevPoint.y, point.x, point.y);
    } else if (m_linkDrag) {
        LinkDragStep(m_prevPoint.x, m_prevPoint.y, point.x, point.y);
    } else if (m_resizeDrag) {
        ResizeStep();
    } else if (m_bendDrag) {
        BendStep(point);
    } else if (m_buttonDown && m_panning) {
        PanStep(flags, point);
    } else if (m_rubberBand) {
        RubberBandStep(m_prevPoint.x, m_prevPoint.y, point.x, point.y, (flags & MK_SHIFT) != 0);
    } else {
        // The editor's feedback; a front panel only lets go of a capture its hovering component took.
        if (!IsFrontPanelMode()) {
            UpdateActionHover(flags, point.x, point.y);
            UpdateConnectorHover(flags, point.x, point.y);
            ForwardHover(flags, point.x, point.y);
            UpdateLinkHover(point.x, point.y);
            UpdateCaptionHover(flags, point.x, point.y);
        }
        // The capture is kept while a component is hovered, because that component still has to
        // hear the pointer leave.
        if (!m_hoverValid && !m_controlDrag)
            ReleaseWindowCapture();
    }
    if (!IsFrontPanelMode())
        UpdateHoverTips(point.x, point.y);
    CWnd::OnMouseMove(flags, point);
}

// Resizes by the snapped distance between the last two pointer positions. An empty selection
// leaves nothing to do.
void CSchematicWnd::ResizeStep()
{
    const std::vector<ComponentHandle>& selection = m_modifier.GetSelection();
    if (selection.empty())
        return;
    POINT previous = m_prevPoint;
    POINT current = m_lastPoint;
    const RECT r = ToRect(m_modifier.ToScreenRect(selection.front().GetPixelRect(m_modifier.GetZoom())));
    // Growing starts only once the pointer has passed the block's far edge.
    if (previous.x < current.x && current.x < r.right)
        current.x = previous.x;
    if (previous.y < current.y && current.y < r.bottom)
        current.y = previous.y;
    // The points are snapped one by one, so a step is zero until the pointer reaches another grid
    // point, and the steps add up to whole grid distances.
    SnapToGrid(previous);
    SnapToGrid(current);
    const RECT before = GetItemsRect(true);
    m_modifier.ResizeSelectionBy(current.x - previous.x, current.y - previous.y);
    RedrawRect(before.United(GetItemsRect(true)));
}

void CSchematicWnd::PanStep(std::uint32_t flags, POINT point)
{
    // Panning runs only while the band rectangle is empty; a band already drawn keeps the gesture.
    if (!(m_bandRect == RECT{}))
        return;
    m_rubberBand = 0;
    UpdateCursor(flags, point.x, point.y);
    const RECT client = GetClientRect();
    // An axis on which the whole schematic fits does not scroll: at zoom 4 the extent is 1020
    // pixels, so a client 1200 wide gets a dx of 0 while one 800 wide scrolls.
    const float extent = kGridExtent * m_modifier.GetZoom();
    const float dx = static_cast<float>(client.Width()) > extent ? 0.0f : static_cast<float>(m_downPoint.x - point.x);
    const float dy = static_cast<float>(client.Height()) > extent ? 0.0f : static_cast<float>(m_downPoint.y - point.y);
    m_modifier.ScrollBy(dx, dy);
    // The next step measures from here. Without this, each move would add the whole distance since
    // the press again.
    m_downPoint = point;
    // Letting go of the boxes lets go of the capture too; the pan keeps it.
    m_connectorHoverBox.Release(false);
    m_dropTargetBox.Release(false);
    SetCapture();
    Repaint();
    m_modifier.Redraw(false);
}

// ---- The release ----

void CSchematicWnd::OnLButtonUp(std::uint32_t flags, POINT point)
{
    ReleaseWindowCapture();
    m_prevPoint = m_lastPoint;
    m_lastPoint = point;
    const POINT p = SchematicPoint(point.x, point.y);

    // Remembered now, because the flag is cleared before the target hears the release but still
    // decides the repaint below.
    const bool controlGesture = m_controlDrag != 0;
    // Whether the window repaints after the gesture.
    bool refresh = true;
    if (m_controlDrag) {
        m_controlDrag = 0;
        // The captured release comes before the ordinary one, both to the control that took the
        // press, wherever the pointer is now.
        SendMouse(m_controlTarget, &ComponentHandle::OnLButtonUpCaptured, p);
        SendMouse(m_controlTarget, &ComponentHandle::OnLButtonUp, p);
        m_modifier.ReleaseMouseCapture();
    } else if (m_panelDrag) {
        FinishPanelGesture(flags, point.x, point.y);
    } else if (m_selectionDrag) {
        // The drop itself decides whether a repaint is needed; an action button's action does the
        // same.
        refresh = DropSelection(flags, point.x, point.y);
    } else if (m_hoverAction != -1 && m_actionPressed) {
        m_actionFired = 1;
        refresh = PerformAction(m_hoverAction);
        m_actionPressed = 0;
    } else if (m_rubberBand) {
        EndRubberBand((flags & MK_SHIFT) != 0);
    } else if (m_linkDrag) {
        FinishLinkDrag();
    } else if (m_resizeDrag) {
        m_resizeDrag = 0;
        const std::vector<ComponentHandle>& selection = m_modifier.GetSelection();
        // The drag has already changed the size step by step; the action gets the rectangles from
        // before and after it, so the whole gesture counts as one change.
        if (!selection.empty())
            ExecuteEditAction(std::make_unique<ResizeComponentAction>(&m_modifier, m_resizeStart,
                                                                      selection.front().GetGridRect()));
        m_modifier.Redraw(false);
    } else if (m_bendDrag) {
        FinishBendDrag();
    } else {
        UpdateCursor(flags, point.x, point.y);
        // A front panel's controls hear only the release of a press they received.
        const ComponentHandle h = IsFrontPanelMode() ? ComponentHandle() : ComponentAt(p);
        if (h.HitTestControl(static_cast<float>(p.x), static_cast<float>(p.y), m_modifier.GetZoom()))
            SendMouse(h, &ComponentHandle::OnLButtonUp, p);
    }
    // Runs after each release, since panning has no branch of its own above.
    EndPanning();
    if (m_hoverAction == -1)
        CancelAutoLink();

    if (controlGesture) {
        FinishControl();
    } else if (!IsFrontPanelMode() && refresh) {
        Repaint();
        m_modifier.Redraw(false);
    }
    // Cleared only after the gesture has ended, as the branches above may still need the dragged
    // set.
    m_buttonDown = 0;
    m_dragSelection.clear();
    CWnd::OnLButtonUp(flags, point);

    // A plug-in's panel gives the focus back to the host's window, unless a window of the panel took it meanwhile
    // (an in-place edit the press opened).
    WindowSystem* system = GetWindowSystem();
    // The focus moves only while this window still has it, and only to a window that the system
    // confirms is alive, because the stored pointer may outlast its window.
    if (IsFrontPanelMode() && m_modifier.HasPluginEditor() && g_previousFocusWnd && system &&
        system->GetFocus() == this && system->IsAlive(g_previousFocusWnd))
        g_previousFocusWnd->SetFocus();
}

} // namespace korvane
