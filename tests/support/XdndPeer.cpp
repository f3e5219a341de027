/*
 * Plays both ends of an XDND drag with one event loop on a worker thread. As a target it goes from
 * enter through positions to the drop, converts the selection to text and reports the finish. As a
 * source, StartDrag sends the enter and the first position; from there each status answer drives
 * the next step on the worker thread. Callers and that thread share one State under its mutex, and
 * getters hand out copies, so a test polls the results until they show what it waits for.
 */
#include "support/XdndPeer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <poll.h>
#include <thread>
// Last: Xlib's macros would clash with the names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace korvane::test {

namespace {
// A drag of the peer's own that gets no answer for this long is given up.
constexpr auto kDragLimit = std::chrono::seconds(5);
} // namespace

struct XdndPeer::State {
    Display* display = nullptr;
    ::Window window = 0;
    std::vector<std::string> acceptedTypes;
    std::thread thread;
    std::atomic<bool> stop{false};
    // Guards the drag state and also the display: StartDrag makes Xlib calls on the caller's
    // thread while Run reads events on its own. The constructor and destructor go without it
    // because the thread is not running then.
    mutable std::mutex mutex;

    // Target side.
    Received received;
    ::Window source = 0;
    Atom chosenType = None;
    Atom dropAction = None;
    // Source side.
    Sent sent;
    bool dragStarted = false;
    ::Window target = 0;
    std::vector<std::pair<int, int>> points;
    std::size_t nextPoint = 0;
    std::string text;
    std::vector<Atom> types;
    Atom action = None;
    bool dropRefused = false;
    std::chrono::steady_clock::time_point dragStart;

    Atom Intern(const char* name) const { return XInternAtom(display, name, False); }
    std::string Name(Atom atom) const
    {
        if (atom == None)
            return {};
        char* name = XGetAtomName(display, atom);
        std::string result = name ? name : "";
        if (name)
            XFree(name);
        return result;
    }
    // Carries at most five values, the size of data.l; those not given stay zero. Format 32 still
    // takes longs on the client's side, whatever their width.
    void Send(::Window to, const char* type, std::initializer_list<long> data)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = to;
        event.xclient.message_type = Intern(type);
        event.xclient.format = 32;
        std::copy(data.begin(), data.end(), event.xclient.data.l);
        XSendEvent(display, to, False, NoEventMask, &event);
        XFlush(display);
    }

    void Run()
    {
        const pollfd fd{ConnectionNumber(display), POLLIN, 0};
        while (!stop) {
            {
                std::lock_guard lock(mutex);
                while (XPending(display)) {
                    XEvent event;
                    XNextEvent(display, &event);
                    Handle(event);
                }
                // Counted from StartDrag and not from the last answer, so the whole drag has five
                // seconds. Setting done alone leaves the other fields showing how far it got.
                if (dragStarted && !sent.done && std::chrono::steady_clock::now() - dragStart > kDragLimit)
                    sent.done = true;
            }
            pollfd wait = fd;
            // The short timeout lets the loop see stop and the drag limit without any event. It
            // also picks up events that a call on another thread has already read into Xlib's
            // queue, for which the socket would not wake the poll.
            poll(&wait, 1, 5);
        }
    }

    void Handle(XEvent& event)
    {
        if (event.type == SelectionRequest)
            AnswerRequest(event.xselectionrequest);
        else if (event.type == SelectionNotify)
            TakeDropText(event.xselection);
        else if (event.type == ClientMessage)
            Message(event.xclient);
    }

    void Message(const XClientMessageEvent& message)
    {
        const std::string type = Name(message.message_type);
        const long* l = message.data.l;
        if (type == "XdndEnter") {
            // A new drag wipes the record of the one before, so a test must read the results of a
            // drag before the next one enters.
            received = {};
            source = static_cast<::Window>(l[0]);
            std::vector<Atom> offered;
            // Bit 0 says that the types are in a property on the source's window; otherwise up to
            // three stand in the message itself, with zero for an unused slot.
            if (l[1] & 1)
                offered = ReadTypeList(source);
            else
                for (int i = 2; i < 5; ++i)
                    if (l[i])
                        offered.push_back(static_cast<Atom>(l[i]));
            chosenType = None;
            // The peer's own order decides, not the source's: accepting A then B, with B then A on
            // offer, chooses A.
            for (const std::string& wanted : acceptedTypes)
                if (chosenType == None && std::find(offered.begin(), offered.end(), Intern(wanted.c_str())) != offered.end())
                    chosenType = Intern(wanted.c_str());
            for (Atom atom : offered)
                received.offeredTypes.push_back(Name(atom));
        } else if (type == "XdndPosition") {
            ++received.positions;
            dropAction = static_cast<Atom>(l[4]);
            received.askedAction = Name(dropAction);
            const bool accept = chosenType != None;
            // Bit 0 accepts and bit 1 asks for positions on every move, so 3 accepts and 2
            // refuses. The empty rectangle leaves no area where the source may stay silent.
            Send(source, "XdndStatus", {static_cast<long>(window), accept ? 3 : 2, 0, 0, accept ? l[4] : 0});
        } else if (type == "XdndLeave") {
            received.left = true;
        } else if (type == "XdndDrop") {
            if (chosenType == None) {
                Send(source, "XdndFinished", {static_cast<long>(window), 0, 0, 0, 0});
                return;
            }
            // Only asks for the text. The answer comes later as a SelectionNotify, and
            // TakeDropText then finishes the drop. The time is the one the source put into its
            // drop message.
            XConvertSelection(display, Intern("XdndSelection"), chosenType, Intern("PEER_DROP"), window,
                              static_cast<Time>(l[2]));
            XFlush(display);
        } else if (type == "XdndStatus" && static_cast<::Window>(l[0]) == target) {
            sent.accepts.push_back((l[1] & 1) != 0);
            sent.acceptedAction = Name(static_cast<Atom>(l[4]));
            // SendPosition has already moved nextPoint on. With two points, StartDrag sends the
            // first, the first status sends the second, and the second status finds nextPoint at 2
            // and goes on to drop or leave.
            if (nextPoint < points.size()) {
                SendPosition();
            } else if (sent.accepts.back() || dropRefused) {
                // Not done yet: that waits for the target's XdndFinished or the drag limit.
                sent.dropped = true;
                Send(target, "XdndDrop", {static_cast<long>(window), 0, CurrentTime, 0, 0});
            } else {
                Send(target, "XdndLeave", {static_cast<long>(window), 0, 0, 0, 0});
                sent.done = true;
            }
        } else if (type == "XdndFinished" && static_cast<::Window>(l[0]) == target) {
            sent.finished = true;
            sent.finishedAccepted = (l[1] & 1) != 0;
            sent.finishedAction = Name(static_cast<Atom>(l[2]));
            sent.done = true;
        }
    }

    std::vector<Atom> ReadTypeList(::Window from)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        // The length counts 32-bit units, so at most 64 types are read.
        XGetWindowProperty(display, from, Intern("XdndTypeList"), 0, 64, False, XA_ATOM, &type, &format, &count,
                           &remaining, &data);
        std::vector<Atom> list;
        if (data && format == 32)
            list.assign(reinterpret_cast<Atom*>(data), reinterpret_cast<Atom*>(data) + count);
        if (data)
            XFree(data);
        return list;
    }

    void TakeDropText(const XSelectionEvent& answer)
    {
        bool taken = false;
        if (answer.property != None) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0;
            unsigned long remaining = 0;
            unsigned char* data = nullptr;
            // Reads up to 4 MiB (1 << 20 units of four bytes) and deletes the property once it has
            // been read to its end.
            XGetWindowProperty(display, window, answer.property, 0, 1 << 20, True, AnyPropertyType, &type, &format,
                               &count, &remaining, &data);
            if (data && format == 8) {
                received.text.assign(reinterpret_cast<char*>(data), count);
                taken = true;
            }
            if (data)
                XFree(data);
        }
        received.dropped = taken;
        // Sent also when no text came, with zero flags and no action, so that the source is not
        // left waiting for the end of its drag.
        Send(source, "XdndFinished",
             {static_cast<long>(window), taken ? 1 : 0, taken ? static_cast<long>(dropAction) : 0, 0, 0});
    }

    void AnswerRequest(const XSelectionRequestEvent& request)
    {
        XSelectionEvent answer{};
        answer.type = SelectionNotify;
        answer.requestor = request.requestor;
        answer.selection = request.selection;
        answer.target = request.target;
        answer.time = request.time;
        // None tells the requestor that the conversion was refused; it stays so for another
        // selection or a type not on offer. The answer is sent in both cases.
        answer.property = None;
        if (request.selection == Intern("XdndSelection") &&
            std::find(types.begin(), types.end(), request.target) != types.end()) {
            XChangeProperty(display, request.requestor, request.property, request.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
            answer.property = request.property;
            ++sent.requests;
        }
        XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&answer));
        XFlush(display);
    }

    // Needs a point left at nextPoint, so StartDrag must be given at least one. The root position
    // is packed with x in the high 16 bits: (210, 220) becomes 210 * 65536 + 220 = 13762780.
    void SendPosition()
    {
        const auto [x, y] = points[nextPoint++];
        Send(target, "XdndPosition",
             {static_cast<long>(window), 0, static_cast<long>((static_cast<unsigned long>(x) << 16) | unsigned(y)),
              CurrentTime, static_cast<long>(action)});
    }
};

XdndPeer::XdndPeer(const std::string& display, int x, int y, int width, int height,
                   std::vector<std::string> acceptedTypes)
    : m_state(std::make_unique<State>())
{
    State& s = *m_state;
    s.acceptedTypes = std::move(acceptedTypes);
    s.display = XOpenDisplay(display.c_str());
    if (!s.display)
        return;
    XSetWindowAttributes attributes{};
    // Keeps a window manager from moving or framing the window, so it stays at the root position
    // the test asked for.
    attributes.override_redirect = True;
    s.window = XCreateWindow(s.display, DefaultRootWindow(s.display), x, y, static_cast<unsigned>(width),
                             static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                             CWOverrideRedirect, &attributes);
    const Atom version = 5;
    XChangeProperty(s.display, s.window, s.Intern("XdndAware"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
    XMapRaised(s.display, s.window);
    XSync(s.display, False);
    // Started last, since the setup above uses the display without the lock.
    s.thread = std::thread([&s] { s.Run(); });
}

XdndPeer::~XdndPeer()
{
    State& s = *m_state;
    if (!s.display)
        return;
    s.stop = true;
    // The thread must have ended before the window and the connection it uses go away.
    s.thread.join();
    XDestroyWindow(s.display, s.window);
    XCloseDisplay(s.display);
}

bool XdndPeer::IsOpen() const
{
    return m_state->display != nullptr;
}

std::uintptr_t XdndPeer::Window() const
{
    return m_state->window;
}

XdndPeer::Received XdndPeer::GetReceived() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->received;
}

XdndPeer::Sent XdndPeer::GetSent() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->sent;
}

void XdndPeer::StartDrag(std::uintptr_t target, std::vector<std::pair<int, int>> points, const std::string& text,
                         std::vector<std::string> types, const std::string& action, bool dropRefused)
{
    State& s = *m_state;
    // Held to the end, so the thread handles no answer until the new drag is set up and its first
    // two messages are sent.
    std::lock_guard lock(s.mutex);
    s.sent = {};
    s.dragStarted = true;
    s.dragStart = std::chrono::steady_clock::now();
    s.target = static_cast<::Window>(target);
    s.points = std::move(points);
    s.nextPoint = 0;
    s.text = text;
    s.types.clear();
    for (const std::string& type : types)
        s.types.push_back(s.Intern(type.c_str()));
    s.action = s.Intern(action.c_str());
    s.dropRefused = dropRefused;
    // Taken before the enter message, so that the peer already owns the selection when the target
    // asks for the text.
    XSetSelectionOwner(s.display, s.Intern("XdndSelection"), s.window, CurrentTime);
    if (s.types.size() > 3)
        XChangeProperty(s.display, s.window, s.Intern("XdndTypeList"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(s.types.data()), static_cast<int>(s.types.size()));
    // Up to three types travel in the message. With four, all slots are zero, the property set
    // above holds the list, and the flags are (5 << 24) | 1, version 5 with the list bit.
    const auto type = [&s](std::size_t i) { return i < s.types.size() && s.types.size() <= 3 ? static_cast<long>(s.types[i]) : 0L; };
    s.Send(s.target, "XdndEnter",
           {static_cast<long>(s.window), (5L << 24) | (s.types.size() > 3 ? 1 : 0), type(0), type(1), type(2)});
    s.SendPosition();
}

} // namespace korvane::test
