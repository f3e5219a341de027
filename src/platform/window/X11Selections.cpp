// The selections of X11WindowSystem: the CLIPBOARD, and the XdndSelection of a drag of ours. Our hidden selection
// window offers each selection's text as UTF8_STRING, STRING, "text/plain;charset=utf-8" and "text/plain" (with
// TARGETS) while we own it; another owner's text is read with a bounded wait during which our other events are
// handled as usual.
#include "platform/window/X11WindowSystem.h"

#include "platform/window/XdndSource.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <poll.h>

namespace korvane {

namespace {

constexpr auto kSelectionWait = std::chrono::milliseconds(1000);

// Counts a wait for events in progress while it lasts.
class AwaitScope {
public:
    // A count and not a flag, so waits can nest: when an inner one ends, the outer one is still
    // counted.
    explicit AwaitScope(int& depth) : m_depth(depth) { ++m_depth; }
    ~AwaitScope() { --m_depth; }
    AwaitScope(const AwaitScope&) = delete;
    AwaitScope& operator=(const AwaitScope&) = delete;

private:
    int& m_depth;
};

} // namespace

std::uintptr_t X11WindowSystem::InternAtom(const char* name)
{
    return XInternAtom(m_display, name, False);
}

// Makes the hidden window on first use and then keeps it; the same window owns what we offer and
// receives what we read.
std::uintptr_t X11WindowSystem::SelectionWindow()
{
    if (!m_selectionWindow)
        m_selectionWindow = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
    return m_selectionWindow;
}

// Files the text under its selection, then claims the selection; true only when the server
// confirms us as the owner. A failed claim erases the entry, also a text offered there before, so
// that no request is answered from it.
bool X11WindowSystem::OfferSelection(std::uintptr_t selection, const std::string& text)
{
    const Window owner = SelectionWindow();
    m_offered[selection] = text;
    XSetSelectionOwner(m_display, selection, owner, CurrentTime);
    XFlush(m_display);
    // The claim itself reports no result, and another client may have taken the selection
    // meanwhile.
    if (XGetSelectionOwner(m_display, selection) != owner) {
        m_offered.erase(selection);
        return false;
    }
    return true;
}

void X11WindowSystem::WithdrawSelection(std::uintptr_t selection)
{
    // Ownership is given up only when we had offered something and still own the selection;
    // otherwise we would take it from the client that owns it now. With no entry erased, the
    // server is not even asked.
    if (m_offered.erase(selection) && XGetSelectionOwner(m_display, selection) == m_selectionWindow) {
        XSetSelectionOwner(m_display, selection, None, CurrentTime);
        XFlush(m_display);
    }
}

bool X11WindowSystem::SetClipboardText(const std::string& text)
{
    return OfferSelection(InternAtom("CLIPBOARD"), text);
}

std::optional<std::string> X11WindowSystem::GetClipboardText()
{
    return ReadSelection(InternAtom("CLIPBOARD"), InternAtom("UTF8_STRING"), CurrentTime);
}

// Asks the selection's owner for its data as target and waits for the answer in AwaitEvents. Gives
// nothing when there is no owner, the owner refuses, the data is not in 8-bit units or the wait
// runs out. A selection of our own is answered from m_offered, whatever the target.
std::optional<std::string> X11WindowSystem::ReadSelection(std::uintptr_t selection, std::uintptr_t target,
                                                         unsigned long time)
{
    const Window owner = XGetSelectionOwner(m_display, selection);
    if (owner == None)
        return std::nullopt;
    if (m_selectionWindow && owner == m_selectionWindow) {
        const auto offered = m_offered.find(selection);
        return offered == m_offered.end() ? std::nullopt : std::optional(offered->second);
    }
    const Window requestor = SelectionWindow();
    // The owner writes its data into this property of our window, and the SelectionNotify tells us
    // that it is there.
    const Atom property = InternAtom("KORVANE_SELECTION");
    XConvertSelection(m_display, selection, target, property, requestor, time);
    std::optional<std::string> text;
    bool answered = false;
    AwaitEvents(
        [&](XEvent& event) {
            // One window receives the answers for each selection, so the selection has to match
            // too; an answer for another one goes on to HandleEvent.
            if (event.type != SelectionNotify || event.xselection.requestor != requestor ||
                event.xselection.selection != selection)
                return false;
            // Set before the refusal is looked at, so a refusal ends the wait at once and not only
            // at the limit.
            answered = true;
            if (event.xselection.property == None)
                return true;
            Atom type = None;
            int format = 0;
            unsigned long count = 0;
            unsigned long remaining = 0;
            unsigned char* data = nullptr;
            // The length counts 32-bit units, so 1 << 24 allows 64 MiB; True deletes the property
            // once it has been read to its end.
            XGetWindowProperty(m_display, requestor, property, 0, 1 << 24, True, AnyPropertyType, &type, &format,
                               &count, &remaining, &data);
            // With format 8, count is the number of bytes, so text with zero bytes in it keeps its
            // length.
            if (data && format == 8)
                text = std::string(reinterpret_cast<char*>(data), count);
            if (data)
                XFree(data);
            return true;
        },
        [&] { return answered; }, kSelectionWait);
    return text;
}

// Handles events until done holds (true) or the limit has passed (false). Each event goes to take
// first, which returns true to keep it; what it leaves goes to HandleEvent, so our windows go on
// working meanwhile. An empty take leaves them all to HandleEvent.
bool X11WindowSystem::AwaitEvents(const std::function<bool(XEvent&)>& take, const std::function<bool()>& done,
                                  std::chrono::milliseconds limit)
{
    AwaitScope scope(m_awaitDepth);
    XFlush(m_display);
    // Fixed once, so events that wake the poll do not lengthen the wait.
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // done is asked before each event, so what follows the awaited one stays queued for the
        // normal loop. XPending also finds events Xlib has already read, for which poll would not
        // wake.
        while (!done() && XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (!take || !take(event))
                HandleEvent(event);
        }
        if (done())
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        // Less than a whole millisecond is cut to 0 and ends the wait: with 0.4 ms left the answer
        // is already false.
        if (left.count() <= 0)
            return false;
        pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left.count()));
    }
}

std::unique_ptr<ForeignDrag> X11WindowSystem::BeginForeignDrag(const std::string& text)
{
    return std::make_unique<XdndSource>(*this, text);
}

// True when the event concerned a selection of ours and is done with. Each request gets an answer,
// with the property set to None as the refusal, because a requestor would otherwise wait until its
// own limit.
bool X11WindowSystem::HandleSelectionEvent(XEvent& event)
{
    if (event.type == SelectionClear && event.xselectionclear.window == m_selectionWindow) {
        // Only the selection that was lost is dropped; a text offered under another one stays.
        m_offered.erase(event.xselectionclear.selection);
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
    // A request may come without a property from old clients; the target's atom then names it by
    // convention.
    answer.property = request.property != None ? request.property : request.target;
    const Atom targets = InternAtom("TARGETS");
    // This list serves both the TARGETS answer and the test of a request, so what we announce and
    // what we deliver stay the same.
    const Atom textTargets[] = {static_cast<Atom>(InternAtom("UTF8_STRING")), XA_STRING,
                                static_cast<Atom>(InternAtom("text/plain;charset=utf-8")),
                                static_cast<Atom>(InternAtom("text/plain"))};
    const auto offered = m_offered.find(request.selection);
    if (offered == m_offered.end()) {
        answer.property = None;
    } else if (request.target == targets) {
        // TARGETS comes first and the four text types follow, 5 atoms in all. Format 32 means an
        // array of longs to Xlib, which fits Atom.
        Atom list[std::size(textTargets) + 1] = {targets};
        std::copy(std::begin(textTargets), std::end(textTargets), list + 1);
        XChangeProperty(m_display, request.requestor, answer.property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(list), static_cast<int>(std::size(list)));
    } else if (std::find(std::begin(textTargets), std::end(textTargets), request.target) != std::end(textTargets)) {
        // The property gets the type that was asked for.
        XChangeProperty(m_display, request.requestor, answer.property, request.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered->second.data()),
                        static_cast<int>(offered->second.size()));
    } else {
        answer.property = None;
    }
    // The property was written earlier on the same connection, so the data is there when the
    // requestor sees this answer.
    XSendEvent(m_display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&answer));
    XFlush(m_display);
    return true;
}

} // namespace korvane
