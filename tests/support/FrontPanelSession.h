#pragma once
// A schematic window in front-panel mode on the test program's own Xvfb server (started on first use, stopped by
// its process id when the program ends), showing the module of a panel schematic; xdotool drives the pointer.
#include "editor/CSchematicWnd.h"
#include "platform/window/WindowTypes.h"
#include "platform/window/X11WindowSystem.h"
#include "support/PanelFixture.h"
#include "support/XvfbServer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvane::test {

class FrontPanelSession {
public:
    explicit FrontPanelSession(PanelSchematic& panel) : m_panel(panel) {}
    ~FrontPanelSession();
    FrontPanelSession(const FrontPanelSession&) = delete;
    FrontPanelSession& operator=(const FrontPanelSession&) = delete;

    static XvfbServer& Server();
    // Installs an X11 window system on the server and opens the window; false (with a test failure) when the
    // server, the display or the window is missing, or the first paint does not come.
    bool Open();
    // Pumps until the condition holds or the generous wait of PumpUntil.h passed; answers the condition.
    bool PumpUntil(const std::function<bool()>& condition);
    // Runs xdotool on the server once it has handled the window's requests; a failure fails the test.
    void Xdotool(std::vector<std::string> arguments);
    // xdotool arguments that move the pointer to a client point of the window.
    std::vector<std::string> MoveTo(POINT client);
    // Pumps until the window has nothing left to paint.
    bool Painted();

    CSchematicWnd& Window() { return *m_window; }
    X11WindowSystem& System() { return *m_system; }

private:
    PanelSchematic& m_panel;
    X11WindowSystem* m_system = nullptr;
    std::unique_ptr<CSchematicWnd> m_window;
};

} // namespace korvane::test
