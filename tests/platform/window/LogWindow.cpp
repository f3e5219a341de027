/*
 * Turns the messages a test window receives into short log lines and gives the window a few simple
 * reactions. A message is first put into words by Describe, which returns an empty string for
 * kinds that are not logged. A line that is not empty gets the window's name in front and goes
 * into the log the test owns, which several windows can share. The message then goes on to
 * CWnd::WindowProc, so its line stands before anything its handling causes.
 */
#include "LogWindow.h"

#include "platform/window/PaintDC.h"
#include "platform/window/WindowSystem.h"

#include <cstdio>

namespace korvane::test {

namespace {

// Letters come in the fixed order L, M, R, S, C, so the right button with Control gives "RC"
// whatever was pressed first.
std::string Flags(WPARAM flags)
{
    std::string text;
    if (flags & MK_LBUTTON)
        text += 'L';
    if (flags & MK_MBUTTON)
        text += 'M';
    if (flags & MK_RBUTTON)
        text += 'R';
    if (flags & MK_SHIFT)
        text += 'S';
    if (flags & MK_CONTROL)
        text += 'C';
    return text.empty() ? "-" : text;
}

std::string Point(LPARAM lParam)
{
    return std::to_string(GET_X_LPARAM(lParam)) + "," + std::to_string(GET_Y_LPARAM(lParam));
}

// Button and move messages share one format and are settled first. The wheel stays apart because
// its wParam holds the delta as well as the flags.
std::string Describe(std::uint32_t message, WPARAM wParam, LPARAM lParam)
{
    const char* mouse = nullptr;
    switch (message) {
    case WM_MOUSEMOVE: mouse = "move"; break;
    case WM_LBUTTONDOWN: mouse = "ldown"; break;
    case WM_LBUTTONUP: mouse = "lup"; break;
    case WM_LBUTTONDBLCLK: mouse = "ldouble"; break;
    case WM_RBUTTONDOWN: mouse = "rdown"; break;
    case WM_RBUTTONUP: mouse = "rup"; break;
    case WM_RBUTTONDBLCLK: mouse = "rdouble"; break;
    case WM_MBUTTONDOWN: mouse = "mdown"; break;
    case WM_MBUTTONUP: mouse = "mup"; break;
    default: break;
    }
    if (mouse)
        return std::string(mouse) + " " + Point(lParam) + " " + Flags(wParam);
    char key[64];
    switch (message) {
    case WM_SETCURSOR: return "setcursor";
    case WM_MOUSEWHEEL:
        return "wheel " + std::to_string(GET_WHEEL_DELTA_WPARAM(wParam)) + " " + Point(lParam) + " " +
               Flags(LOWORD(wParam));
    case WM_KEYDOWN:
    case WM_KEYUP:
        // Bit 30 of lParam tells that the key was already down. It is also set on a release, hence
        // the extra test for WM_KEYDOWN.
        std::snprintf(key, sizeof key, "%s %02X%s", message == WM_KEYDOWN ? "keydown" : "keyup",
                      static_cast<unsigned>(wParam), (lParam & (1 << 30)) && message == WM_KEYDOWN ? " repeat" : "");
        return key;
    case WM_CHAR: return "char " + std::to_string(wParam);
    case WM_TIMER: return "timer " + std::to_string(wParam);
    case WM_SETFOCUS: return "setfocus from " + LogName(reinterpret_cast<CWnd*>(wParam));
    case WM_KILLFOCUS: return "killfocus to " + LogName(reinterpret_cast<CWnd*>(wParam));
    case WM_CAPTURECHANGED: return "capturechanged";
    case WM_DESTROY: return "destroy";
    case WM_COMMAND: return "command " + std::to_string(LOWORD(wParam)) + " code " + std::to_string(HIWORD(wParam));
    default: return {};
    }
}

} // namespace

std::string LogName(const CWnd* window)
{
    if (!window)
        return "-";
    const auto* logWindow = dynamic_cast<const LogWindow*>(window);
    return logWindow ? logWindow->Name() : "?";
}

LRESULT LogWindow::WindowProc(std::uint32_t message, WPARAM wParam, LPARAM lParam)
{
    const std::string line = Describe(message, wParam, lParam);
    if (!line.empty())
        m_log.push_back(m_name + " " + line);
    return CWnd::WindowProc(message, wParam, lParam);
}

void LogWindow::OnPaint()
{
    CPaintDC dc(*this);
    // The colour is stored without alpha, so full opacity is added here.
    graphics::SolidBrush brush(0xFF000000u | m_colour);
    const RECT client = GetClientRect();
    dc.GetGraphics().FillRectangle(&brush, 0, 0, static_cast<float>(client.right), static_cast<float>(client.bottom));
}

void LogWindow::OnLButtonDown(std::uint32_t, POINT)
{
    if (m_captureOnDown)
        SetCapture();
}

void LogWindow::OnLButtonUp(std::uint32_t, POINT)
{
    // The capture may have moved to another window since the press; only this window's own is
    // released.
    if (m_captureOnDown && GetWindowSystem()->GetCapture() == this)
        GetWindowSystem()->ReleaseCapture();
}

void LogWindow::OnTimer(std::uintptr_t id)
{
    auto found = m_timerTicks.find(id);
    // A count of 2 kills the timer at its second tick, while an id without an entry runs on. The
    // entry stays at zero, so a timer set again under that id ends at its first tick unless a new
    // count is stored.
    if (found != m_timerTicks.end() && --found->second <= 0)
        KillTimer(id);
}

} // namespace korvane::test
