/*
 * Forwards window services to the hooks held in one process-wide atomic pointer, and does nothing
 * while that is null.
 */
#include "platform/WindowMessages.h"

#include <atomic>

namespace korvane {

namespace {
std::atomic<WindowMessageHooks*> g_hooks{nullptr};
} // namespace

WindowMessageHooks* SetWindowMessageHooks(WindowMessageHooks* hooks)
{
    return g_hooks.exchange(hooks);
}

void DispatchPendingMessages()
{
    // Loaded once, so a concurrent swap cannot make it null between test and call.
    if (WindowMessageHooks* hooks = g_hooks.load())
        hooks->DispatchPendingMessages();
}

std::intptr_t SendWindowMessage(CWnd* window, std::uint32_t message, std::uintptr_t first, std::intptr_t second)
{
    WindowMessageHooks* hooks = g_hooks.load();
    return hooks ? hooks->SendWindowMessage(window, message, first, second) : 0;
}

} // namespace korvane
