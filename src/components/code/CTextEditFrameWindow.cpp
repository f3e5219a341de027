// The frame as a child of the schematic window: it holds the mouse capture while the user edits, so a click
// anywhere else ends the edit, and it ends the edit when the focus leaves it and its view.
#include "components/code/CTextEditFrame.h"

#include "platform/window/WindowSystem.h"

namespace korvane {

namespace {
constexpr int kViewId = 3;

LPARAM PointParam(POINT point)
{
    return static_cast<LPARAM>(MAKELONG(static_cast<std::uint32_t>(point.x), static_cast<std::uint32_t>(point.y)));
}
} // namespace

int CTextEditFrame::OnCreate()
{
    if (CWnd::OnCreate() == -1)
        return -1;
    m_editEnded = 0;
    const RECT client = GetClientRect();
    if (!m_frameView.Create(this, client, WS_CHILD, kViewId))
        return -1;
    m_frameView.SetFont(EditorFont(EditZoom()));
    m_frameView.ShowWindow(true);
    return 0;
}

void CTextEditFrame::OnSetFocus(CWnd* oldWindow)
{
    CWnd::OnSetFocus(oldWindow);
    m_focusText = GetText();
    SetCapture();
    m_frameView.SetFocus();
}

void CTextEditFrame::OnKillFocus(CWnd* newWindow)
{
    CWnd::OnKillFocus(newWindow);
    if (newWindow != &m_frameView)
        EndEdit(0, 0);
}

void CTextEditFrame::OnLButtonDown(std::uint32_t flags, POINT point)
{
    CWnd::OnLButtonDown(flags, point);
    if (!GetClientRect().Contains(point)) {
        EndEdit(0, 1);
        return;
    }
    PassToView(WM_LBUTTONDOWN, flags, point);
}

void CTextEditFrame::OnLButtonUp(std::uint32_t flags, POINT point)
{
    CWnd::OnLButtonUp(flags, point);
    PassToView(WM_LBUTTONUP, flags, point);
}

void CTextEditFrame::OnLButtonDblClk(std::uint32_t flags, POINT point)
{
    CWnd::OnLButtonDblClk(flags, point);
    PassToView(WM_LBUTTONDBLCLK, flags, point);
}

void CTextEditFrame::OnMouseMove(std::uint32_t flags, POINT point)
{
    CWnd::OnMouseMove(flags, point);
    PassToView(WM_MOUSEMOVE, flags, point);
    // The window holds the capture, so the view is asked for its cursor here.
    if (!m_editEnded && IsCreated() && !m_pressedBar) {
        if (GetClientRect().Contains(point) && !m_frameView.ScrollBarAt(point))
            m_frameView.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(&m_frameView),
                                    MAKELONG(HTCLIENT, WM_MOUSEMOVE));
        else
            SetCursor(0);
    }
}

bool CTextEditFrame::OnMouseWheel(std::uint32_t, int, POINT)
{
    return true;
}

void CTextEditFrame::PassToView(std::uint32_t message, std::uint32_t flags, POINT point)
{
    if (m_editEnded || !IsCreated())
        return;
    const bool press = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK;
    if (press)
        m_pressedBar = m_frameView.ScrollBarAt(point);
    if (CWnd* bar = m_pressedBar) {
        const RECT place = bar->GetWindowRectInParent();
        bar->SendMessage(message, flags, PointParam({point.x - place.left, point.y - place.top}));
    } else {
        // The view fills the client area: the same point in its own pixels.
        m_frameView.SendMessage(message, flags, PointParam(point));
    }
    if (message == WM_LBUTTONUP)
        m_pressedBar = nullptr;
    if (!m_editEnded && IsCreated())
        SetCapture();
}

} // namespace korvane
