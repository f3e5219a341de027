/*
 * Paints a toolbox row and turns a left press into a call with the type id and the screen point.
 */
#include "editor/host/CToolboxItemWnd.h"

#include "platform/window/DialogControls.h"
#include "platform/window/PaintDC.h"

namespace korvane {

void CToolboxItemWnd::OnPaint()
{
    CPaintDC dc(*this);
    graphics::Graphics& g = dc.GetGraphics();
    const RECT client = GetClientRect();
    const float width = static_cast<float>(client.Width());
    const float height = static_cast<float>(client.Height());
    graphics::SolidBrush face(0xFFFFFFFF);
    // Fills the whole client area, which OnEraseBkgnd leaves unerased.
    g.FillRectangle(&face, 0, 0, width, height);
    DrawControlLabel(g, m_entry.label, {kLabelIndent, 0, width - kLabelIndent, height}, kControlInk);
}

void CToolboxItemWnd::OnLButtonDown(std::uint32_t flags, POINT point)
{
    // Without a handler the press takes the base window's course.
    if (m_onPress)
        m_onPress(m_entry.typeId, ClientToScreen(point));
    else
        CWnd::OnLButtonDown(flags, point);
}

} // namespace korvane
