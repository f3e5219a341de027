#include "support/XvfbSession.h"

#include "support/PumpUntil.h"

#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace korvane::test {

namespace {
XvfbServer& SharedServer()
{
    static XvfbServer server;
    return server;
}
} // namespace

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
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    EXPECT_EQ(Server().Run(command), 0) << "xdotool " << arguments.front();
}

void XvfbSession::Settle()
{
    using namespace std::chrono;
    const auto limit = steady_clock::now() + seconds(3);
    auto quietSince = steady_clock::now();
    while (steady_clock::now() < limit && steady_clock::now() - quietSince < milliseconds(120)) {
        if (m_system->PumpMessages() > 0)
            quietSince = steady_clock::now();
        else
            std::this_thread::sleep_for(milliseconds(5));
    }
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
    return test::PumpUntil(*m_system, condition, std::chrono::seconds(5));
}

} // namespace korvane::test
