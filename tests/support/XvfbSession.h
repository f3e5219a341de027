#pragma once
// An X11 window system on the test program's own Xvfb server (started on first use, stopped by its process id when
// the program ends), installed as the process's window system while the session lives; and xdotool against it.
#include "support/XvfbServer.h"

#include "platform/window/X11WindowSystem.h"

#include <chrono>
#include <string>
#include <vector>

namespace korvane::test {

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
    // Dispatches until no message came for a short quiet time (the input the server had has then arrived).
    void Settle();
    void PumpFor(std::chrono::milliseconds time);
    // Pumps until the condition holds or a few seconds passed; answers the condition.
    bool PumpUntil(const std::function<bool()>& condition);

private:
    X11WindowSystem* m_system = nullptr;
};

} // namespace korvane::test
