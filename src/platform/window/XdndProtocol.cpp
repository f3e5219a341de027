/*
 * Turns protocol names into atoms, maps drop effects to action atoms and back, and delivers
 * five-word client messages to windows of other clients. Both sides of a drag build their own atom
 * set and compare incoming message types against it.
 */
#include "platform/window/XdndProtocol.h"

#include "platform/window/DragDrop.h"
#include "platform/window/X11ErrorTrap.h"

#include <X11/Xlib.h>

namespace korvane::xdnd {

Atoms::Atoms(Display* display)
{
    // False creates a name the server does not know yet, so a successful lookup never gives None.
    const auto atom = [display](const char* name) -> std::uintptr_t { return XInternAtom(display, name, False); };
    aware = atom("XdndAware");
    typeList = atom("XdndTypeList");
    selection = atom("XdndSelection");
    enter = atom("XdndEnter");
    position = atom("XdndPosition");
    status = atom("XdndStatus");
    leave = atom("XdndLeave");
    drop = atom("XdndDrop");
    finished = atom("XdndFinished");
    actionCopy = atom("XdndActionCopy");
    actionMove = atom("XdndActionMove");
    textTypes = {atom("UTF8_STRING"), atom("text/plain;charset=utf-8"), atom("text/plain")};
}

std::uintptr_t Atoms::Action(std::uint32_t effect) const
{
    // Move is tested first: with copy and move both set, the answer is the move action.
    if (effect & DROPEFFECT_MOVE)
        return actionMove;
    return effect & DROPEFFECT_COPY ? actionCopy : None;
}

std::uint32_t Atoms::Effect(std::uintptr_t action) const
{
    if (action == None)
        return DROPEFFECT_NONE;
    return action == actionMove ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
}

void SendMessage(Display* display, std::uintptr_t window, std::uintptr_t type, const std::array<long, 5>& data)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    for (std::size_t i = 0; i < data.size(); ++i)
        event.xclient.data.l[i] = data[i];
    // The other client may have gone meanwhile.
    X11ErrorTrap trap(display);
    // With an empty event mask the server delivers to the client that created the window, whatever
    // events it selected.
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    trap.Failed();
}

} // namespace korvane::xdnd
