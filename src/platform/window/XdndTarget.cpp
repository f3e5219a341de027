/*
 * Receives drags of other X clients over our windows and turns their messages into calls on the
 * drop target under the pointer. An enter message picks the source and a text type, positions
 * fetch the text and answer with a status, and a drop or leave ends the drag. Reading the text
 * handles further events while it waits, so messages arriving then are queued and run later in
 * order. Windows and targets can vanish during such waits or callbacks, so they are checked again
 * before use.
 */
#include "platform/window/XdndTarget.h"

#include "platform/window/DragDrop.h"
#include "platform/window/X11ErrorTrap.h"
#include "platform/window/X11WindowSystem.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <utility>
#include <vector>

namespace korvane {

namespace {

// The type list a source with more than three types puts on its window.
std::vector<std::uintptr_t> ReadTypeList(Display* display, std::uintptr_t source, std::uintptr_t property)
{
    std::vector<std::uintptr_t> types;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    X11ErrorTrap trap(display);
    // Takes at most 1024 atoms and leaves the property in place. A property of another type gives
    // a count of zero, hence an empty list.
    XGetWindowProperty(display, source, property, 0, 1024, False, XA_ATOM, &type, &format, &count, &remaining,
                       &data);
    if (!trap.Failed() && data && format == 32) {
        // Xlib returns format 32 items as longs, whatever their size on the wire, which is why
        // they can be read as Atom.
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        types.assign(atoms, atoms + count);
    }
    if (data)
        XFree(data);
    return types;
}

} // namespace

XdndTarget::XdndTarget(X11WindowSystem& system) : m_system(system), m_atoms(system.GetDisplay())
{
}

void XdndTarget::MarkAware(std::uintptr_t window)
{
    const Atom version = xdnd::kVersion;
    XChangeProperty(m_system.GetDisplay(), window, m_atoms.aware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
}

bool XdndTarget::Handle(const XEvent& event)
{
    if (event.type != ClientMessage || event.xclient.format != 32)
        return false;
    const std::uintptr_t type = event.xclient.message_type;
    if (type != m_atoms.enter && type != m_atoms.position && type != m_atoms.leave && type != m_atoms.drop)
        return false;
    Message message{event.xclient.window, type, {}};
    std::copy_n(event.xclient.data.l, message.data.size(), message.data.begin());
    // Running a message inside a wait could change the source or window under the Position call
    // that is still reading the text.
    if (m_system.IsAwaitingEvents())
        m_deferred.push_back(message);
    else
        Dispatch(message);
    return true;
}

bool XdndTarget::RunDeferred()
{
    if (m_deferred.empty())
        return false;
    while (!m_deferred.empty()) {
        // Copied out and removed before it runs, because Dispatch may wait and append more
        // messages; the loop then runs those too.
        const Message message = m_deferred.front();
        m_deferred.pop_front();
        Dispatch(message);
    }
    return true;
}

void XdndTarget::Dispatch(const Message& message)
{
    // The window may have been destroyed while the message was queued.
    if (!m_system.FindWindow(message.window))
        return;
    if (message.type == m_atoms.enter) {
        Enter(message);
        return;
    }
    // Messages of a drag we do not follow (refused at its enter, or already over) are dropped.
    if (!m_source || static_cast<std::uintptr_t>(message.data[0]) != m_source)
        return;
    if (message.type == m_atoms.position) {
        Position(message);
    } else if (message.type == m_atoms.drop) {
        Drop(message);
    } else {
        LeaveWindow();
        Reset();
    }
}

void XdndTarget::Enter(const Message& message)
{
    // An enter replaces a drag still being followed, so its target first gets its leave call.
    LeaveWindow();
    Reset();
    // The version is the top byte: 0x05000000 gives 5. Bit 0 of the same word says that the types
    // are in the property instead of words 2 to 4.
    const long version = static_cast<long>((static_cast<unsigned long>(message.data[1]) >> 24) & 0xFF);
    if (version < xdnd::kOldestVersion)
        return;
    m_source = static_cast<std::uintptr_t>(message.data[0]);
    std::vector<std::uintptr_t> offered;
    if (message.data[1] & 1)
        offered = ReadTypeList(m_system.GetDisplay(), m_source, m_atoms.typeList);
    else
        for (std::size_t i = 2; i < 5; ++i)
            if (message.data[i] != None)
                offered.push_back(static_cast<std::uintptr_t>(message.data[i]));
    // Walking our own list outside makes our preference win over the source's order. Without a
    // match the source is still followed, but its positions are refused.
    for (std::uintptr_t type : m_atoms.textTypes)
        if (std::find(offered.begin(), offered.end(), type) != offered.end()) {
            m_textType = type;
            break;
        }
}

void XdndTarget::Position(const Message& message)
{
    const auto where = static_cast<unsigned long>(message.data[2]);
    // The x coordinate is in the high half: 0x012C00C8 gives 300, 200.
    m_point = {static_cast<int>((where >> 16) & 0xFFFF), static_cast<int>(where & 0xFFFF)};
    // A source asking for anything but a move gets a copy, as if Ctrl were held over a drag of ours.
    const bool move = m_atoms.Effect(static_cast<std::uintptr_t>(message.data[4])) == DROPEFFECT_MOVE;
    const std::uint32_t allowed = move ? DROPEFFECT_COPY | DROPEFFECT_MOVE : DROPEFFECT_COPY;
    const std::uint32_t keys = MK_LBUTTON | (move ? 0 : MK_CONTROL);

    CWnd* window = m_textType ? m_system.WindowFromPoint(m_point) : nullptr;
    DropTarget* target = FindDropTarget(window);
    // Also true when the earlier window died or changed its target, so the target found now gets a
    // fresh enter call.
    if (window != m_window || target != m_target || !CurrentTarget()) {
        LeaveWindow();
        // The text is asked for once per drag, at the first target found. A failed read is not
        // repeated, or each further position could wait again.
        if (target && !std::exchange(m_textAsked, true))
            m_text = m_system.ReadSelection(m_atoms.selection, m_textType, static_cast<unsigned long>(message.data[3]));
        // Reading waited: the window may have gone meanwhile.
        if (target && m_text && m_system.IsAlive(window) && FindDropTarget(window) == target) {
            m_window = window;
            m_target = target;
            m_effect = AllowedEffect(target->OnDragEnter(*window, *m_text, keys, window->ScreenToClient(m_point)),
                                     allowed);
        }
    } else {
        m_effect = AllowedEffect(target->OnDragOver(*window, keys, window->ScreenToClient(m_point)), allowed);
    }
    // The callback itself may have closed the window or removed its target, so the current target
    // is looked up again.
    const bool accept = CurrentTarget() && m_effect != DROPEFFECT_NONE;
    // Bit 1 asks for every position, not only those outside a rectangle: the drop caret follows the pointer.
    xdnd::SendMessage(m_system.GetDisplay(), m_source, m_atoms.status,
                      {static_cast<long>(message.window), (accept ? 1 : 0) | 2, 0, 0,
                       static_cast<long>(accept ? m_atoms.Action(m_effect) : None)});
}

void XdndTarget::Drop(const Message& message)
{
    bool taken = false;
    DropTarget* target = CurrentTarget();
    if (target && m_effect != DROPEFFECT_NONE) {
        // Clearing the window first makes CurrentTarget give null from here on, so a target that
        // got the drop gets no leave call as well. The text is present, since Position sets the
        // window only once it has been read.
        CWnd* window = std::exchange(m_window, nullptr);
        taken = target->OnDrop(*window, *m_text, m_effect, window->ScreenToClient(m_point));
    } else {
        LeaveWindow();
    }
    // Sent for a refused drop too, as the source may be waiting for it. Reset follows because the
    // message needs the source.
    xdnd::SendMessage(m_system.GetDisplay(), m_source, m_atoms.finished,
                      {static_cast<long>(message.window), taken ? 1 : 0,
                       static_cast<long>(taken ? m_atoms.Action(m_effect) : None), 0, 0});
    Reset();
}

DropTarget* XdndTarget::CurrentTarget() const
{
    // The order matters: the window is used only after IsAlive confirms it, and the stored target
    // counts only while the window still has it.
    return m_window && m_system.IsAlive(m_window) && FindDropTarget(m_window) == m_target ? m_target : nullptr;
}

// Keeps the source and the text, so the drag can move on to another window without a second read.
// Calling it again does nothing.
void XdndTarget::LeaveWindow()
{
    if (DropTarget* target = CurrentTarget())
        target->OnDragLeave(*m_window);
    m_window = nullptr;
    m_target = nullptr;
    m_effect = DROPEFFECT_NONE;
}

// Leaves the window fields alone: callers have already run LeaveWindow or handed over the drop.
void XdndTarget::Reset()
{
    m_source = 0;
    m_textType = 0;
    m_textAsked = false;
    m_text.reset();
}

} // namespace korvane
