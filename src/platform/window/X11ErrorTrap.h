#pragma once
// Traps the X errors of our display. While a trap is alive, errors of the display are counted into it; outside a
// trap they are counted and dropped. Either way they never end the process. Errors of other displays go to the
// handler that was installed before ours.
typedef struct _XDisplay Display;

namespace korvane {

class X11ErrorTrap {
public:
    // Installs our handler once and makes the display ours.
    static void Adopt(Display* display);
    static void Release(Display* display);

    explicit X11ErrorTrap(Display* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Waits for the server to answer the requests made so far; true when one of them failed.
    bool Failed();

private:
    Display* m_display;
    int m_previousCount;
};

} // namespace korvane
