// The small geometric operations the schematic window's gestures share: grid snapping, keeping a dragged selection
// inside the schematic, points for the main window, the link under a point, and the context menus.
#include "editor/CSchematicWnd.h"

#include "model/SchematicContainer.h"
#include "model/modules/CInstModule.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>

namespace korvane {

namespace {

// Every schematic spans this many grid units in each direction.
constexpr float kExtent = 255.0f;

} // namespace

// Moves a client point to the nearest grid crossing, working in schematic coordinates so that the
// grid stays fixed to the schematic when the view is scrolled. The result is then limited to the
// visible part of the schematic.
void CSchematicWnd::SnapToGrid(POINT& point) const
{
    const float z = m_modifier.GetZoom();
    // The zoom is a divisor below; at zero or less the point stays as it is.
    if (z <= 0.0f)
        return;
    const graphics::PointF origin = m_modifier.GetViewOrigin();
    const graphics::PointF p = m_modifier.ToSchematicPoint(static_cast<float>(point.x), static_cast<float>(point.y));
    // At zoom 10 a p.X of 27 rounds to 3 units and sx is 30; with a view origin of 3 the client x
    // becomes 27.
    const float sx = z * static_cast<float>(RoundHalfUp(p.X / z));
    const float sy = z * static_cast<float>(RoundHalfUp(p.Y / z));
    const RECT client = GetClientRect();
    // The nearer of the client edge and the schematic's far edge limits the point. At zoom 10 with
    // origin 2000, the schematic ends at 2550 - 2000 = 550, even in a window 800 wide.
    const int maxX = std::min(static_cast<int>(client.right), RoundHalfUp(kExtent * z - origin.X));
    const int maxY = std::min(static_cast<int>(client.bottom), RoundHalfUp(kExtent * z - origin.Y));
    // The lower bound is applied last, so 0 wins if the schematic's far edge lies left of the
    // window.
    point.x = std::max(0, std::min(RoundHalfUp(sx - origin.X), maxX));
    point.y = std::max(0, std::min(RoundHalfUp(sy - origin.Y), maxY));
}

// Moves the pointer position to where the dragged selection still fits the schematic, and returns
// whether it changed. DragStep and ParkSelection clamp an earlier position again to find the
// offset already applied, so the result must not depend on where the selection currently lies,
// only on its size.
bool CSchematicWnd::ClampDragPoint(POINT& point) const
{
    const float limit = kExtent * m_modifier.GetZoom();
    const graphics::RectF bounds = m_modifier.GetSelectionBounds(false);
    const graphics::PointF p = m_modifier.ToSchematicPoint(static_cast<float>(point.x), static_cast<float>(point.y));
    // Where the selection's top-left corner goes, kept at 0 or more, then pulled back so its far edge stays inside.
    const auto clamp = [limit](float corner, float size) {
        // At zoom 10 the limit is 2550: a selection 300 wide asked to start at 2400 starts at
        // 2250. For one larger than the schematic the far edge wins, and the corner becomes
        // negative.
        corner = std::max(corner, 0.0f);
        return corner + size > limit ? limit - size : corner;
    };
    const float x = clamp(p.X - static_cast<float>(m_dragHotspot.x), bounds.Width);
    const float y = clamp(p.Y - static_cast<float>(m_dragHotspot.y), bounds.Height);
    // Adding the hotspot turns the clamped corner back into a pointer position.
    const graphics::PointF client =
        m_modifier.ToScreenPoint(x + static_cast<float>(m_dragHotspot.x), y + static_cast<float>(m_dragHotspot.y));
    const POINT clamped{RoundHalfUp(client.X), RoundHalfUp(client.Y)};
    const bool changed = clamped.x != point.x || clamped.y != point.y;
    point = clamped;
    return changed;
}

void CSchematicWnd::ToMainWindowPoint(POINT& point) const
{
    point = ClientToScreen(point);
    WindowSystem* system = GetWindowSystem();
    if (CWnd* main = system ? system->GetMainWindow() : nullptr) {
        // The offset is taken from the outer window rectangle, not the client area, so frame and
        // title bar are included.
        const RECT frame = main->GetWindowRect();
        point.x -= frame.left;
        point.y -= frame.top;
    }
}

// The first hit in the container's order wins where links cross. On a miss the caller's handle is
// left unchanged.
bool CSchematicWnd::FindLinkAt(POINT point, LinkHandle& link) const
{
    const auto* module = static_cast<CInstModule*>(m_modifier.GetCurrentModule().GetComponent());
    if (!module)
        return false;
    const float z = m_modifier.GetZoom();
    const graphics::PointF p = m_modifier.ToSchematicPoint(static_cast<float>(point.x), static_cast<float>(point.y));
    const SchematicContainer& container = *module->GetContainer();
    for (int i = 0; i < container.GetLinkCount(); ++i) {
        const LinkHandle candidate(container.GetLink(i));
        // The reach around the link grows with the zoom but keeps a base of 4: at zoom 16 it is 2
        // + 4 = 6.
        if (candidate.HitTest(p.X, p.Y, z / 8.0f + 4.0f, z)) {
            link = candidate;
            return true;
        }
    }
    return false;
}

void CSchematicWnd::ShowContextSubmenu(int menuId, int position, int x, int y)
{
    WindowSystem* system = GetWindowSystem();
    CWnd* main = system ? system->GetMainWindow() : nullptr;
    TrackContextSubmenu(menuId, position, x, y, main ? main : this, {});
}

// Both the menu and the submenu must be found before anything is shown. The prepare callback,
// which may be empty, adjusts the popup before it appears, and the point comes in client
// coordinates.
void CSchematicWnd::TrackContextSubmenu(int menuId, int position, int x, int y, CWnd* owner,
                                        const std::function<void(CMenu&)>& prepare)
{
    CMenu menu;
    if (!menu.LoadMenu(menuId))
        return;
    CMenu* popup = menu.GetSubMenu(position);
    if (!popup)
        return;
    if (prepare)
        prepare(*popup);
    // Set before the popup is tracked, and only once there is one to show.
    m_linkMenuShown = 1;
    const POINT screen = ClientToScreen({x, y});
    TrackPopupMenu(*popup, TPM_RIGHTBUTTON, screen.x, screen.y, owner);
}

} // namespace korvane
