// The text view as a child window: painting into its back buffer with the caret, focus, the accelerator table of
// the code editors, commands, and the auto-scroll timer of a mouse selection.
#include "components/code/CCrystalTextView.h"

#include "platform/window/PaintDC.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>

namespace korvane {

namespace {
constexpr int kAcceleratorTable = 22901;
constexpr std::uintptr_t kAutoScrollTimer = 1001;
} // namespace

int CCrystalTextView::OnCreate()
{
    if (CWnd::OnCreate() == -1)
        return -1;
    m_accel = LoadAccelerators(kAcceleratorTable);
    AttachToBuffer();
    return 0;
}

void CCrystalTextView::OnDestroy()
{
    DetachFromBuffer();
    CWnd::OnDestroy();
}

bool CCrystalTextView::OnEraseBkgnd()
{
    return true;
}

void CCrystalTextView::OnPaint()
{
    CPaintDC paint(*this);
    DeviceContext dc(paint.GetGraphics());
    const RECT client = GetClientRect();
    PaintLines(dc, client, false);
    // The caret: two pixels wide and one line high at the cursor, while focused and the column is visible.
    if (m_focused && m_pTextBuffer && m_cursorPos.y >= m_topLine) {
        const int column = CalculateActualOffset(m_cursorPos.y, m_cursorPos.x) - m_offsetChar;
        const int x = GetMarginWidth() + column * GetCharWidth();
        const int y = (m_cursorPos.y - m_topLine) * GetLineHeight();
        if (column >= 0 && x < client.right && y < client.bottom)
            dc.FillSolidRect({x, y, x + 2, y + GetLineHeight()}, GetColor(COLORINDEX_NORMALTEXT));
    }
}

void CCrystalTextView::OnSetFocus(CWnd* oldWindow)
{
    CWnd::OnSetFocus(oldWindow);
    m_focused = true;
    Invalidate();
}

void CCrystalTextView::OnKillFocus(CWnd* newWindow)
{
    CWnd::OnKillFocus(newWindow);
    m_focused = false;
    if (m_mouseSelecting) {
        m_mouseSelecting = false;
        KillTimer(kAutoScrollTimer);
    }
    Invalidate();
}

bool CCrystalTextView::PreTranslateMessage(MSG& message)
{
    return m_accel && TranslateAccelerator(this, m_accel, message);
}

bool CCrystalTextView::OnCommand(WPARAM wParam, LPARAM)
{
    ExecuteCommand(LOWORD(wParam));
    Invalidate();
    return true;
}

void CCrystalTextView::OnTimer(std::uintptr_t id)
{
    if (id != kAutoScrollTimer || !m_mouseSelecting)
        return;
    const POINT pointer = ScreenToClient(GetWindowSystem()->GetCursorPos());
    const RECT client = GetClientRect();
    const int lineHeight = GetLineHeight();
    int step = 0;
    if (pointer.y < client.top)
        step = client.top - pointer.y > lineHeight ? -3 : -1;
    else if (pointer.y >= client.bottom)
        step = pointer.y - client.bottom >= lineHeight ? 3 : 1;
    if (step == 0)
        return;
    ScrollToLine(m_topLine + step);
    OnMouseMove(MK_LBUTTON, pointer);
}

} // namespace korvane
