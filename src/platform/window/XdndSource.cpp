#include "platform/window/XdndSource.h"

#include "platform/window/DragDrop.h"
#include "platform/window/X11ErrorTrap.h"
#include "platform/window/X11WindowSystem.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <chrono>

namespace korvane {

namespace {

// How long a drop waits for each answer of the other client.
constexpr auto kAnswerWait = std::chrono::milliseconds(3000);

// The XDND version a window says it speaks; 0 when it says nothing.
long AwareVersion(Display* display, Window window, Atom aware)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, window, aware, 0, 1, False, XA_ATOM, &type, &format, &count, &remaining, &data);
    long version = 0;
    if (data && format == 32 && count == 1)
        version = static_cast<long>(*reinterpret_cast<const Atom*>(data));
    if (data)
        XFree(data);
    return version;
}

} // namespace

XdndSource::XdndSource(X11WindowSystem& system, const std::string& text)
    : m_system(system), m_atoms(system.GetDisplay()), m_window(system.SelectionWindow())
{
    m_system.OfferSelection(m_atoms.selection, text);
    m_system.SetDragSource(this);
}

XdndSource::~XdndSource()
{
    Leave();
    m_system.SetDragSource(nullptr);
    m_system.WithdrawSelection(m_atoms.selection);
}

std::uint32_t XdndSource::MoveTo(POINT screen, std::uint32_t effect)
{
    const auto [target, version] = FindTarget(screen);
    if (target != m_target) {
        Leave();
        if (target) {
            m_target = target;
            m_version = version;
            const auto& types = m_atoms.textTypes;
            xdnd::SendMessage(m_system.GetDisplay(), m_target, m_atoms.enter,
                              {static_cast<long>(m_window), version << 24, static_cast<long>(types[0]),
                               static_cast<long>(types[1]), static_cast<long>(types[2])});
        }
    }
    if (!m_target)
        return DROPEFFECT_NONE;
    m_point = screen;
    m_action = m_atoms.Action(effect);
    if (m_awaitingStatus)
        m_positionPending = true;
    else
        SendPosition();
    return m_accepted ? m_atoms.Effect(m_acceptedAction) : DROPEFFECT_NONE;
}

void XdndSource::Leave()
{
    if (m_target)
        xdnd::SendMessage(m_system.GetDisplay(), m_target, m_atoms.leave, {static_cast<long>(m_window), 0, 0, 0, 0});
    m_target = 0;
    m_awaitingStatus = m_positionPending = m_accepted = false;
    m_acceptedAction = None;
}

std::uint32_t XdndSource::Drop()
{
    if (!m_target)
        return DROPEFFECT_NONE;
    // The answer to the latest position decides whether there is a drop at all.
    if (!AwaitAnswer(&XdndSource::StatusAnswered) || !m_accepted) {
        Leave();
        return DROPEFFECT_NONE;
    }
    m_finished = false;
    xdnd::SendMessage(m_system.GetDisplay(), m_target, m_atoms.drop,
                      {static_cast<long>(m_window), 0, static_cast<long>(m_system.LastInputTime()), 0, 0});
    // The window reads the text meanwhile: our selection window answers it while we wait.
    const bool finished = AwaitAnswer(&XdndSource::Finished);
    // After a drop the window is not left: the drag is over for it either way.
    m_target = 0;
    Leave();
    return finished ? m_finishedEffect : DROPEFFECT_NONE;
}

bool XdndSource::Handle(const XEvent& event)
{
    if (event.type != ClientMessage || event.xclient.window != m_window || event.xclient.format != 32)
        return false;
    const std::uintptr_t type = event.xclient.message_type;
    if (type != m_atoms.status && type != m_atoms.finished)
        return false;
    const long* data = event.xclient.data.l;
    // The late answer of a window we left.
    if (!m_target || static_cast<std::uintptr_t>(data[0]) != m_target)
        return true;
    if (type == m_atoms.status) {
        m_awaitingStatus = false;
        m_accepted = (data[1] & 1) != 0;
        m_acceptedAction = m_accepted ? static_cast<std::uintptr_t>(data[4]) : None;
        if (std::exchange(m_positionPending, false))
            SendPosition();
    } else {
        // Before version 5 the window does not say what it did: what it last agreed to stands.
        m_finished = true;
        if (m_version >= 5)
            m_finishedEffect = (data[1] & 1) ? m_atoms.Effect(static_cast<std::uintptr_t>(data[2])) : DROPEFFECT_NONE;
        else
            m_finishedEffect = m_atoms.Effect(m_acceptedAction);
    }
    return true;
}

std::pair<std::uintptr_t, long> XdndSource::FindTarget(POINT screen) const
{
    Display* display = m_system.GetDisplay();
    const Window root = DefaultRootWindow(display);
    Window current = root;
    X11ErrorTrap trap(display);
    for (int depth = 0; depth < 64; ++depth) {
        int x = 0;
        int y = 0;
        Window child = 0;
        if (!XTranslateCoordinates(display, root, current, screen.x, screen.y, &x, &y, &child) || !child)
            break;
        current = child;
        // Our own windows take our drags in the process, never through here.
        if (m_system.FindWindow(child))
            break;
        if (const long version = AwareVersion(display, child, m_atoms.aware); version >= xdnd::kOldestVersion)
            return {child, std::min(version, xdnd::kVersion)};
    }
    return {0, 0};
}

void XdndSource::SendPosition()
{
    m_awaitingStatus = true;
    const auto where = (static_cast<unsigned long>(m_point.x & 0xFFFF) << 16) | static_cast<unsigned long>(m_point.y & 0xFFFF);
    xdnd::SendMessage(m_system.GetDisplay(), m_target, m_atoms.position,
                      {static_cast<long>(m_window), 0, static_cast<long>(where),
                       static_cast<long>(m_system.LastInputTime()), static_cast<long>(m_action)});
}

bool XdndSource::AwaitAnswer(bool (XdndSource::*answered)() const)
{
    return m_system.AwaitEvents(nullptr, [this, answered] { return (this->*answered)(); }, kAnswerWait);
}

} // namespace korvane
