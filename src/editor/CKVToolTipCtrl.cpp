/*
 * Runs the hint popup as a small state machine on window timers. Relayed mouse moves over the tool
 * rectangle arm the show timer, whose expiry sizes and shows the popup and arms the hide timer; a
 * real move, a button press or that second timer takes it away again. m_timerId holds whichever of
 * these two is pending, or 0, and the re-arm timer has its own field. CalcSize and OnPaint read
 * m_lines, so SplitLines has to run after a change of m_text and before the hint shows.
 */
#include "editor/CKVToolTipCtrl.h"

#include "editor/EditorDrawing.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/Pen.h"
#include "platform/window/PaintDC.h"
#include "platform/window/WindowClass.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>

namespace korvane {

namespace {

constexpr const char* kFontName = "Tahoma";
constexpr float kFirstLineWidth = 600.0f;

} // namespace

CKVToolTipCtrl::CKVToolTipCtrl() : m_className(AfxRegisterWndClass(0)) {}

bool CKVToolTipCtrl::Create(CWnd* owner)
{
    if (!owner)
        return false;
    m_owner = owner;
    return CWnd::Create(owner, {}, WS_POPUP);
}

void CKVToolTipCtrl::Activate(bool on)
{
    // Unlike Hide, this does not restart the re-arm timer.
    if (m_active && !on) {
        KillShowHideTimer();
        ShowWindow(false);
    }
    m_active = on ? 1 : 0;
}

void CKVToolTipCtrl::RelayEvent(const MSG* message)
{
    if (!message)
        return;
    switch (message->message) {
    case WM_MOUSEMOVE: OnRelayedMouseMove(); break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: Hide(); break;
    default: break;
    }
}

void CKVToolTipCtrl::SplitLines()
{
    m_lines.clear();
    std::string rest = m_text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        if (end == std::string::npos) {
            m_lines.push_back(rest);
            break;
        }
        m_lines.push_back(rest.substr(0, end));
        // Erasing the newline with its line keeps empty lines in the middle: "a\n\nb" gives "a",
        // "" and "b".
        rest.erase(0, end + 1);
    }
}

int CKVToolTipCtrl::LineStyle(std::size_t line) const
{
    return line == 0 && m_lines.size() > 1 ? graphics::FontStyleBold : graphics::FontStyleRegular;
}

RECT CKVToolTipCtrl::CalcSize()
{
    if (!IsCreated())
        return {};
    // The one-pixel bitmap only supplies a drawing context to measure with.
    graphics::Bitmap probe(1, 1);
    graphics::Graphics graphics(probe);
    int width = 0;
    float height = 0.0f;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const float layoutWidth = i == 0 ? kFirstLineWidth : static_cast<float>(m_lineWidth);
        const graphics::RectF box = MeasureTextBox(graphics, m_lines[i], kFontName, kFontSize, LineStyle(i),
                                                   layoutWidth);
        width = std::max(width, static_cast<int>(box.Width));
        height += box.Height + 5.0f;
    }
    // Two lines measured 17 high give 2 * (17 + 5) + 4 = 48.
    return {0, 0, width + 12, static_cast<int>(height) + 4};
}

void CKVToolTipCtrl::KillShowHideTimer()
{
    if (m_timerId)
        KillTimer(static_cast<std::uintptr_t>(m_timerId));
    m_timerId = 0;
}

void CKVToolTipCtrl::Hide()
{
    KillShowHideTimer();
    ShowWindow(false);
    if (m_rearmTimerId)
        KillTimer(kRearmTimer);
    // With the default delay this runs 2000 ms from the latest Hide. A timer that could not be set
    // leaves 0.
    m_rearmTimerId = SetTimer(kRearmTimer, static_cast<std::uint32_t>(m_delay + 1000)) ? kRearmTimer : 0;
}

void CKVToolTipCtrl::OnRelayedMouseMove()
{
    WindowSystem* system = GetWindowSystem();
    if (!system || !m_owner)
        return;
    const POINT screen = system->GetCursorPos();
    const POINT client = m_owner->ScreenToClient(screen);
    // Setting a timer id already in use restarts it, so each move in the rectangle begins the wait
    // anew. The branch is skipped while a hint is up, which keeps m_lastPos where the hint was
    // armed.
    if (!m_toolRect.IsEmpty() && m_active && m_timerId != kHideTimer && m_toolRect.Contains(client)) {
        m_lastPos = screen;
        SetTimer(kShowTimer, m_fast ? kFastDelayMs : static_cast<std::uint32_t>(m_delay));
        m_timerId = kShowTimer;
    }
    // Windows can send a mouse move although the cursor stands still, so the positions are
    // compared before the hint is taken away.
    if (m_timerId == kHideTimer && !(screen == m_lastPos))
        Hide();
}

void CKVToolTipCtrl::OnTimer(std::uintptr_t id)
{
    switch (id) {
    case kShowTimer: {
        // Window timers repeat until killed; this one must fire once per wait.
        KillTimer(kShowTimer);
        m_timerId = 0;
        WindowSystem* system = GetWindowSystem();
        if (!m_active || !system || system->WindowFromPoint(system->GetCursorPos()) != m_owner)
            return;
        const RECT size = CalcSize();
        // Keeps the right edge on the screen: cursor x 1900, hint width 200 and screen width 1920
        // give min(1908, 1720) = 1720.
        const int left = std::min(m_lastPos.x + 8, GetSystemMetrics(SM_CXFULLSCREEN) - size.Width());
        const int top = m_lastPos.y + 24;
        SetWindowPos(HWND_TOP, left, top, size.Width(), size.Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
        ShowWindow(true);
        // In fast mode the re-arm timer stops while the hint is up, and Hide starts it again. Only
        // slow shows are counted: the third sets m_fast, so the next wait is 100 ms.
        if (m_fast) {
            KillTimer(kRearmTimer);
            m_rearmTimerId = 0;
        } else {
            ++m_showCount;
        }
        m_fast = m_showCount >= 3 ? 1 : 0;
        SetTimer(kHideTimer, static_cast<std::uint32_t>(m_displayTime));
        m_timerId = kHideTimer;
        break;
    }
    case kHideTimer:
        Hide();
        // After a timed-out hint, moves arm nothing until m_toolRect is set again.
        m_toolRect = {};
        break;
    case kRearmTimer:
        m_fast = 0;
        m_showCount = 0;
        break;
    default: CWnd::OnTimer(id); break;
    }
}

void CKVToolTipCtrl::OnPaint()
{
    CPaintDC dc(*this);
    if (m_text.empty())
        return;
    graphics::Graphics& graphics = dc.GetGraphics();
    const RECT client = GetClientRect();
    const auto width = static_cast<float>(client.Width());
    const auto height = static_cast<float>(client.Height());
    const graphics::SolidBrush background(kBackground);
    graphics.FillRectangle(&background, 0, 0, width, height);
    const graphics::Pen frame(kFrame, 1.0f);
    graphics.DrawRectangle(&frame, 0, 0, width - 1, height - 1);
    float y = 2.0f;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        DrawTextBox(graphics, m_lines[i], kFontName, kFontSize, kTextColour, graphics::StringAlignmentNear,
                    graphics::StringAlignmentNear, {5, y + 2, width - 8, height - 2}, LineStyle(i), true);
        y += MeasureTextBox(graphics, m_lines[i], kFontName, kFontSize, graphics::FontStyleRegular, width).Height +
             5.0f;
    }
}

void CKVToolTipCtrl::OnDestroy()
{
    KillShowHideTimer();
    CWnd::OnDestroy();
}

} // namespace korvane
