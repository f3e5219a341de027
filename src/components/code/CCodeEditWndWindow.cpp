// The code edit window as a child of the schematic window: it holds the mouse capture while the user edits, so a
// click anywhere else ends the edit, and it ends the edit when the focus leaves it and its view.
#include "components/code/CCodeEditWnd.h"

#include "components/code/CInstCode.h"
#include "platform/window/WindowSystem.h"

namespace korvane {

namespace {
constexpr int kViewId = 3;

LPARAM PointParam(POINT point)
{
    return static_cast<LPARAM>(MAKELONG(static_cast<std::uint32_t>(point.x), static_cast<std::uint32_t>(point.y)));
}
} // namespace

int CCodeEditWnd::OnCreate()
{
    if (CWnd::OnCreate() == -1)
        return -1;
    m_editEnded = 0;
    const RECT client = GetClientRect();
    if (!m_view.Create(this, client, WS_CHILD, kViewId))
        return -1;
    m_view.SetFont(CodeFont(m_owner ? m_owner->GetEditZoom() : 8.0f));
    m_view.ShowWindow(true);
    return 0;
}

void CCodeEditWnd::OnSetFocus(CWnd* oldWindow)
{
    CWnd::OnSetFocus(oldWindow);
    m_focusText = m_view.GetText();
    SetCapture();
    m_view.SetFocus();
}

void CCodeEditWnd::OnKillFocus(CWnd* newWindow)
{
    CWnd::OnKillFocus(newWindow);
    if (newWindow != &m_view)
        EndEdit(0, 0);
}

void CCodeEditWnd::OnLButtonDown(std::uint32_t flags, POINT point)
{
    CWnd::OnLButtonDown(flags, point);
    if (!GetClientRect().Contains(point)) {
        EndEdit(0, 1);
        return;
    }
    PassToView(WM_LBUTTONDOWN, flags, point);
}

void CCodeEditWnd::OnLButtonUp(std::uint32_t flags, POINT point)
{
    CWnd::OnLButtonUp(flags, point);
    PassToView(WM_LBUTTONUP, flags, point);
}

void CCodeEditWnd::OnLButtonDblClk(std::uint32_t flags, POINT point)
{
    CWnd::OnLButtonDblClk(flags, point);
    PassToView(WM_LBUTTONDBLCLK, flags, point);
}

void CCodeEditWnd::OnMouseMove(std::uint32_t flags, POINT point)
{
    CWnd::OnMouseMove(flags, point);
    PassToView(WM_MOUSEMOVE, flags, point);
    // The window holds the capture, so the view is asked for its cursor here.
    if (!m_editEnded && IsCreated() && !m_pressedBar) {
        if (GetClientRect().Contains(point) && !m_view.ScrollBarAt(point))
            m_view.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(&m_view), MAKELONG(HTCLIENT, WM_MOUSEMOVE));
        else
            SetCursor(0);
    }
}

bool CCodeEditWnd::OnMouseWheel(std::uint32_t, int, POINT)
{
    return true;
}

void CCodeEditWnd::PassToView(std::uint32_t message, std::uint32_t flags, POINT point)
{
    if (m_editEnded || !IsCreated())
        return;
    const bool press = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK;
    if (press)
        m_pressedBar = m_view.ScrollBarAt(point);
    if (CWnd* bar = m_pressedBar) {
        const RECT place = bar->GetWindowRectInParent();
        bar->SendMessage(message, flags, PointParam({point.x - place.left, point.y - place.top}));
    } else {
        // The view fills the client area: the same point in its own pixels.
        m_view.SendMessage(message, flags, PointParam(point));
    }
    if (message == WM_LBUTTONUP)
        m_pressedBar = nullptr;
    if (!m_editEnded && IsCreated())
        SetCapture();
}

} // namespace korvane
