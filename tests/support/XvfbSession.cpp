#include "support/XvfbSession.h"

#include "support/PumpUntil.h"

#include <gtest/gtest.h>
#include <memory>
#include <thread>

#include <X11/Xlib.h>

namespace korvane::test {

namespace {
XvfbServer& SharedServer()
{
    static XvfbServer server;
    return server;
}
} // namespace

void SyncWithServer(X11WindowSystem& system)
{
    // The display belongs to the window thread; a tool run from another thread (while the window thread is in a
    // loop of its own, a drag say) plays input that loop waits for, and the loop flushes its own requests.
    if (system.IsWindowThread())
        XSync(system.GetDisplay(), False);
}

XvfbSession::XvfbSession()
{
    const XvfbServer& server = SharedServer();
    if (!server.IsRunning()) {
        ADD_FAILURE() << "Xvfb did not start";
        return;
    }
    auto system = X11WindowSystem::Open(server.Display().c_str());
    if (!system) {
        ADD_FAILURE() << "the display " << server.Display() << " did not open";
        return;
    }
    m_system = static_cast<X11WindowSystem*>(system.get());
    WindowSystem::Install(std::move(system));
}

XvfbSession::~XvfbSession()
{
    if (m_system)
        WindowSystem::Install(nullptr);
}

const XvfbServer& XvfbSession::Server() const
{
    return SharedServer();
}

void XvfbSession::Xdotool(const std::vector<std::string>& arguments) const
{
    SyncWithServer(*m_system);
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    EXPECT_EQ(Server().Run(command), 0) << "xdotool " << arguments.front();
}

void XvfbSession::Settle()
{
    // A round trip to the server returns once it has handled every request made before it (ours, and those of the X
    // tools that have ended, which sync as they close), and the events they caused are then in our queue; pumping
    // until a round trip brings nothing more leaves no input, paint or posted message behind. (A timer that fires
    // on every pass keeps the queue busy: the deadline ends that wait.)
    const auto end = std::chrono::steady_clock::now() + kWindowWait;
    do {
        SyncWithServer(*m_system);
    } while (m_system->PumpMessages() > 0 && std::chrono::steady_clock::now() < end);
}

void XvfbSession::PumpFor(std::chrono::milliseconds time)
{
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
        m_system->PumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool XvfbSession::PumpUntil(const std::function<bool()>& condition)
{
    return test::PumpUntil(*m_system, condition, kWindowWait);
}

} // namespace korvane::test
