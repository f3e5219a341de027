#pragma once
// The few window services that code below the window layer calls on: letting the thread's message pump dispatch
// what is pending (so that a dialog's buttons work during a long operation on the same thread), and sending a
// message to a window. The window layer installs its hooks; without one (headless) nothing happens.
#include <cstdint>

namespace korvane {

// A window of the window layer; only its address travels here.
class CWnd;

// Progress bar messages: the range (low in the first argument, high in the second) and the position.
constexpr std::uint32_t PBM_SETPOS = 0x0402;
constexpr std::uint32_t PBM_SETRANGE32 = 0x0406;

class WindowMessageHooks {
public:
    virtual ~WindowMessageHooks() = default;
    // While the thread's queue holds a message, takes one and dispatches it.
    virtual void DispatchPendingMessages() = 0;
    // Sends the message to the window and answers the window's result.
    virtual std::intptr_t SendWindowMessage(CWnd* window, std::uint32_t message, std::uintptr_t first,
                                            std::intptr_t second) = 0;
};

// Installs the hooks (null: none) and answers the ones installed before.
WindowMessageHooks* SetWindowMessageHooks(WindowMessageHooks* hooks);

void DispatchPendingMessages();
// 0 without hooks.
std::intptr_t SendWindowMessage(CWnd* window, std::uint32_t message, std::uintptr_t first, std::intptr_t second);

} // namespace korvane
