/*
 * Switches the system cursor on and off from a boolean input and can put it back where it was
 * hidden. The shown flag and the hiding component are shared by all instances, while the hold and
 * the saved position belong to each one. A trigger on input 0 leads to Hide or Show only when the
 * state changes, and the component that hid the cursor brings it back when it leaves the engine.
 */
#include "components/gui/CInstShowCursor.h"

#include "model/connectors/InputConnector.h"
#include "platform/window/WindowSystem.h"

#include <atomic>

namespace korvane {

namespace {

const ComponentNames kNames{"Show Cursor",
                            "Shows or hides the mouse cursor. You can also hold the cursor position while it is hidden"};

std::atomic<bool> g_cursorShown{true};
// The component whose hide is in effect, or null.
std::atomic<CInstShowCursor*> g_hider{nullptr};

void ShowSystemCursor(bool show)
{
    if (WindowSystem* system = WindowSystem::Current())
        system->ShowCursor(show);
}

} // namespace

CInstShowCursor::CInstShowCursor(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kNames)
{
    g_cursorShown = true;
}

CInstShowCursor::~CInstShowCursor()
{
    LeaveEngineOnce();
}

void CInstShowCursor::LeaveEngine()
{
    // The exchange succeeds only for the component whose hide is in effect, so another one leaving
    // does not reveal the cursor. A failed exchange overwrites its first argument, hence the local
    // copy.
    CInstShowCursor* self = this;
    if (g_hider.compare_exchange_strong(self, nullptr) && !g_cursorShown) {
        ShowSystemCursor(true);
        g_cursorShown = true;
    }
    CInstNamed::LeaveEngine();
}

bool CInstShowCursor::IsCursorShown()
{
    return g_cursorShown;
}

void CInstShowCursor::Show()
{
    ShowSystemCursor(true);
    g_cursorShown = true;
    g_hider = nullptr;
}

void CInstShowCursor::Hide()
{
    // The hold is read once, at the moment of hiding; a later change of input 1 has no effect
    // until the next hide.
    m_hold = m_inputs[1]->R2L_GetBoolean(NewUniqueId()) ? 1 : 0;
    WindowSystem* system = WindowSystem::Current();
    if (m_hold && system) {
        const POINT position = system->GetCursorPos();
        m_savedX = position.x;
        m_savedY = position.y;
    }
    ShowSystemCursor(false);
    g_cursorShown = false;
    g_hider = this;
}

void CInstShowCursor::L2R_TriggerId(int, int connector)
{
    if (ConnectorIndex(connector) != 0 || GetInputCount() < 2)
        return;
    const bool show = m_inputs[0]->R2L_GetBoolean(NewUniqueId());
    // With nothing linked a hidden cursor is shown again, without going back to the saved
    // position.
    if (m_inputs[0]->GetLinkCount() == 0) {
        if (!g_cursorShown)
            Show();
        return;
    }
    if (show) {
        if (g_cursorShown)
            return;
        // The position is restored while the cursor is still hidden, so it reappears in place.
        if (m_hold) {
            if (WindowSystem* system = WindowSystem::Current())
                system->SetCursorPos({m_savedX, m_savedY});
        }
        Show();
        m_hold = 0;
        return;
    }
    // A repeated false does nothing, which keeps the first saved position.
    if (g_cursorShown)
        Hide();
}

} // namespace korvane
