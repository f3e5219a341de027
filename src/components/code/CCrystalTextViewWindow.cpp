// The text view as a child window: painting into its back buffer with the caret, focus, the accelerator table of
// the code editors, commands, and the auto-scroll timer of a mouse selection.
#include "components/code/CCrystalTextView.h"

#include "platform/window/Cursors.h"
#include "platform/window/PaintDC.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>

namespace korvane {

namespace {
constexpr int kAcceleratorTable = 22901;
constexpr std::uintptr_t kAutoScrollTimer = 1001;
constexpr int kMarginCursor = 22900;
constexpr int kVertBarId = 1;
constexpr int kHorzBarId = 2;
} // namespace

int CCrystalTextView::OnCreate()
{
    if (CWnd::OnCreate() == -1)
        return -1;
    m_accel = LoadAccelerators(kAcceleratorTable);
    // Both bars start with an empty rectangle and without WS_VISIBLE; RecalcScrollBars places and
    // shows them when the text needs them.
    if (!m_vertBar.Create(this, {}, WS_CHILD | SBS_VERT, kVertBarId) ||
        !m_horzBar.Create(this, {}, WS_CHILD | SBS_HORZ, kHorzBarId))
        return -1;
    AttachToBuffer();
    return 0;
}

bool CCrystalTextView::OnSetCursor(CWnd* window, std::uint32_t hitTest, std::uint32_t message)
{
    if (window != this || hitTest != HTCLIENT)
        return CWnd::OnSetCursor(window, hitTest, message);
    // The pointer is asked of the window system, because the handler's parameters hold no
    // coordinates.
    const POINT point = ScreenToClient(GetWindowSystem()->GetCursorPos());
    HCURSOR cursor = Cursors::LoadSystemCursor(IDC_IBEAM);
    if (point.x < GetMarginWidth())
        cursor = Cursors::LoadCursor(kMarginCursor);
    else if (IsInsideSelection(ClientToText(point)))
        cursor = Cursors::LoadSystemCursor(IDC_ARROW);
    SetCursor(cursor);
    return true;
}

void CCrystalTextView::OnSize(std::uint32_t type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    RecalcScrollBars();
}

void CCrystalTextView::RecalcScrollBars()
{
    // A resize can come while the window is still being created; without both bars there is
    // nothing to lay out.
    if (!IsCreated() || !m_vertBar.IsCreated() || !m_horzBar.IsCreated())
        return;
    const RECT client = GetClientRect();
    const int lines = GetLineCount();
    const int longest = GetMaxLineLength();
    // A bar shows while what it scrolls does not fit; the other bar's room counts once it shows.
    bool vertical = false, horizontal = false;
    for (int pass = 0; pass < 2; ++pass) {
        const int height = client.Height() - (horizontal ? CScrollBar::kThickness : 0);
        const int width = client.Width() - (vertical ? CScrollBar::kThickness : 0) - GetMarginWidth();
        vertical = lines > std::max(0, height) / GetLineHeight();
        horizontal = longest > std::max(0, width) / GetCharWidth();
    }
    const int thickness = CScrollBar::kThickness;
    // Each bar stops short of the other, so they never overlap in the corner.
    const RECT vertRect{client.right - thickness, 0, client.right, client.bottom - (horizontal ? thickness : 0)};
    const RECT horzRect{0, client.bottom - thickness, client.right - (vertical ? thickness : 0), client.bottom};
    for (auto [bar, shown, rect] : {std::tuple{&m_vertBar, vertical, vertRect}, std::tuple{&m_horzBar, horizontal, horzRect}}) {
        if (shown && !(bar->GetWindowRectInParent() == rect))
            bar->MoveWindow(rect);
        // Only a change of visibility alters the text area, so only then is the view repainted
        // from here.
        if (shown != ((bar->GetStyle() & WS_VISIBLE) != 0)) {
            bar->ShowWindow(shown);
            Invalidate();
        }
    }
    // The pages are measured after the bars were shown or hidden. The maximum is inclusive: 100
    // lines give nMax 99.
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = lines - 1;
    info.nPage = static_cast<std::uint32_t>(GetScreenLines());
    info.nPos = m_topLine;
    m_vertBar.SetScrollInfo(info);
    info.nMax = longest - 1;
    info.nPage = static_cast<std::uint32_t>(GetScreenChars());
    info.nPos = m_offsetChar;
    m_horzBar.SetScrollInfo(info);
}

CWnd* CCrystalTextView::ScrollBarAt(POINT point)
{
    for (CScrollBar* bar : {&m_vertBar, &m_horzBar})
        if ((bar->GetStyle() & WS_VISIBLE) && bar->GetWindowRectInParent().Contains(point))
            return bar;
    return nullptr;
}

LRESULT CCrystalTextView::WindowProc(std::uint32_t message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_VSCROLL && message != WM_HSCROLL)
        return CWnd::WindowProc(message, wParam, lParam);
    const int code = LOWORD(wParam);
    // The thumb's position as the bar keeps it (the message's word holds only 16 bits).
    const bool vertical = message == WM_VSCROLL;
    const int position = (vertical ? m_vertBar : m_horzBar).GetScrollInfo().nTrackPos;
    if (vertical)
        OnVScroll(code, position);
    else
        OnHScroll(code, position);
    return 0;
}

namespace {
// The first line or column after a scroll code; the current one for a code that does not move.
int ScrollTarget(int code, int current, int page, int last, int thumb)
{
    switch (code) {
    case SB_LINEUP: return current - 1;
    case SB_LINEDOWN: return current + 1;
    // A page of zero lines, in a very small window, still moves by one.
    case SB_PAGEUP: return current - std::max(1, page);
    case SB_PAGEDOWN: return current + std::max(1, page);
    case SB_TOP: return 0;
    case SB_BOTTOM: return last;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return thumb;
    default: return current;
    }
}
} // namespace

void CCrystalTextView::OnVScroll(int code, int position)
{
    // The bottom is the last line itself, so the view can scroll until that line stands at the
    // top.
    ScrollToLine(ScrollTarget(code, m_topLine, GetScreenLines(), GetLineCount() - 1, position));
}

void CCrystalTextView::OnHScroll(int code, int position)
{
    // Here the end is the column at which the longest line just fits: 120 columns with 80 visible
    // give 40, and a text that fits gives 0. Only the upper limit is applied here.
    const int last = std::max(0, GetMaxLineLength() - GetScreenChars());
    ScrollToChar(std::min(last, ScrollTarget(code, m_offsetChar, GetScreenChars(), last, position)));
}

void CCrystalTextView::OnDestroy()
{
    // The buffer is left first, so that it no longer counts this view when the base handles the
    // destruction.
    DetachFromBuffer();
    CWnd::OnDestroy();
}

bool CCrystalTextView::OnEraseBkgnd()
{
    // The background counts as erased, which leaves all the drawing to OnPaint.
    return true;
}

void CCrystalTextView::OnPaint()
{
    CPaintDC paint(*this);
    DeviceContext dc(paint.GetGraphics());
    const RECT client = GetClientRect();
    PaintLines(dc, client, false);
    // The caret: two pixels wide and one line high, while its column is visible.
    CPoint caret;
    // GetCaretTextPos must stay first in the condition, because it fills the position that the
    // last test reads.
    if (GetCaretTextPos(caret) && m_pTextBuffer && caret.y >= m_topLine) {
        // The column is counted after tab expansion. With a tab size of 4, the cursor behind one
        // leading tab is at column 4; scrolled by one column it draws at 3. A negative result
        // means it is scrolled out to the left.
        const int column = CalculateActualOffset(caret.y, caret.x) - m_offsetChar;
        const int x = GetMarginWidth() + column * GetCharWidth();
        const int y = (caret.y - m_topLine) * GetLineHeight();
        if (column >= 0 && x < client.right && y < client.bottom)
            dc.FillSolidRect({x, y, x + 2, y + GetLineHeight()}, GetColor(COLORINDEX_NORMALTEXT));
    }
}

bool CCrystalTextView::GetCaretTextPos(CPoint& pos)
{
    pos = m_cursorPos;
    return m_focused;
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
    // Losing the focus ends a running mouse selection, and its timer must stop with it.
    if (m_mouseSelecting) {
        m_mouseSelecting = false;
        KillTimer(kAutoScrollTimer);
    }
    Invalidate();
}

bool CCrystalTextView::PreTranslateMessage(MSG& message)
{
    // True means that the key became a command and must not be dispatched as a keystroke.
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
    // The speed depends on the distance. With 16-pixel lines, the first 16 pixel rows outside the
    // client scroll by one line and those beyond by three. The comparisons differ because
    // client.bottom is itself the first row outside, while client.top is still inside.
    if (pointer.y < client.top)
        step = client.top - pointer.y > lineHeight ? -3 : -1;
    else if (pointer.y >= client.bottom)
        step = pointer.y - client.bottom >= lineHeight ? 3 : 1;
    if (step == 0)
        return;
    ScrollToLine(m_topLine + step);
    // A resting pointer sends no move messages, so one is made up here to extend the selection to
    // the lines just scrolled in.
    OnMouseMove(MK_LBUTTON, pointer);
}

} // namespace korvane
