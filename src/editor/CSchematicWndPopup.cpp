// The schematic window's popup callback: panel controls that show a popup menu receive its command through it; and
// its window procedure, which also has the engine paint the repaints other threads asked for.
#include "editor/CSchematicWnd.h"

#include "engine/CSynth.h"
#include "platform/window/WindowSystem.h"

namespace korvane {

void CSchematicWnd::SetPopupCallback(PopupCommandCallback callback, void* userData)
{
    m_popupCallback = callback;
    m_popupUserData = userData;
    m_buttonDown = 0;
    m_controlDrag = 0;
    m_controlTarget = ComponentHandle();
    ReleaseWindowCapture();
}

void CSchematicWnd::ClearPopupCallback()
{
    m_popupCallback = nullptr;
    m_popupUserData = nullptr;
}

void CSchematicWnd::OnCaptureChanged(CWnd* newCapture)
{
    if (newCapture && newCapture != this) {
        m_buttonDown = 0;
        m_controlDrag = 0;
        m_controlTarget = ComponentHandle();
    }
    CWnd::OnCaptureChanged(newCapture);
}

bool CSchematicWnd::PreTranslateMessage(MSG& message)
{
    m_toolTip.Relay(&message);
    return CWnd::PreTranslateMessage(message);
}

LRESULT CSchematicWnd::WindowProc(std::uint32_t message, WPARAM wParam, LPARAM lParam)
{
    if (message == kEngineRepaints) {
        if (CSynth* synth = m_modifier.GetSynth(); synth && synth->m_pEditorWnd == this)
            synth->PaintDeferredRepaints();
        return 0;
    }
    // Only a menu command (notification code 0) with a popup id reaches the callback; the command goes on to the
    // window's own handling in every case.
    if (message == WM_COMMAND && m_popupCallback && m_popupUserData && HIWORD(wParam) == 0 &&
        LOWORD(wParam) >= kFirstPopupCommand) {
        const PopupCommandCallback callback = m_popupCallback;
        void* const userData = m_popupUserData;
        ClearPopupCallback();
        callback(userData, static_cast<int>(LOWORD(wParam) - kFirstPopupCommand));
        // The window that had the focus before the popup took it gets it back, when it is still there.
        WindowSystem* system = GetWindowSystem();
        if (IsFrontPanelMode() && g_previousFocusWnd && system && system->IsAlive(g_previousFocusWnd))
            g_previousFocusWnd->SetFocus();
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

} // namespace korvane
