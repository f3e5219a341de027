/*
 * Shows a front panel in a real X11 window and lets xdotool act on it as a separate client. Open
 * installs the window system, creates the window and waits for its first paint; the pointer calls
 * and waits need it to have succeeded. All sessions share one server.
 */
#include "support/FrontPanelSession.h"

#include "support/PumpUntil.h"
#include "support/XvfbSession.h"


#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace korvane::test {

XvfbServer& FrontPanelSession::Server()
{
    static XvfbServer server;
    return server;
}

FrontPanelSession::~FrontPanelSession()
{
    // The window has to go while the window system it was created on is still installed.
    m_window.reset();
    if (m_system)
        WindowSystem::Install(nullptr);
}

bool FrontPanelSession::Open()
{
    if (!Server().IsRunning()) {
        ADD_FAILURE() << "Xvfb did not start";
        return false;
    }
    auto system = X11WindowSystem::Open(Server().Display().c_str());
    if (!system) {
        ADD_FAILURE() << "the display did not open";
        return false;
    }
    // The pointer is taken before the move, which hands ownership to the installed window system.
    m_system = static_cast<X11WindowSystem*>(system.get());
    WindowSystem::Install(std::move(system));
    m_window = std::make_unique<CSchematicWnd>();
    if (!m_window->CreateFrontPanel(m_panel.Synth(), m_panel.Module(), 0)) {
        ADD_FAILURE() << "the window was not created";
        return false;
    }
    return Painted();
}

bool FrontPanelSession::Painted()
{
    return PumpUntil([this] { return m_window->GetUpdateRect().IsEmpty(); });
}

bool FrontPanelSession::PumpUntil(const std::function<bool()>& condition)
{
    // The qualified name picks the free function; the bare one would find this member.
    return test::PumpUntil(*m_system, condition, kWindowWait);
}

void FrontPanelSession::Xdotool(std::vector<std::string> arguments)
{
    SyncWithServer(*m_system);
    arguments.insert(arguments.begin(), "xdotool");
    EXPECT_EQ(Server().Run(arguments), 0) << arguments[1];
}

std::vector<std::string> FrontPanelSession::MoveTo(POINT client)
{
    // xdotool moves in screen coordinates, so the client point is converted with the window's
    // present position.
    const POINT screen = m_window->ClientToScreen(client);
    return {"mousemove", std::to_string(screen.x), std::to_string(screen.y)};
}

} // namespace korvane::test
