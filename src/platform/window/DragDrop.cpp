/*
 * Runs a drag of text as a message loop of its own and tells the windows under the pointer about
 * it. DoDragDrop takes the pointer and key input and turns it into calls on a DragSession, which
 * remembers the one window that was last entered, or that the drag is over another program.
 * FindDropTarget picks the target from a map that windows fill with RegisterDragDrop. The answers
 * of the targets pass through AllowedEffect, so the source gets no effect that it did not allow.
 */
#include "platform/window/DragDrop.h"

#include "platform/window/WindowSystem.h"

#include <map>
#include <memory>
#include <utility>

namespace korvane {

namespace {

// The registered targets of the window thread's windows.
std::map<const CWnd*, DropTarget*>& Targets()
{
    // Holds plain pointers and no lock: a target must be revoked before it is destroyed, and the
    // map belongs to one thread.
    static std::map<const CWnd*, DropTarget*> targets;
    return targets;
}

POINT MessagePoint(const MSG& message)
{
    // The halves are signed, since a captured pointer can be left of or above the window: 0xFFFB
    // is -5, not 65531.
    return {static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(message.lParam))),
            static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(message.lParam)))};
}

bool IsInput(std::uint32_t message)
{
    return (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL) || (message >= WM_KEYDOWN && message <= WM_CHAR);
}

// One drag in progress: the window under the pointer that takes drops and the effect it last answered.
class DragSession {
public:
    DragSession(WindowSystem& system, const std::string& text, std::uint32_t allowed)
        : m_system(system), m_text(text), m_allowed(allowed)
    {
    }

    void MoveTo(POINT screen)
    {
        CWnd* window = m_system.WindowFromPoint(screen);
        if (!window && Foreign()) {
            // LeaveOurs resets m_effect, so it has to run before the new answer is stored.
            LeaveOurs();
            m_overForeign = true;
            m_effect = AllowedEffect(m_foreign->MoveTo(screen, Requested()), m_allowed);
            return;
        }
        LeaveForeign();
        DropTarget* target = FindDropTarget(window);
        // A window without a target counts as no window. A child that uses its parent's target
        // stays itself, so crossing between two such children is a leave and a new enter.
        if (!target)
            window = nullptr;
        const std::uint32_t keys = KeyState();
        if (window != m_window) {
            LeaveOurs();
            m_window = window;
            m_target = target;
            if (m_window)
                m_effect = AllowedEffect(m_target->OnDragEnter(*m_window, m_text, keys, m_window->ScreenToClient(screen)),
                                         m_allowed);
        } else if (m_window) {
            m_effect = AllowedEffect(m_target->OnDragOver(*m_window, keys, m_window->ScreenToClient(screen)), m_allowed);
        }
    }
    std::uint32_t Drop(POINT screen)
    {
        // Brings the window and the effect up to date for the point of release, which may differ
        // from the last move.
        MoveTo(screen);
        if (m_overForeign) {
            m_overForeign = false;
            return AllowedEffect(m_foreign->Drop(), m_allowed);
        }
        if (!m_window || m_effect == DROPEFFECT_NONE) {
            LeaveOurs();
            return DROPEFFECT_NONE;
        }
        // Forgets the window before the target is called, so a target that got the drop gets no
        // OnDragLeave after it.
        CWnd* window = std::exchange(m_window, nullptr);
        const bool taken = m_target->OnDrop(*window, m_text, m_effect, window->ScreenToClient(screen));
        return taken ? m_effect : DROPEFFECT_NONE;
    }
    void Leave()
    {
        LeaveOurs();
        LeaveForeign();
    }

private:
    static std::uint32_t KeyState()
    {
        return (GetKeyState(VK_CONTROL) < 0 ? MK_CONTROL : 0) | (GetKeyState(VK_SHIFT) < 0 ? MK_SHIFT : 0) | MK_LBUTTON;
    }
    // What the drag asks of another program's window: a move unless Ctrl is held or the source only lets it copy.
    std::uint32_t Requested() const
    {
        return (m_allowed & DROPEFFECT_MOVE) && !(KeyState() & MK_CONTROL) ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
    }
    // The drag over other programs' windows, begun when the pointer first leaves ours; null where there is none.
    ForeignDrag* Foreign()
    {
        // The flag is set on the first call, so a failed start is not tried again during this
        // drag.
        if (!std::exchange(m_foreignTried, true))
            m_foreign = m_system.BeginForeignDrag(m_text);
        return m_foreign.get();
    }
    void LeaveOurs()
    {
        // The window may have been destroyed by a message dispatched during the drag, so it is
        // checked before the target is called with it.
        if (CWnd* window = std::exchange(m_window, nullptr); window && m_system.IsAlive(window))
            m_target->OnDragLeave(*window);
        m_effect = DROPEFFECT_NONE;
    }
    void LeaveForeign()
    {
        if (std::exchange(m_overForeign, false)) {
            m_foreign->Leave();
            m_effect = DROPEFFECT_NONE;
        }
    }

    WindowSystem& m_system;
    const std::string& m_text;
    std::uint32_t m_allowed;
    CWnd* m_window = nullptr;
    DropTarget* m_target = nullptr;
    std::uint32_t m_effect = DROPEFFECT_NONE;
    std::unique_ptr<ForeignDrag> m_foreign;
    bool m_foreignTried = false;
    bool m_overForeign = false;
};

} // namespace

std::uint32_t AllowedEffect(std::uint32_t answer, std::uint32_t allowedEffects)
{
    if (answer == DROPEFFECT_NONE)
        return DROPEFFECT_NONE;
    // Move goes before copy when both are possible. Answer 2 with 1 allowed gives 1, a copy;
    // answer 1 with 2 allowed gives 0, since a copy does not become a move.
    if (answer & allowedEffects & DROPEFFECT_MOVE)
        return DROPEFFECT_MOVE;
    return allowedEffects & DROPEFFECT_COPY;
}

void RegisterDragDrop(CWnd& window, DropTarget& target)
{
    Targets()[&window] = &target;
}

void RevokeDragDrop(CWnd& window)
{
    Targets().erase(&window);
}

DropTarget* FindDropTarget(CWnd* window)
{
    for (; window; window = window->GetParent()) {
        const auto found = Targets().find(window);
        if (found != Targets().end())
            return found->second;
    }
    return nullptr;
}

std::uint32_t DoDragDrop(CWnd& source, const std::string& text, std::uint32_t allowedEffects)
{
    WindowSystem* system = source.GetWindowSystem();
    if (!system)
        return DROPEFFECT_NONE;
    source.SetCapture();
    DragSession session(*system, text, allowedEffects);
    std::uint32_t effect = DROPEFFECT_NONE;
    MSG message;
    while (system->GetMessage(message, true)) {
        // Input is kept from the windows during the drag; paint, timer and other messages still
        // reach them.
        if (!IsInput(message.message)) {
            system->TranslateAndDispatch(message);
            // A dispatched message may destroy the source. Nothing may touch it after that, so the
            // capture code below is skipped.
            if (!system->IsAlive(&source))
                return DROPEFFECT_NONE;
            continue;
        }
        CWnd* window = message.hwnd;
        if (!window || !system->IsAlive(window))
            continue;
        if (message.message == WM_MOUSEMOVE) {
            session.MoveTo(window->ClientToScreen(MessagePoint(message)));
        } else if (message.message == WM_LBUTTONUP) {
            effect = session.Drop(window->ClientToScreen(MessagePoint(message)));
            break;
        } else if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
            session.Leave();
            break;
        }
    }
    // A handler may have moved the capture meanwhile, and then it is not ours to release.
    if (system->GetCapture() == &source)
        system->ReleaseCapture();
    return effect;
}

} // namespace korvane
