#pragma once
// An X11 window system on the test program's own Xvfb server (started on first use, stopped by its process id when
// the program ends), installed as the process's window system while the session lives; and xdotool against it.
#include "support/XvfbServer.h"

#include "platform/window/X11WindowSystem.h"

#include <chrono>
#include <string>
#include <vector>

namespace korvane::test {

// Answers once the server has handled every request the window system made so far (the focus it set, the windows
// it mapped, the selections it took), so that an X tool started next meets their effects. Only the window thread
// talks to the display: on another thread it does nothing.
void SyncWithServer(X11WindowSystem& system);

class XvfbSession {
public:
    XvfbSession();
    ~XvfbSession();
    XvfbSession(const XvfbSession&) = delete;
    XvfbSession& operator=(const XvfbSession&) = delete;

    // False (and a test failure) when Xvfb or the display did not start.
    bool IsReady() const { return m_system != nullptr; }
    X11WindowSystem& System() { return *m_system; }
    const XvfbServer& Server() const;

    // Runs xdotool with the arguments and fails the test when it fails.
    void Xdotool(const std::vector<std::string>& arguments) const;
    // Dispatches until the server has handled everything sent to it so far and no message is left.
    void Settle();
    void PumpFor(std::chrono::milliseconds time);
    // Pumps until the condition holds or the generous wait of PumpUntil.h passed; answers the condition.
    bool PumpUntil(const std::function<bool()>& condition);

private:
    X11WindowSystem* m_system = nullptr;
};

} // namespace korvane::test
