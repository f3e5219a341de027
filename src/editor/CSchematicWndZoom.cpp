// The schematic window's zoom: the wheel zooms about the mouse point on a logarithmic scale, the zoom keys step
// the zoom by one, and the view goes back to the default zoom at the origin.
#include "editor/CSchematicWnd.h"

#include "platform/ViewZoom.h"

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

// The zoom's place on a scale from 0 to 200 runs logarithmically: zoom = (100^(s / 200) - 1) * 200 / 99.
constexpr double kScaleBase = 100.0;
constexpr double kScaleSpan = 200.0;
constexpr double kZoomSpan = 200.0;
// A wheel notch moves the scale this far.
constexpr double kNotch = 5.0;

double ScaleOf(double zoom)
{
    return kScaleSpan * std::log(zoom / kZoomSpan * (kScaleBase - 1.0) + 1.0) / std::log(kScaleBase);
}

double ZoomOf(double scale)
{
    return (std::pow(kScaleBase, scale / kScaleSpan) - 1.0) / (kScaleBase - 1.0) * kZoomSpan;
}

// The zoom one notch up or down from the zoom, within the zooms a view keeps; up never lowers it.
float WheelZoom(float zoom, bool up)
{
    const float next = static_cast<float>(ZoomOf(ScaleOf(zoom) + (up ? kNotch : -kNotch)));
    return KeptViewZoom(up ? std::max(next, zoom) : next);
}

} // namespace

bool CSchematicWnd::OnMouseWheel(std::uint32_t flags, int delta, POINT screenPoint)
{
    const POINT m = ScreenToClient(screenPoint);
    const bool gesture = m_selectionDrag || m_resizeDrag || m_linkDrag || m_rubberBand || m_panning || m_bendDrag;
    if (!GetClientRect().Contains(m) || !m_editingEnabled || gesture)
        return CWnd::OnMouseWheel(flags, delta, screenPoint);
    const float z = m_modifier.GetZoom();
    const float next = WheelZoom(z, delta > 0);
    // The schematic point under the mouse comes to the centre of the window.
    const RECT client = GetClientRect();
    const graphics::PointF o = m_modifier.GetViewOrigin();
    const auto axis = [&](float origin, int mouse, int size) {
        const float point = std::round((origin + static_cast<float>(mouse)) * next / z);
        return std::max(0.0f, point - static_cast<float>(size) / 2);
    };
    m_modifier.SetZoomAndOrigin(axis(o.X, m.x, client.Width()), axis(o.Y, m.y, client.Height()), next);
    m_connectorHoverBox.Release(true);
    m_dropTargetBox.Release(true);
    OnMouseMove(0, m);
    Repaint();
    return true;
}

void CSchematicWnd::ZoomIn()
{
    StepZoom(1.0f);
}

void CSchematicWnd::ZoomOut()
{
    StepZoom(-1.0f);
}

void CSchematicWnd::StepZoom(float step)
{
    if (!m_editingEnabled)
        return;
    m_modifier.SetZoom(m_modifier.GetZoom() + step, true);
    Repaint();
    OnMouseMove(0, m_lastPoint);
}

void CSchematicWnd::ResetView()
{
    m_modifier.ResetView();
    m_hoverAction = -1;
    m_actionButtonRect = {};
    Repaint();
    OnMouseMove(0, m_lastPoint);
}

} // namespace korvane
