/*
 * Carries the window layer on Xlib: it makes and changes the X windows behind CWnd objects and
 * turns X events into queued input. m_natives links an X window's id to its CWnd, and a window
 * without an entry there is passed over by the methods that change or show it. Events reach
 * HandleEvent, which offers them to selections and drags before it queues input, presents pixels
 * or posts a close. Requests on windows that may vanish at any time, such as those inside a host's
 * window, run under an X11ErrorTrap. WaitNativeEvents sleeps on the connection and a pipe, through
 * which Wake ends the sleep.
 */
#include "platform/window/X11WindowSystem.h"

#include "platform/graphics/Bitmap.h"
#include "platform/window/CWnd.h"
#include "platform/window/Cursors.h"
#include "platform/window/Snapshot.h"
#include "platform/window/X11ErrorTrap.h"
#include "platform/window/XdndSource.h"
#include "platform/window/XdndTarget.h"

#include <X11/XKBlib.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <cairo.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace korvane {

// The window is only referred to: an entry is erased without deleting the object.
struct X11WindowSystem::Native {
    CWnd* window = nullptr;
};

namespace {

// StructureNotifyMask is what brings the DestroyNotify that NativeDestroyed depends on.
constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                            KeyReleaseMask | FocusChangeMask | StructureNotifyMask;

// Latin-1 bytes (what XLookupString gives) as UTF-8.
std::string Latin1ToUtf8(const char* text, int length)
{
    std::string utf8;
    for (int i = 0; i < length; ++i) {
        // A plain char may be signed, and a byte such as 0xE9 would then be negative and pass as
        // ASCII.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else {
            // The upper two bits go into the first byte and the lower six into the second: 0xE9
            // gives 0xC3 0xA9.
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

} // namespace

// Null when the display cannot be opened. Otherwise the new system takes the connection over and
// closes it in its destructor.
std::unique_ptr<WindowSystem> X11WindowSystem::Open(const char* displayName)
{
    Display* display = XOpenDisplay(displayName);
    if (!display)
        return nullptr;
    return std::unique_ptr<WindowSystem>(new X11WindowSystem(display));
}

X11WindowSystem::X11WindowSystem(Display* display)
    : m_display(display), m_dropTarget(std::make_unique<XdndTarget>(*this))
{
    // Comes before the requests below, so that an error of theirs is counted and does not end the
    // process.
    X11ErrorTrap::Adopt(display);
    // Neither end blocks: WaitNativeEvents reads until the pipe is empty, and Wake must not hang
    // on a full one. Without a pipe both ends are -1, which the users of the pipe test for.
    if (pipe2(m_wakePipe, O_NONBLOCK | O_CLOEXEC) != 0)
        m_wakePipe[0] = m_wakePipe[1] = -1;
    Bool supported = False;
    // A held key then repeats as presses alone, without a release before each, so a KeyUp means
    // that the key was let go.
    XkbSetDetectableAutoRepeat(display, True, &supported);
    m_deleteAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
    // An invisible cursor for a cursor count below zero.
    const char empty[8] = {};
    Pixmap blank = XCreateBitmapFromData(display, DefaultRootWindow(display), empty, 8, 8);
    XColor black{};
    m_hiddenCursor = XCreatePixmapCursor(display, blank, blank, &black, &black, 0, 0);
    // The cursor no longer needs the pixmap once it is made.
    XFreePixmap(display, blank);
}

X11WindowSystem::~X11WindowSystem()
{
    // Emptied before Shutdown, so that windows destroyed there find no native window and send no
    // requests for it. The X windows still left go with the connection.
    m_natives.clear();
    Shutdown();
    if (m_selectionWindow)
        XDestroyWindow(m_display, m_selectionWindow);
    XCloseDisplay(m_display);
    // Released only after the close, so errors that arrive while the connection is shut still
    // reach our handler. The pointer is merely compared there, not followed.
    X11ErrorTrap::Release(m_display);
    if (m_wakePipe[0] >= 0) {
        close(m_wakePipe[0]);
        close(m_wakePipe[1]);
    }
}

std::string X11WindowSystem::DisplayName() const
{
    return DisplayString(m_display);
}

// Null for an id that is not in the map, such as the root window or a host's window.
CWnd* X11WindowSystem::FindWindow(std::uintptr_t native) const
{
    auto found = m_natives.find(native);
    return found == m_natives.end() ? nullptr : found->second.window;
}

// Makes the X window and returns its id, or 0 when the server refuses it. A nativeParent of 0 puts
// it on the root window. It stays unmapped until ShowNativeWindow.
std::uintptr_t X11WindowSystem::CreateNativeWindow(CWnd& window, std::uintptr_t nativeParent)
{
    const RECT rect = window.GetWindowRectInParent();
    XSetWindowAttributes attributes{};
    attributes.event_mask = kEventMask;
    // Without a background the server does not paint over the area before an Expose brings our
    // pixels, which would flicker.
    attributes.background_pixmap = None;
    // The window manager leaves such windows alone: popups get no frame and stay where they are
    // put.
    attributes.override_redirect = (window.GetStyle() & WS_POPUP) ? True : False;
    const Window parent = nativeParent ? static_cast<Window>(nativeParent) : DefaultRootWindow(m_display);
    X11ErrorTrap trap(m_display);
    // X refuses a width or height of 0, so an empty rectangle becomes 1 by 1.
    const Window id = XCreateWindow(m_display, parent, rect.left, rect.top, std::max(rect.Width(), 1),
                                    std::max(rect.Height(), 1), 0, CopyFromParent, InputOutput, CopyFromParent,
                                    CWEventMask | CWBackPixmap | CWOverrideRedirect, &attributes);
    // Xlib hands out the id before the server has seen the request, so only the trap's sync tells
    // whether the window exists.
    if (trap.Failed() || !id)
        return 0;
    if (!nativeParent && !(window.GetStyle() & WS_CHILD)) {
        // With this protocol set, the window manager's close button sends a ClientMessage, which
        // HandleEvent turns into WM_CLOSE; without it the manager may cut the whole connection.
        Atom protocols[] = {static_cast<Atom>(m_deleteAtom)};
        XSetWMProtocols(m_display, id, protocols, 1);
        XStoreName(m_display, id, window.GetWindowText().c_str());
    }
    // Drags of other clients find the outermost window of ours (a host's window may hold it).
    if (!FindWindow(nativeParent))
        m_dropTarget->MarkAware(id);
    // Entered only once the server has confirmed the window; from here on its events find the
    // CWnd.
    m_natives[id].window = &window;
    return id;
}

void X11WindowSystem::DestroyNativeWindow(CWnd& window)
{
    auto found = m_natives.find(window.GetNativeWindow());
    if (found == m_natives.end())
        return;
    // Erased before the X window goes, so the DestroyNotify that follows finds no entry in
    // NativeDestroyed and does not destroy the object a second time.
    m_natives.erase(found);
    X11ErrorTrap trap(m_display);
    XDestroyWindow(m_display, window.GetNativeWindow());
    // Called for its sync: an error is collected here, and the result does not matter, since a
    // window already gone is what was wanted.
    trap.Failed();
}

void X11WindowSystem::NativeDestroyed(std::uintptr_t id)
{
    auto found = m_natives.find(id);
    if (found == m_natives.end())
        return;
    // The window died under us (its parent, a host's window, went away): forget the native side first so that
    // nothing touches it, then destroy the window object's side as usual.
    CWnd* window = found->second.window;
    m_natives.erase(found);
    // The pointer was taken out of the entry before the erase, and it is followed only if the
    // object still lives. A DestroyNativeWindow that comes out of this call finds no entry and
    // returns.
    if (IsAlive(window))
        window->DestroyWindow();
}

// Gives the X window the place and size the object has in its parent. As at creation, an empty
// size goes out as 1 by 1.
void X11WindowSystem::MoveNativeWindow(CWnd& window)
{
    auto found = m_natives.find(window.GetNativeWindow());
    if (found == m_natives.end())
        return;
    const RECT rect = window.GetWindowRectInParent();
    X11ErrorTrap trap(m_display);
    XMoveResizeWindow(m_display, found->first, rect.left, rect.top, std::max(rect.Width(), 1),
                      std::max(rect.Height(), 1));
    // A window that vanished meanwhile makes the request fail, which needs no answer here: its
    // DestroyNotify cleans up.
    trap.Failed();
}

void X11WindowSystem::ShowNativeWindow(CWnd& window, bool show)
{
    if (!m_natives.contains(window.GetNativeWindow()))
        return;
    X11ErrorTrap trap(m_display);
    if (show)
        XMapWindow(m_display, window.GetNativeWindow());
    else
        XUnmapWindow(m_display, window.GetNativeWindow());
    trap.Failed();
}

void X11WindowSystem::RaiseNativeWindow(CWnd& window)
{
    if (!m_natives.contains(window.GetNativeWindow()))
        return;
    X11ErrorTrap trap(m_display);
    XRaiseWindow(m_display, window.GetNativeWindow());
    trap.Failed();
}

void X11WindowSystem::SetNativeTitle(CWnd& window)
{
    if (m_natives.contains(window.GetNativeWindow()) && !(window.GetStyle() & WS_CHILD))
        XStoreName(m_display, window.GetNativeWindow(), window.GetWindowText().c_str());
}

// Puts the part of rect that the back buffer covers on the screen. It draws nothing itself, so the
// buffer must hold the finished picture.
void X11WindowSystem::PresentNative(CWnd& window, const RECT& rect)
{
    if (!m_natives.contains(window.GetNativeWindow()))
        return;
    // The back buffer's pixels (32 bits, 0x00RRGGBB) go to the window as they are: an image over them, no copy.
    cairo_surface_t* buffer = window.GetBackBuffer();
    // Cairo may still hold back drawing; it has to be in the memory before the pixels are read
    // directly.
    cairo_surface_flush(buffer);
    const int width = cairo_image_surface_get_width(buffer);
    const int height = cairo_image_surface_get_height(buffer);
    // An Expose can reach past the buffer: 0 to 300 across with a buffer 200 wide is cut to 0 to
    // 200, so no pixel outside the buffer is read.
    const RECT area = rect.Intersected({0, 0, width, height});
    if (area.IsEmpty())
        return;
    const int screen = DefaultScreen(m_display);
    // The stride goes along because cairo may pad its rows beyond width times 4 bytes.
    XImage* image = XCreateImage(m_display, DefaultVisual(m_display, screen), DefaultDepth(m_display, screen), ZPixmap,
                                 0, reinterpret_cast<char*>(cairo_image_surface_get_data(buffer)),
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 32,
                                 cairo_image_surface_get_stride(buffer));
    if (!image)
        return;
    XPutImage(m_display, window.GetNativeWindow(), DefaultGC(m_display, screen), image, area.left, area.top, area.left,
              area.top, static_cast<unsigned>(area.Width()), static_cast<unsigned>(area.Height()));
    // XDestroyImage would free the pixels too, but they belong to the cairo surface.
    image->data = nullptr;
    XDestroyImage(image);
    XFlush(m_display);
}

// Screen position of the window's top left corner. The server is asked, because a window manager's
// frame or a host's window may lie between ours and the root. Gives (0, 0) without a native window
// or when the request fails.
POINT X11WindowSystem::ClientOrigin(const CWnd& window)
{
    if (!m_natives.contains(window.GetNativeWindow()))
        return {};
    int x = 0;
    int y = 0;
    Window child = 0;
    X11ErrorTrap trap(m_display);
    XTranslateCoordinates(m_display, window.GetNativeWindow(), DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
    if (trap.Failed())
        return {};
    return {x, y};
}

// Walks from the root down through the child that holds the point at each level, and keeps the
// last window that is ours. Windows of others are passed through: root, a manager's frame, our top
// window, our child gives our child. Null when none is ours, or when a request failed on the way.
CWnd* X11WindowSystem::WindowFromPoint(POINT screen)
{
    const Window root = DefaultRootWindow(m_display);
    Window current = root;
    CWnd* deepest = nullptr;
    X11ErrorTrap trap(m_display);
    // The limit ends the walk even if the window tree changes under it.
    for (int depth = 0; depth < 64; ++depth) {
        int x = 0;
        int y = 0;
        Window child = 0;
        // The point is always translated from the root, so rounding or moves of a level above do
        // not add up; no child means the walk has reached the innermost window.
        if (!XTranslateCoordinates(m_display, root, current, screen.x, screen.y, &x, &y, &child) || !child)
            break;
        current = child;
        if (CWnd* window = FindWindow(child))
            deepest = window;
    }
    return trap.Failed() ? nullptr : deepest;
}

POINT X11WindowSystem::GetCursorPos()
{
    Window rootReturn = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned mask = 0;
    XQueryPointer(m_display, DefaultRootWindow(m_display), &rootReturn, &child, &rootX, &rootY, &x, &y, &mask);
    return {rootX, rootY};
}

void X11WindowSystem::SetCursorPos(POINT screen)
{
    XWarpPointer(m_display, None, DefaultRootWindow(m_display), 0, 0, 0, 0, screen.x, screen.y);
    XFlush(m_display);
}

SIZE X11WindowSystem::GetScreenSize()
{
    const int screen = DefaultScreen(m_display);
    return {DisplayWidth(m_display, screen), DisplayHeight(m_display, screen)};
}

// Reads the pixels back from the server, so it shows what is on the window and not what the back
// buffer holds. Null without a native window or when the server refuses, as it does for a window
// that is not mapped.
std::unique_ptr<graphics::Bitmap> X11WindowSystem::SnapshotNative(const CWnd& window)
{
    if (!m_natives.contains(window.GetNativeWindow()))
        return nullptr;
    const RECT client = window.GetClientRect();
    X11ErrorTrap trap(m_display);
    XImage* image = XGetImage(m_display, window.GetNativeWindow(), 0, 0, std::max(client.Width(), 1),
                              std::max(client.Height(), 1), AllPlanes, ZPixmap);
    if (trap.Failed() || !image) {
        if (image)
            XDestroyImage(image);
        return nullptr;
    }
    auto bitmap = OpaqueSnapshot(client.Width(), client.Height(), [&](int x, int y) {
        return static_cast<std::uint32_t>(XGetPixel(image, x, y));
    });
    // The function passed above reads the image, so it is freed only after the bitmap is made.
    XDestroyImage(image);
    return bitmap;
}

void X11WindowSystem::GrabPointer(CWnd* window)
{
    if (!window || !m_natives.contains(window->GetNativeWindow()))
        return;
    X11ErrorTrap trap(m_display);
    // False as the second value reports events relative to the grabbing window even over other
    // windows of ours; PointerInput then finds the one under the pointer.
    const int result = XGrabPointer(m_display, window->GetNativeWindow(), False,
                                    ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                                    GrabModeAsync, None, None, CurrentTime);
    // Only a pointer held by another client counts as lost; a window not yet viewable or a failed
    // request queues nothing.
    if (!trap.Failed() && (result == AlreadyGrabbed || result == GrabFrozen)) {
        // Another program holds the pointer: the capture would never see a press outside our windows.
        RawInput input;
        input.kind = RawInput::Kind::GrabLost;
        QueueInput(input);
    }
}

void X11WindowSystem::UngrabPointer()
{
    XUngrabPointer(m_display, CurrentTime);
    XFlush(m_display);
}

void X11WindowSystem::SetNativeFocus(CWnd* window)
{
    if (!window || !m_natives.contains(window->GetNativeWindow()))
        return;
    XWindowAttributes attributes{};
    X11ErrorTrap trap(m_display);
    // Focus on a window that is not viewable is an error in X, so its state is asked first. The
    // trap still covers a window unmapped between the two requests.
    if (XGetWindowAttributes(m_display, window->GetNativeWindow(), &attributes) && attributes.map_state == IsViewable)
        XSetInputFocus(m_display, window->GetNativeWindow(), RevertToParent, CurrentTime);
    trap.Failed();
}

// Hiding goes before the shape. A cursor of 0, or one for which no X cursor could be made, leaves
// the window with its parent's cursor.
void X11WindowSystem::SetNativeCursor(CWnd* window, std::uintptr_t cursor, bool visible)
{
    if (!window || !m_natives.contains(window->GetNativeWindow()))
        return;
    X11ErrorTrap trap(m_display);
    if (!visible)
        XDefineCursor(m_display, window->GetNativeWindow(), m_hiddenCursor);
    else if (const std::uintptr_t native = NativeCursor(cursor))
        XDefineCursor(m_display, window->GetNativeWindow(), native);
    else
        XUndefineCursor(m_display, window->GetNativeWindow());
    XFlush(m_display);
}

std::uintptr_t X11WindowSystem::NativeCursor(std::uintptr_t cursor)
{
    if (!cursor)
        return 0;
    if (auto found = m_cursors.find(cursor); found != m_cursors.end())
        return found->second;
    // The system's cursors from the cursor font; ours from their pictures.
    static constexpr std::pair<std::uintptr_t, unsigned> kShapes[] = {
        {IDC_ARROW, XC_left_ptr},           {IDC_IBEAM, XC_xterm},
        {IDC_WAIT, XC_watch},               {IDC_CROSS, XC_crosshair},
        {IDC_SIZENWSE, XC_bottom_right_corner}, {IDC_SIZENESW, XC_bottom_left_corner},
        {IDC_SIZEWE, XC_sb_h_double_arrow}, {IDC_SIZENS, XC_sb_v_double_arrow},
        {IDC_SIZEALL, XC_fleur},            {IDC_NO, XC_X_cursor},
        {IDC_HAND, XC_hand2},
    };
    Cursor native = 0;
    // A picture of our own goes before the font shapes. A handle with neither a picture nor a
    // shape stays 0.
    if (const CursorImage* picture = Cursors::Image(cursor)) {
        if (XcursorImage* image = XcursorImageCreate(CursorImage::kSize, CursorImage::kSize)) {
            image->xhot = static_cast<XcursorDim>(picture->hotX);
            image->yhot = static_cast<XcursorDim>(picture->hotY);
            // The image has room for kSize times kSize pixels, so the picture must not hold more.
            std::copy(picture->pixels.begin(), picture->pixels.end(), image->pixels);
            native = XcursorImageLoadCursor(m_display, image);
            XcursorImageDestroy(image);
        }
    } else {
        for (const auto& [handle, shape] : kShapes)
            if (handle == cursor)
                native = XCreateFontCursor(m_display, shape);
    }
    // A 0 is kept too, so a cursor that could not be made is not tried again at each call.
    m_cursors[cursor] = native;
    return native;
}

// Fills in what button, wheel and motion events have in common; the caller sets the kind and what
// belongs to it. The window must not be null. x and y are relative to it, rootX and rootY to the
// screen.
RawInput X11WindowSystem::PointerInput(CWnd* window, int x, int y, int rootX, int rootY, unsigned state,
                                       unsigned long time)
{
    RawInput input;
    input.screen = {rootX, rootY};
    const RECT client = window->GetClientRect();
    // Outside the window (an implicit grab reports there) the window under the pointer counts.
    input.window = client.Contains({x, y}) ? window : WindowFromPoint(input.screen);
    input.shift = (state & ShiftMask) != 0;
    input.control = (state & ControlMask) != 0;
    input.time = static_cast<std::uint32_t>(time);
    return input;
}

void X11WindowSystem::HandleEvent(XEvent& event)
{
    // The first one to return true keeps the event, and it never reaches the switch below.
    if (HandleSelectionEvent(event) || (m_dragSource && m_dragSource->Handle(event)) || m_dropTarget->Handle(event))
        return;
    CWnd* window = FindWindow(event.xany.window);
    switch (event.type) {
    case Expose:
        if (window) {
            // X gives a corner and a size, RECT wants the outer edges: x 10 with width 5 gives
            // right 15.
            const RECT rect{event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                            event.xexpose.y + event.xexpose.height};
            PresentNative(*window, rect);
        }
        break;
    case ButtonPress:
    case ButtonRelease: {
        if (!window)
            break;
        const XButtonEvent& b = event.xbutton;
        m_lastInputTime = b.time;
        RawInput input = PointerInput(window, b.x, b.y, b.x_root, b.y_root, b.state, b.time);
        // X reports a wheel step as a press and a release of button 4 (up) or 5 (down). Only the
        // press counts, or each step would scroll twice.
        if (b.button == Button4 || b.button == Button5) {
            if (event.type == ButtonRelease)
                break;
            input.kind = RawInput::Kind::Wheel;
            input.wheelSteps = b.button == Button4 ? 1 : -1;
        } else if (b.button >= Button1 && b.button <= Button3) {
            input.kind = event.type == ButtonPress ? RawInput::Kind::ButtonDown : RawInput::Kind::ButtonUp;
            input.button = static_cast<int>(b.button);
        } else {
            // Further buttons are dropped without any input queued.
            break;
        }
        QueueInput(input);
        break;
    }
    case MotionNotify: {
        if (!window)
            break;
        const XMotionEvent& m = event.xmotion;
        m_lastInputTime = m.time;
        RawInput input = PointerInput(window, m.x, m.y, m.x_root, m.y_root, m.state, m.time);
        input.kind = RawInput::Kind::Motion;
        QueueInput(input);
        break;
    }
    case KeyPress:
    case KeyRelease: {
        char text[32];
        KeySym keysym = NoSymbol;
        // The text is not zero-terminated, so its length goes along to Latin1ToUtf8.
        const int length = XLookupString(&event.xkey, text, sizeof text, &keysym, nullptr);
        RawInput input;
        input.kind = event.type == KeyPress ? RawInput::Kind::KeyDown : RawInput::Kind::KeyUp;
        input.keysym = static_cast<std::uint32_t>(keysym);
        // Only the press carries text, so a typed character arrives once.
        if (event.type == KeyPress)
            input.text = Latin1ToUtf8(text, length);
        input.screen = {event.xkey.x_root, event.xkey.y_root};
        input.shift = (event.xkey.state & ShiftMask) != 0;
        input.control = (event.xkey.state & ControlMask) != 0;
        input.time = static_cast<std::uint32_t>(event.xkey.time);
        m_lastInputTime = event.xkey.time;
        QueueInput(input);
        break;
    }
    case FocusOut: {
        // Other modes come from a grab that starts or ends, where the focus has not really moved.
        if (event.xfocus.mode != NotifyNormal)
            break;
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(m_display, &focus, &revert);
        // The server is asked where the focus is now: a move between two windows of ours is no
        // loss, and without a focused window there is nothing to lose.
        if (!FindWindow(focus) && GetFocus()) {
            RawInput input;
            input.kind = RawInput::Kind::FocusLost;
            QueueInput(input);
        }
        break;
    }
    case DestroyNotify:
        NativeDestroyed(event.xdestroywindow.window);
        break;
    case ClientMessage:
        // Posted and not carried out here, so the window is not closed in the middle of event
        // handling.
        if (window && static_cast<std::uintptr_t>(event.xclient.data.l[0]) == m_deleteAtom)
            Post(window, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

void X11WindowSystem::PollNativeEvents()
{
    // Deferred drop work is left alone during a wait for events, so it does not run nested inside
    // that wait.
    if (!IsAwaitingEvents())
        m_dropTarget->RunDeferred();
    while (XPending(m_display)) {
        XEvent event;
        XNextEvent(m_display, &event);
        HandleEvent(event);
    }
}

// Sleeps until an X event, a Wake or the timeout, and handles no event itself; PollNativeEvents
// does that afterwards.
void X11WindowSystem::WaitNativeEvents(int timeoutMs)
{
    // Requests still in Xlib's buffer have to leave before the sleep, or the events they cause
    // would not come.
    XFlush(m_display);
    // Events already in Xlib's queue do not make the socket readable, and deferred drop work has
    // no event at all; sleeping would hold up both.
    if (XPending(m_display) || m_dropTarget->HasDeferred())
        return;
    pollfd fds[2] = {{ConnectionNumber(m_display), POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
    poll(fds, m_wakePipe[0] >= 0 ? 2 : 1, timeoutMs);
    char drain[64];
    // Empties the pipe, so several wakes end one sleep only; bytes left behind would end the next
    // one at once.
    if (m_wakePipe[0] >= 0)
        while (read(m_wakePipe[0], drain, sizeof drain) > 0) {
        }
}

// Writes to the pipe and leaves the display alone, so another thread can end the window thread's
// sleep with it.
void X11WindowSystem::Wake()
{
    if (m_wakePipe[1] >= 0) {
        const char byte = 1;
        // The write fails when the pipe is full, which loses nothing: the bytes already in it wake
        // the poll.
        [[maybe_unused]] ssize_t written = write(m_wakePipe[1], &byte, 1);
    }
}

} // namespace korvane
