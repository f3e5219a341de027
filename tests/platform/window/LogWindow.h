#pragma once
// A top-level window for window-layer tests that writes the messages it gets into a shared log, one line each:
// "A ldown 50,50 L", "B setfocus from A", "A timer 1". It can take the capture on a press and let it go on the
// release, and kill a timer after a number of ticks.
#include "platform/window/CWnd.h"

#include <map>
#include <string>
#include <vector>

namespace korvane::test {

class LogWindow : public CWnd {
public:
    LogWindow(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}

    const char* GetRuntimeClassName() const override { return "LogWindow"; }
    LRESULT WindowProc(std::uint32_t message, WPARAM wParam, LPARAM lParam) override;
    const std::string& Name() const { return m_name; }
    std::vector<std::string>& Log() { return m_log; }

    bool m_captureOnDown = false;
    // Timer id -> ticks after which the timer kills itself.
    std::map<std::uintptr_t, int> m_timerTicks;
    // Colour the window paints its client area with (0x00RRGGBB).
    std::uint32_t m_colour = 0x336699;

protected:
    void OnPaint() override;
    void OnLButtonDown(std::uint32_t flags, POINT point) override;
    void OnLButtonUp(std::uint32_t flags, POINT point) override;
    void OnTimer(std::uintptr_t id) override;

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

// The name a log line uses for a window: its LogWindow name, "-" for none, "?" for another window.
std::string LogName(const CWnd* window);

} // namespace korvane::test
