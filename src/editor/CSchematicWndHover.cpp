// The schematic window's hover feedback: hints in the tooltip, the connector outline, the hovered action button
// with its link preview, and hover moves handed to the controls drawn in component blocks.
#include "editor/CSchematicWnd.h"

#include "platform/window/PaintDC.h"

#include <cmath>

namespace korvane {

namespace {

// "Link Selected" is the button at this index whenever two or more components are selected.
constexpr int kLinkSelectedIndex = 2;

graphics::RectF Grown(const graphics::RectF& r, float d)
{
    // This type holds a width and height, so they grow by twice the margin; the overload below
    // moves four edges instead.
    return {r.X - d, r.Y - d, r.Width + 2 * d, r.Height + 2 * d};
}

RECT Grown(const RECT& r, int d)
{
    return {r.left - d, r.top - d, r.right + d, r.bottom + d};
}

} // namespace

// Shows the hint for the component or properties button under the pointer, or hides it.
// m_hintShown records that a hint is up, so that UpdateActionHover does not hide it when the
// pointer leaves a button.
void CSchematicWnd::UpdateHoverTips(int x, int y)
{
    // While an action button is hovered the tooltip belongs to that button.
    if (m_modifier.IsPluginMode() || m_hoverAction != -1)
        return;
    // A selection parked over the toolbox does not count as a running gesture here.
    const bool gesture = (m_selectionDrag && !m_dragParked) || m_resizeDrag || m_linkDrag || m_rubberBand ||
                         m_bendDrag || m_panelDrag || m_nudging || m_panelRubberBand;
    if (m_linkHover || gesture) {
        m_hintShown = 0;
        // Over a frozen link the tooltip is left alone.
        if (!(m_linkHover && m_hoveredLink.IsFrozen()))
            m_toolTip.Hide(false);
        return;
    }
    const float z = m_modifier.GetZoom();
    const POINT p = SchematicPoint(x, y);
    const float px = static_cast<float>(p.x);
    const float py = static_cast<float>(p.y);
    const ComponentHandle h = ComponentAt(p);
    if (h.IsNull() || IsPanelEditTarget(h) || h.HitTestControl(px, py, z)) {
        m_hintShown = 0;
        m_toolTip.Hide(false);
        return;
    }
    const graphics::RectF block = h.GetPixelRect(z);
    if (!h.HitPropertiesButton(px, py, z)) {
        m_toolTip.ShowTip(GetComponentTipText(h), ToRect(m_modifier.ToScreenRect(block)));
    } else {
        // The button is two units square, one unit in from the right edge and flush with the
        // bottom. For a block 200 by 100 at zoom 10 it covers x 170 to 190 and y 80 to 100.
        const graphics::RectF button{block.X + block.Width - 3 * z, block.Y + block.Height - 2 * z, 2 * z, 2 * z};
        const bool shown = h.IsPropertiesShown();
        m_toolTip.ShowTip(shown ? "Hide Module Properties" : "Show Module Properties",
                          ToRect(m_modifier.ToScreenRect(button)));
        SetStatusText(shown ? "Click to hide the module properties"
                            : "Click to show the module properties, CTRL + click to pin properties open");
    }
    m_hintShown = 1;
}

// Tracks the connector under the pointer and redraws only when the outline changes. The resize
// grip and an editable panel take precedence, as they do in UpdateCursor.
void CSchematicWnd::UpdateConnectorHover(std::uint32_t flags, int x, int y)
{
    if (m_modifier.IsPluginMode() || m_hoverAction != -1)
        return;
    const float z = m_modifier.GetZoom();
    const POINT p = SchematicPoint(x, y);
    const ComponentHandle h = ComponentAt(p);
    int connector = -1;
    const bool panelTakesPoint = IsPanelEditTarget(h) && PanelEditLayer(h).HitPanelArea(p.x, p.y, z);
    if (!h.IsNull() && !h.HitResizeGrip(static_cast<float>(p.x), static_cast<float>(p.y), z) && !panelTakesPoint)
        connector = h.GetConnectorAt(p.x, p.y, z);
    const bool found = connector >= 0;
    graphics::RectF box;
    // The box stays empty for an input without links, although the connector still counts as
    // found.
    if (h.IsOutputIndex(connector) || h.InputHasLinks(connector))
        box = Grown(m_modifier.ToScreenRect(h.GetConnectorRect(connector, z)), z);

    // Both values are read before Update replaces them; they tell which area held the old outline.
    const bool wasShown = m_connectorHoverBox.IsShown();
    const graphics::RectF old = m_connectorHoverBox.GetBox();
    m_connectorHoverBox.Update(found, box, false);
    if (wasShown != found || !(old == box)) {
        // When the outline moves, its old and new places are both redrawn; when it disappears,
        // only the old one is.
        RedrawRect(ToRect(wasShown ? old : box));
        if (found)
            RedrawRect(ToRect(box));
    }
    if (found)
        UpdateCursor(flags, x, y);
}

// Compares the button under the pointer with the one hovered before, and acts only on entering a
// button or leaving the bar. Moving within the same button redraws nothing.
void CSchematicWnd::UpdateActionHover(std::uint32_t flags, int x, int y)
{
    if (m_modifier.IsPluginMode())
        return;
    UpdateCursor(flags, x, y);
    const graphics::PointF p = m_modifier.ToSchematicPoint(static_cast<float>(x), static_cast<float>(y));
    const int index = m_modifier.GetActionButtonAt(p.X, p.Y);
    if (index >= 0 && index != m_hoverAction) {
        const RECT oldRect = ToRect(m_actionButtonRect);
        m_actionButtonRect = m_modifier.ToScreenRect(m_modifier.GetActionBarButtonRect(index));
        const int code = m_modifier.ActionAt(index);
        m_toolTip.ShowTip(CSchematicModifier::GetActionName(code), ToRect(m_actionButtonRect));
        m_hoverAction = index;
        // The count is kept so that a preview of links appearing or disappearing can be noticed
        // after the list is replaced.
        const std::size_t shownBefore = m_candidates.size();
        if (m_modifier.GetSelection().size() >= 2 && index == kLinkSelectedIndex)
            m_candidates = m_modifier.LinkSelected();
        else
            m_candidates.clear();
        // The flag is raised only around the redraw calls and must be lowered again after them.
        m_hoverRedraw = 1;
        // A changed number of preview links, or the toolbox action, affects more than the bar, so
        // the whole selection is redrawn. Otherwise the old and new buttons are enough.
        if (m_candidates.size() != shownBefore || code == kActionAddToToolbox) {
            RedrawSelection();
        } else {
            // The margin follows the zoom: at zoom 16 it is 2 + 1 = 3 pixels.
            const int margin = static_cast<int>(m_modifier.GetZoom() / 8 + 0.5f) + 1;
            RedrawRect(Grown(oldRect.United(ToRect(m_actionButtonRect)), margin));
        }
        m_hoverRedraw = 0;
    } else if (index < 0 && m_hoverAction != -1) {
        m_actionButtonRect = {};
        m_candidates.clear();
        // The tooltip is hidden only if neither a link nor a component hint is using it now.
        if (!m_linkHover && !m_hintShown)
            m_toolTip.Hide(false);
        m_hoverRedraw = 1;
        InvalidateBuffers();
        RedrawSelection();
        m_hoverRedraw = 0;
    }
    m_hoverAction = index;
}

// Relies on the action and connector hover states being current: either of them keeps the move
// from the control.
void CSchematicWnd::ForwardHover(std::uint32_t flags, int x, int y)
{
    if (m_hoverAction != -1 || m_connectorHoverBox.IsShown())
        return;
    UpdateCursor(flags, x, y);
    const float z = m_modifier.GetZoom();
    const POINT p = SchematicPoint(x, y);
    const float px = static_cast<float>(p.x);
    const float py = static_cast<float>(p.y);
    const ComponentHandle h = ComponentAt(p);
    if (!h.HitTestControl(px, py, z))
        return;
    // The drawing context lasts only for this call, so the control can draw its feedback at once
    // but must not keep the graphics.
    CClientDC dc(*this);
    h.OnMouseMove(px, py, z, &dc.GetGraphics());
}

} // namespace korvane
