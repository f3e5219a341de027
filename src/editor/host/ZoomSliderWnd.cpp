/*
 * Keeps a range control stretched over the window's client area and turns its scroll messages into
 * zoom changes on the attached controller.
 */
#include "editor/host/ZoomSliderWnd.h"

#include "editor/CSchematicModifier.h"
#include "platform/window/ScrollBar.h"

#include <algorithm>

namespace korvane {

int ZoomSliderWnd::OnCreate()
{
    if (CWnd::OnCreate() < 0)
        return -1;
    const RECT client = GetClientRect();
    // At least one pixel each way, so that a window created with an empty client area still gets
    // its control.
    return GetRangeControl().Create(this, {0, 0, std::max(1, client.Width()), std::max(1, client.Height())},
                                    WS_CHILD | WS_VISIBLE)
               ? 0
               : -1;
}

void ZoomSliderWnd::OnSize(std::uint32_t type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // A resize that arrives before OnCreate has made the control has nothing to move.
    if (GetRangeControl().IsCreated())
        GetRangeControl().MoveWindow({0, 0, std::max(1, cx), std::max(1, cy)});
}

LRESULT ZoomSliderWnd::WindowProc(std::uint32_t message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HSCROLL && reinterpret_cast<CWnd*>(lParam) == &GetRangeControl()) {
        // The dragged position becomes the zoom, and the zoom shows on the slider again (on its step).
        if (CSchematicModifier* controller = m_slider.GetController())
            controller->SetZoom(GetRangeControl().ValueAt(GetRangeControl().GetPosition()), true);
        // The control's message counts as handled even while no controller is attached.
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

} // namespace korvane
