// The X CLIPBOARD selection of X11WindowSystem: we offer UTF8_STRING, STRING and TARGETS while we own it, and read
// another owner's text with a bounded wait during which our other events are handled as usual.
#include "platform/window/X11WindowSystem.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <chrono>
#include <poll.h>

namespace korvane {

namespace {
constexpr auto kClipboardWait = std::chrono::milliseconds(1000);
}

std::uintptr_t X11WindowSystem::InternAtom(const char* name)
{
    return XInternAtom(m_display, name, False);
}

// Keeps the text and claims the selection for our hidden window; true only when the server then
// names that window as the owner. A failed claim drops the text, also the one offered before.
bool X11WindowSystem::SetClipboardText(const std::string& text)
{
    // Made on first use and not mapped here: it only serves as owner and requestor of the
    // selection.
    if (!m_selectionWindow)
        m_selectionWindow = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
    m_clipboardText = text;
    XSetSelectionOwner(m_display, InternAtom("CLIPBOARD"), m_selectionWindow, CurrentTime);
    XFlush(m_display);
    // XSetSelectionOwner reports no result of its own, so the server is asked who owns the
    // selection now.
    if (XGetSelectionOwner(m_display, InternAtom("CLIPBOARD")) != m_selectionWindow) {
        m_clipboardText.reset();
        return false;
    }
    return true;
}

// Gives nothing when nobody owns the clipboard, the owner refuses, the data is not in 8-bit units
// or the wait runs out.
std::optional<std::string> X11WindowSystem::GetClipboardText()
{
    const Atom clipboard = InternAtom("CLIPBOARD");
    const Window owner = XGetSelectionOwner(m_display, clipboard);
    if (owner == None)
        return std::nullopt;
    // We are the owner, so the text is at hand and no request has to go through the server.
    if (m_selectionWindow && owner == m_selectionWindow)
        return m_clipboardText;
    if (!m_selectionWindow)
        m_selectionWindow = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
    const Atom property = InternAtom("KORVANE_CLIPBOARD");
    XConvertSelection(m_display, clipboard, InternAtom("UTF8_STRING"), property, m_selectionWindow, CurrentTime);
    XFlush(m_display);

    // A fixed end, so that other events waking the poll do not start the wait anew.
    const auto limit = std::chrono::steady_clock::now() + kClipboardWait;
    for (;;) {
        // Events that Xlib has already read from the socket no longer make it readable, so they
        // are taken before poll may sleep.
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == SelectionNotify && event.xselection.requestor == m_selectionWindow) {
                // The owner answers with no property when it cannot give the text as UTF8_STRING.
                if (event.xselection.property == None)
                    return std::nullopt;
                Atom type = None;
                int format = 0;
                unsigned long count = 0;
                unsigned long remaining = 0;
                unsigned char* data = nullptr;
                // The length counts 32-bit units, so 1 << 24 allows 64 MiB. True deletes the
                // property once it has been read to its end.
                XGetWindowProperty(m_display, m_selectionWindow, property, 0, 1 << 24, True, AnyPropertyType, &type,
                                   &format, &count, &remaining, &data);
                std::optional<std::string> text;
                if (data && format == 8)
                    text = std::string(reinterpret_cast<char*>(data), count);
                if (data)
                    XFree(data);
                return text;
            }
            // Requests of other clients for our selections and input for our windows arrive during
            // the wait too.
            HandleEvent(event);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left.count()));
    }
}

// True when the event concerned our selection and needs no more handling. A SelectionClear drops
// the text, as another client owns the clipboard now; a SelectionRequest is answered in each case,
// by data or by a refusal, so that the requestor does not wait in vain.
bool X11WindowSystem::HandleSelectionEvent(XEvent& event)
{
    if (event.type == SelectionClear && event.xselectionclear.window == m_selectionWindow) {
        m_clipboardText.reset();
        return true;
    }
    if (event.type != SelectionRequest || event.xselectionrequest.owner != m_selectionWindow)
        return false;
    const XSelectionRequestEvent& request = event.xselectionrequest;
    XSelectionEvent answer{};
    answer.type = SelectionNotify;
    answer.requestor = request.requestor;
    answer.selection = request.selection;
    answer.target = request.target;
    answer.time = request.time;
    // Old clients may name no property; by convention the target's atom then serves as its name.
    answer.property = request.property != None ? request.property : request.target;
    const Atom utf8 = InternAtom("UTF8_STRING");
    if (!m_clipboardText) {
        answer.property = None;
    } else if (request.target == InternAtom("TARGETS")) {
        const Atom targets[] = {static_cast<Atom>(InternAtom("TARGETS")), utf8, XA_STRING};
        // For format 32 Xlib expects an array of longs, which Atom is, even where a long has 64
        // bits.
        XChangeProperty(m_display, request.requestor, answer.property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(targets), 3);
    } else if (request.target == utf8 || request.target == XA_STRING) {
        XChangeProperty(m_display, request.requestor, answer.property, request.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(m_clipboardText->data()),
                        static_cast<int>(m_clipboardText->size()));
    } else {
        answer.property = None;
    }
    // Sent after the property is written, so the requestor finds the data there when the answer
    // arrives.
    XSendEvent(m_display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&answer));
    XFlush(m_display);
    return true;
}

} // namespace korvane
