/*
 * Stops the process when window work is done off the window thread while the check is on. The
 * overloads that take a window or only a text look up a window system and pass it to the overload
 * that tests the thread; without a system they do nothing. The switch they share is one atomic,
 * which settles itself from the environment unless it was set before.
 */
#include "platform/window/WindowThreadCheck.h"

#include "platform/window/CWnd.h"
#include "platform/window/WindowSystem.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace korvane {

namespace {

// 1: on, 0: off, -1: as the environment says, read on first use.
std::atomic<int> g_check{-1};

bool IsCheckOn()
{
    int on = g_check.load();
    if (on < 0) {
        const char* setting = std::getenv("KORVANE_CHECK_WINDOW_THREAD");
        int unread = -1;
        // Only a switch still at -1 takes the environment's answer, so a SetWindowThreadCheck that
        // came in between wins and the load below returns its value.
        g_check.compare_exchange_strong(unread, setting && std::strcmp(setting, "1") == 0 ? 1 : 0);
        on = g_check.load();
    }
    return on > 0;
}

} // namespace

void SetWindowThreadCheck(bool on)
{
    g_check = on ? 1 : 0;
}

void CheckWindowThread(const CWnd& window, const char* what)
{
    if (const WindowSystem* system = window.GetWindowSystem())
        CheckWindowThread(*system, what);
}

void CheckWindowThread(const WindowSystem& system, const char* what)
{
    // The thread is tested first, so calls on the window thread never reach the switch.
    if (system.IsWindowThread() || !IsCheckOn())
        return;
    std::fprintf(stderr, "%s off the window thread\n", what);
    std::fflush(stderr);
    std::abort();
}

void CheckWindowThread(const char* what)
{
    if (const WindowSystem* system = WindowSystem::Current())
        CheckWindowThread(*system, what);
}

} // namespace korvane
