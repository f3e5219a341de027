/*
 * Counts the X errors of the one adopted display through a process-wide handler and passes the
 * rest to the previous handler. A trap notes the count when it is made, and Failed compares it
 * after a sync, so an error inside a nested trap counts for the outer one too.
 */
#include "platform/window/X11ErrorTrap.h"

#include <X11/Xlib.h>
#include <atomic>

namespace korvane {

namespace {
std::atomic<Display*> g_ours{nullptr};
XErrorHandler g_previous = nullptr;
bool g_installed = false;
int g_errorCount = 0;

int OnError(Display* display, XErrorEvent* error)
{
    if (display == g_ours.load()) {
        ++g_errorCount;
        return 0;
    }
    return g_previous ? g_previous(display, error) : 0;
}
} // namespace

void X11ErrorTrap::Adopt(Display* display)
{
    g_ours = display;
    if (!g_installed) {
        g_previous = XSetErrorHandler(OnError);
        g_installed = true;
    }
}

void X11ErrorTrap::Release(Display* display)
{
    Display* expected = display;
    // Clears the display only if it is still the adopted one, so a display adopted later keeps its
    // handling.
    g_ours.compare_exchange_strong(expected, nullptr);
}

X11ErrorTrap::X11ErrorTrap(Display* display) : m_display(display), m_previousCount(g_errorCount) {}

X11ErrorTrap::~X11ErrorTrap() = default;

bool X11ErrorTrap::Failed()
{
    // Xlib sends requests without waiting, so before this round trip an error might not have been
    // counted yet.
    XSync(m_display, False);
    return g_errorCount != m_previousCount;
}

} // namespace korvane
