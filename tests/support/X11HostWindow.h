#pragma once
// A plug-in host's editor window for tests: a second X client with a plain window at (200, 200), 300 x 200, on the
// given display. Xlib stays out of this header (its macros clash with our names).
#include <cstdint>
#include <string>
#include <vector>

namespace korvane::test {

class X11HostWindow {
public:
    explicit X11HostWindow(const std::string& display);
    ~X11HostWindow();
    X11HostWindow(const X11HostWindow&) = delete;
    X11HostWindow& operator=(const X11HostWindow&) = delete;

    bool IsOpen() const { return m_display != nullptr; }
    // The window's X id, as a host hands it to a plug-in's editor.
    std::uintptr_t Window() const { return m_window; }
    // The pixel the host's own connection reads at a point of its window (0x00RRGGBB).
    unsigned long PixelAt(int x, int y);
    // The window's children, as the server has them now.
    std::vector<std::uintptr_t> Children();
    // A window's position in its parent and its size: x, y, width, height.
    std::vector<int> Geometry(std::uintptr_t window);
    void Destroy();

private:
    void* m_display;
    std::uintptr_t m_window = 0;
};

} // namespace korvane::test
