// What the editing controller asks of its window: zooming about the centre.
#include "editor/CSchematicWnd.h"

#include <cmath>

namespace korvane {

namespace {

// The grid spans 0 to 255 units on each axis.
constexpr float kGridExtent = 255.0f;

} // namespace

// Moves the view origin for a new zoom and repaints; the zoom itself is not set here. With a
// selection, the selection's centre comes to the middle of the window.
void CSchematicWnd::ZoomAbout(float oldZoom, float newZoom)
{
    const RECT client = GetClientRect();
    const graphics::PointF origin = m_modifier.GetViewOrigin();
    const graphics::PointF centre{static_cast<float>(client.Width()) / 2 + origin.X,
                                  static_cast<float>(client.Height()) / 2 + origin.Y};
    graphics::PointF offset;
    if (m_modifier.HasSelection()) {
        const graphics::RectF bounds = m_modifier.GetSelectionBounds(false);
        offset = {bounds.X + bounds.Width / 2 - centre.X, bounds.Y + bounds.Height / 2 - centre.Y};
    } else if (oldZoom > 0.0f) {
        // Keeps the point at the window's centre in place. With a width of 800, origin 100 and
        // zoom 10 to 20, the centre 500 becomes 1000, so the origin moves to 600.
        offset = {centre.X * (newZoom / oldZoom) - centre.X, centre.Y * (newZoom / oldZoom) - centre.Y};
    }
    const float extent = std::round(kGridExtent * newZoom);
    const auto axis = [extent](float value, int clientSize) {
        // An axis on which the whole grid fits starts at 0.
        return static_cast<float>(clientSize) > extent || value < 0.0f ? 0.0f : value;
    };
    m_modifier.SetViewOrigin(axis(origin.X + offset.X, client.Width()), axis(origin.Y + offset.Y, client.Height()));
    Repaint();
}

} // namespace korvane
