#pragma once
// The receiving side of XDND for X11WindowSystem. Our windows without a parent of ours say they take drops
// (XdndAware); another client's drag over them reaches the DropTarget registered for our window under the pointer
// (DragDrop.h). The text is read from the source's selection at the first position over such a window and handed to
// the target's OnDragEnter; a source offering no text type, a window without a target and a target that answers
// DROPEFFECT_NONE get a refusal. A source asking for a copy is seen with MK_CONTROL held.
//
// While X11WindowSystem waits for an answer of its own (a selection, a drag's status) these messages wait for its
// message loop, so that no target is called in the middle of another operation.
#include "platform/window/WindowTypes.h"
#include "platform/window/XdndProtocol.h"

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

union _XEvent;

namespace korvane {

class DropTarget;
class X11WindowSystem;

class XdndTarget {
public:
    explicit XdndTarget(X11WindowSystem& system);

    // Says the window takes drops.
    void MarkAware(std::uintptr_t window);
    // Takes an XDND message of a source to one of our windows (handled now, or later while the system waits);
    // false for any other event.
    bool Handle(const _XEvent& event);
    // Handles the messages that came while the system waited; answers whether there were any.
    bool RunDeferred();
    bool HasDeferred() const { return !m_deferred.empty(); }

private:
    struct Message {
        std::uintptr_t window;
        std::uintptr_t type;
        std::array<long, 5> data;
    };
    void Dispatch(const Message& message);
    void Enter(const Message& message);
    void Position(const Message& message);
    void Drop(const Message& message);
    // The target of our window under the drag, while both still stand; null otherwise.
    DropTarget* CurrentTarget() const;
    void LeaveWindow();
    void Reset();

    X11WindowSystem& m_system;
    xdnd::Atoms m_atoms;
    std::deque<Message> m_deferred;
    // The drag over us: its source window, the text type chosen (0: none offered), the text
    // (read once: a source that does not give it is refused from then on), our window under the pointer with its
    // target, the point and the effect last answered.
    std::uintptr_t m_source = 0;
    std::uintptr_t m_textType = 0;
    bool m_textAsked = false;
    std::optional<std::string> m_text;
    CWnd* m_window = nullptr;
    DropTarget* m_target = nullptr;
    POINT m_point;
    std::uint32_t m_effect = 0;
};

} // namespace korvane
