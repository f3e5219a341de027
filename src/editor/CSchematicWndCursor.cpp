// The schematic window's cursor and status text: what a click at the pointer would do.
#include "editor/CSchematicWnd.h"

#include "editor/EditorDrawing.h"
#include "model/CInstCustom.h"
#include "platform/StringTable.h"
#include "platform/window/Cursors.h"
#include "platform/window/StatusBar.h"
#include "platform/window/WindowSystem.h"

#include <cmath>
#include <cstdio>

namespace korvane {

namespace {

// Cursor resources of the window.
constexpr int kCursorAddDrag = 105;
constexpr int kCursorSizeHorizontal = 142;
constexpr int kCursorSizeVertical = 143;
constexpr int kCursorHandClosed = 155;
constexpr int kCursorHandOpen = 156;
constexpr int kCursorMoving = 157;
constexpr int kCursorMovable = 158;
// A bend point, or a panel item.
constexpr int kCursorPointMove = 160;
constexpr int kCursorNoTarget = 163;
constexpr int kCursorLink = 164;
constexpr int kCursorLinkRefused = 165;
constexpr int kCursorNoDrop = 167;
constexpr int kCursorCaption = 169;
constexpr int kCursorBendMove = 171;
constexpr int kCursorNewBend = 172;
constexpr int kCursorMeasurement = 173;
constexpr int kCursorStraighten = 174;
constexpr int kCursorPropertiesButton = 175;
constexpr int kCursorPaintModule = 177;
constexpr int kCursorPaintElsewhere = 178;
// The system cursors a rule may choose; both are kept as id 0.
constexpr int kCursorArrow = 0;
// The value is negative so that choose() can return it beside the resource ids; UpdateCursor loads
// a resource only for ids above 0.
constexpr int kCursorSizeDiagonal = -1;

constexpr int kIdleText = 57345;
constexpr char kSyncPaintText[] = "Synchronise Painter On: press Escape to exit";
constexpr char kLinkHoverText[] = "Click and drag to bend the link; CTRL + click to delete; SHIFT + click to straighten";
constexpr char kCaptionHoverText[] =
    "Click to set or change the name for the component. You can then tab between name fields";

// The command whose prompt a hovered action button shows, by action code; 0 for codes without one.
int ActionCommandId(int code)
{
    // The position in the table is the action code, so the order of the entries matters. Codes 9
    // and 10 share one command.
    static constexpr int kCommands[] = {32781, 32795, 32797, 32802, 32800, 32799, 32830, 32831,
                                        32888, 32829, 32829, 32847, 32873, 32877, 32771};
    // A negative code or one past the end of the table also gives 0, which ShowPointerStatus takes
    // as "no prompt".
    return code >= 0 && code < static_cast<int>(std::size(kCommands)) ? kCommands[code] : 0;
}

bool SpaceHeld()
{
    // The high bit of the key state means "down" and makes the value negative; the toggle state in
    // the low bit does not count.
    return GetKeyState(VK_SPACE) < 0;
}

// Panning: the closed hand with the button down, the open hand while Space waits, else the arrow.
int PanningCursorId(std::uint32_t flags)
{
    // The button is tested first, so the hand stays closed while Space is still held during the
    // drag.
    if (flags & MK_LBUTTON)
        return kCursorHandClosed;
    return SpaceHeld() ? kCursorHandOpen : kCursorArrow;
}

} // namespace

// Schematic coordinates grow with the zoom: one grid unit is GetZoom() of them. The hit tests that
// take whole numbers are fed from here.
POINT CSchematicWnd::SchematicPoint(int x, int y) const
{
    return ToPoint(m_modifier.ToSchematicPoint(static_cast<float>(x), static_cast<float>(y)));
}

// A miss gives a null handle, so callers that need a component test IsNull() first.
ComponentHandle CSchematicWnd::ComponentAt(POINT schematic) const
{
    ComponentHandle hit;
    // The handle goes out only after a hit, so nothing a failed test might leave in it reaches the
    // caller.
    if (!m_modifier.HitTestComponent(schematic.x, schematic.y, hit))
        return {};
    return hit;
}

// All four conditions must hold before the parts of a front panel react to the pointer. Where they
// do, the panel takes precedence over connectors, and UpdateHoverTips shows no component hint.
bool CSchematicWnd::IsPanelEditTarget(const ComponentHandle& handle) const
{
    return handle.IsModule() && handle.IsPanelShown() && !handle.IsPanelEditOff() && m_modifier.IsSelected(handle);
}

bool CSchematicWnd::IsOverToolbox(POINT point) const
{
    return ToolboxAt(point) != nullptr;
}

// The order of the tests decides between modifiers: Shift on a link with bend points wins even
// with Ctrl held, while Shift on a link without any falls through to the other rules.
int CSchematicWnd::LinkCursorId(std::uint32_t flags, const graphics::PointF& point) const
{
    if ((flags & MK_SHIFT) && m_hoveredLink.HasBendPoints())
        return kCursorStraighten;
    if (flags & MK_CONTROL)
        return kCursorArrow;
    if (m_bendDrag)
        return kCursorBendMove;
    const float z = m_modifier.GetZoom();
    // A negative index means that no bend point lies under the pointer, so the cursor announces a
    // new one.
    return m_hoveredLink.HitBendPoint(point.X, point.Y, z / 2, z) >= 0 ? kCursorPointMove : kCursorNewBend;
}

// Picks the cursor by the first rule in choose() that matches, so the order of the rules is their
// priority: synchronised painting, running drags, panning, then what lies under the pointer. The
// choice is kept in m_cursorId, from which OnSetCursor restores it without testing again.
void CSchematicWnd::UpdateCursor(std::uint32_t flags, int x, int y)
{
    const float z = m_modifier.GetZoom();
    const POINT p = SchematicPoint(x, y);
    // The same point as p in float form, so the hit tests taking floats and those taking integers
    // judge one position.
    const graphics::PointF pf{static_cast<float>(p.x), static_cast<float>(p.y)};
    const bool buttonDown = (flags & MK_LBUTTON) != 0;
    const bool panGesture = m_modifier.IsPanGesture(flags) || m_panning;

    const auto choose = [&]() -> int {
        // This mode comes before all other rules, but panning still works inside it and shows its
        // own hands.
        if (m_syncPaint) {
            if (panGesture)
                return PanningCursorId(flags);
            if (flags & MK_CONTROL)
                return kCursorArrow;
            return ComponentAt(p).IsModule() ? kCursorPaintModule : kCursorPaintElsewhere;
        }
        // A panel drag with none of these four states set falls through to the rules below.
        if (m_panelDrag) {
            if (m_panelEdgeDrag)
                return m_panelEdge == 0 || m_panelEdge == 2 ? kCursorSizeHorizontal : kCursorSizeVertical;
            if (m_panelRubberBand)
                return kCursorArrow;
            if (m_panelResize)
                return kCursorSizeDiagonal;
            if (m_panelItemMove)
                return kCursorBendMove;
        }
        if (m_selectionDrag) {
            if (!GetClientRect().Contains({x, y})) {
                // DropSelection cancels an insertion released outside the client area, so an
                // insertion gets the no-drop cursor even over the toolbox. An ordinary drag needs
                // at least one module in the selection to be accepted there.
                const bool toToolbox = !m_insertDrag && IsOverToolbox({x, y}) && m_modifier.AnySelectedIsModule();
                return toToolbox ? kCursorAddDrag : kCursorNoDrop;
            }
            if (m_insertDrag)
                return kCursorAddDrag;
            return buttonDown ? kCursorMoving : kCursorArrow;
        }
        if (m_linkDrag) {
            // A refused target is reported before the target box is looked at, so a box that is
            // still shown cannot make the link look possible.
            if (!m_linkTargetValid)
                return kCursorLinkRefused;
            return m_dropTargetBox.IsShown() ? kCursorLink : kCursorNoTarget;
        }
        if (panGesture)
            return PanningCursorId(flags);
        const ComponentHandle h = ComponentAt(p);
        // Off every component only a link can react. A link running under a component is
        // considered near the end, after controls and connectors.
        if (h.IsNull())
            return m_linkHover ? LinkCursorId(flags, pf) : kCursorArrow;
        if (m_modifier.IsPluginMode() && !h.IsModule())
            return kCursorArrow;
        const bool editable = IsPanelEditTarget(h);
        // The empty layer is only a placeholder: each use of panel below is guarded by editable.
        const PanelEditLayer panel = editable ? PanelEditLayer(h) : PanelEditLayer();
        if (editable) {
            // Panel edges come before the resize grip and the properties button, so where they
            // overlap the edge wins.
            const int edge = panel.HitPanelEdge(p.x, p.y, z);
            if (edge == PanelEditLayer::kEdgeLeft || edge == PanelEditLayer::kEdgeRight)
                return kCursorSizeHorizontal;
            if (edge == PanelEditLayer::kEdgeTop || edge == PanelEditLayer::kEdgeBottom)
                return kCursorSizeVertical;
        }
        if (h.HitResizeGrip(pf.X, pf.Y, z))
            return kCursorSizeDiagonal;
        if (h.HitPropertiesButton(pf.X, pf.Y, z))
            return kCursorPropertiesButton;
        // The panel editor works on one module at a time; its labels and grips count only when
        // that module is the one under the pointer.
        if (editable && h == m_panelEditor.GetModule()) {
            std::unique_ptr<graphics::Bitmap> probe;
            if (m_panelEditor.HitLabel(p.x, p.y, z, *MeasuringGraphics(this, probe)))
                return kCursorMeasurement;
            if (m_panelEditor.HitGrip(p.x, p.y, z))
                return kCursorSizeDiagonal;
        }
        if (editable && panel.HitItem(p.x, p.y, z))
            return kCursorPointMove;
        // A point on the panel that hit none of its parts ends here, so the caption, controls and
        // connectors beneath it are not offered.
        if (editable && h.HitTestPanel(pf.X, pf.Y, z))
            return kCursorArrow;
        // An empty caption shows its cursor only while Ctrl is held.
        if (!m_modifier.IsPluginMode() && h.HitCaptionBox(this, pf.X, pf.Y, z) &&
            (!m_captionTarget.GetCaption().empty() || (flags & MK_CONTROL)))
            return kCursorCaption;
        if (h.HitTestControl(pf.X, pf.Y, z)) {
            const CInstCustom& c = *h.GetComponent();
            // The control gets the position in grid units from the component's own corner. At zoom
            // 10 with m_x 4, a pointer at 55 gives (55 - 40) / 10 = 1.5.
            return h.GetControlCursorId((pf.X - z * c.m_x) / z, (pf.Y - z * c.m_y) / z);
        }
        // Controls keep their cursors with editing off; linking and moving, tested below, do not.
        if (!m_editingEnabled)
            return kCursorArrow;
        const int connector = h.GetConnectorAt(p.x, p.y, z);
        // An output, or an input that already has links, offers the link cursor. An input without
        // links goes on to the link and move rules.
        if (h.IsOutputIndex(connector) || h.InputHasLinks(connector))
            return kCursorLink;
        if (m_linkHover)
            return LinkCursorId(flags, pf);
        return buttonDown ? kCursorMoving : kCursorMovable;
    };

    const int id = choose();
    if (id > 0)
        SetCursor(Cursors::LoadCursor(id));
    else
        SetCursor(Cursors::LoadSystemCursor(id == kCursorSizeDiagonal ? IDC_SIZENWSE : IDC_ARROW));
    // The field is unsigned and 16 bits wide: storing -1 would become 65535, which OnSetCursor
    // would load as a resource. Both system cursors are therefore stored as 0.
    m_cursorId = static_cast<std::uint16_t>(id > 0 ? id : 0);
}

// Restores the cursor chosen by the last UpdateCursor and refreshes the status text; DropSelection
// calls it directly, after updating the cursor. Returning true tells the system that the cursor is
// set.
bool CSchematicWnd::OnSetCursor(CWnd* window, std::uint32_t hitTest, std::uint32_t message)
{
    if (window != this)
        return CWnd::OnSetCursor(window, hitTest, message);
    // Id 0 stands for two system cursors, and the running resize drag decides between them.
    if (m_cursorId != 0)
        SetCursor(Cursors::LoadCursor(m_cursorId));
    else
        SetCursor(Cursors::LoadSystemCursor(m_resizeDrag ? IDC_SIZENWSE : IDC_ARROW));
    ShowPointerStatus();
    return true;
}

// Follows a fixed priority: synchronised painting, the hovered action button, a link, a caption,
// then the selection.
void CSchematicWnd::ShowPointerStatus()
{
    if (m_syncPaint) {
        SetStatusText(kSyncPaintText);
    } else if (m_hoverAction != -1) {
        // A button whose action has no command falls back to the selection text.
        if (const int command = ActionCommandId(m_modifier.ActionAt(m_hoverAction)))
            ShowCommandPrompt(command);
        else
            SetStatusText(SelectionStatusText());
    } else if (m_linkHover) {
        SetStatusText(kLinkHoverText);
    } else if (m_captionHover) {
        SetStatusText(kCaptionHoverText);
    } else {
        SetStatusText(SelectionStatusText());
    }
}

// An empty selection gives an empty string, which SetStatusText replaces with the idle text.
std::string CSchematicWnd::SelectionStatusText() const
{
    const std::vector<ComponentHandle>& selection = m_modifier.GetSelection();
    // The longest text, with two numbers of 11 characters each, takes 64 characters, so the buffer
    // has room to spare.
    char text[96];
    if (selection.empty())
        return {};
    if (selection.size() > 1) {
        std::snprintf(text, sizeof text, "%d Components Selected", static_cast<int>(selection.size()));
        return text;
    }
    const ComponentHandle& h = selection.front();
    if (!h.IsModule())
        return "1 Component Selected";
    if (!h.IsPanelShown())
        return "1 Module Selected";
    // The panel is measured at the current zoom, so the size reported is the one at that zoom.
    const RECT panel = ToRect(h.GetPanelRect(m_modifier.GetZoom()));
    std::snprintf(text, sizeof text, "1 Module Selected, front panel: %d x %d pixels", panel.Width(),
                  panel.Height());
    return text;
}

void CSchematicWnd::SetStatusText(const std::string& text)
{
    if (!m_statusBar)
        return;
    // While synchronised painting is on, its text replaces any other, including hints that the
    // drag and hover code pass in.
    std::string shown = m_syncPaint ? kSyncPaintText : text;
    // If the idle text cannot be loaded, the bar is cleared.
    if (shown.empty())
        shown = LoadResourceString(kIdleText).value_or(std::string());
    m_statusBar->SetWindowText(shown);
}

void CSchematicWnd::ShowCommandPrompt(int commandId)
{
    std::string prompt = commandId != 0 ? LoadResourceString(commandId).value_or(std::string()) : std::string();
    // Only the part before the first line break is the prompt: "Undo\nBack" would show "Undo". Id
    // 0 or a missing string leaves it empty, and the idle text appears.
    if (const auto end = prompt.find('\n'); end != std::string::npos)
        prompt.erase(end);
    SetStatusText(prompt);
}

} // namespace korvane
