/*
 * Keeps a window's own state (rectangle, style, text, update rectangle, back buffer) and passes
 * the native work to the WindowSystem. m_system is set from CreateWindow until the window is
 * unregistered, and the methods test it to see whether a window exists. A message sent with
 * SendMessage goes through the system to WindowProc, which picks a handler; the default handlers
 * mostly come back through Default to DefWindowProc. InvalidateRect only gathers an area,
 * UpdateWindow turns it into WM_PAINT, and Present shows what was drawn in the back buffer.
 */
#include "platform/window/CWnd.h"

#include "platform/graphics/Bitmap.h"
#include "platform/window/PaintDC.h"
#include "platform/window/WindowSystem.h"
#include "platform/window/WindowThreadCheck.h"

#include <cairo.h>
#include <utility>

namespace korvane {

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    // Only CWnd's own handlers can still see this WM_DESTROY, since the derived part of the object
    // is already gone.
    DestroyWindow();
    if (m_backBuffer)
        cairo_surface_destroy(m_backBuffer);
}

bool CWnd::Create(CWnd* parent, const RECT& rect, std::uint32_t style, int id, const std::string& title,
                  std::uint32_t classStyle)
{
    return CreateWindow(parent, 0, rect, style, id, title, classStyle);
}

bool CWnd::CreateInNativeParent(std::uintptr_t nativeParent, const RECT& rect, std::uint32_t style, int id,
                                std::uint32_t classStyle)
{
    // The native parent is no CWnd, so m_parent stays null: parent walks and the wheel and cursor
    // messages stop at this window.
    return CreateWindow(nullptr, nativeParent, rect, style | WS_CHILD, id, {}, classStyle);
}

bool CWnd::CreateWindow(CWnd* parent, std::uintptr_t nativeParent, const RECT& rect, std::uint32_t style, int id,
                        const std::string& title, std::uint32_t classStyle)
{
    if (m_system)
        return false;
    WindowSystem& system = WindowSystem::Get();
    if (parent && !system.IsAlive(parent))
        return false;
    m_owner = nullptr;
    // A popup keeps its parent only as m_owner. DestroyWindow follows that link, while visibility,
    // enabling and the wheel follow m_parent and do not reach the owner.
    if (parent && (style & WS_POPUP)) {
        m_owner = parent;
        parent = nullptr;
    }
    m_parent = parent;
    m_rect = rect;
    m_style = style;
    m_classStyle = classStyle;
    m_id = id;
    m_text = title;
    m_update = {};
    ResizeBackBuffer(rect.Width(), rect.Height());
    // Set before the first message, because SendMessage answers 0 without a system and a WM_CREATE
    // refusal would be lost.
    m_system = &system;
    system.RegisterWindow(*this);
    m_native = system.CreateNativeWindow(*this, parent ? parent->m_native : nativeParent);
    // WM_CREATE goes out only when there is a native window. On failure DestroyWindow undoes the
    // registration, and sends WM_DESTROY even to a window that refused its creation.
    if (!m_native || SendMessage(WM_CREATE) == -1) {
        DestroyWindow();
        return false;
    }
    SendMessage(WM_SIZE, SIZE_RESTORED, MakePointParam(rect.Width(), rect.Height()));
    if (m_style & WS_VISIBLE) {
        system.ShowNativeWindow(*this, true);
        Invalidate();
    }
    return true;
}

bool CWnd::DestroyWindow()
{
    if (!m_system)
        return false;
    // Kept in a local, since a handler or a child's end can clear m_system while this runs.
    WindowSystem* system = m_system;
    SendMessage(WM_DESTROY);
    for (CWnd* child : std::vector<CWnd*>(system->Windows()))
        if ((child->m_parent == this || child->m_owner == this) && system->IsAlive(child))
            child->DestroyWindow();
    // A WM_DESTROY handler may have destroyed this window already; the rest must not run twice.
    if (!system->IsAlive(this))
        return true;
    if (m_native)
        system->DestroyNativeWindow(*this);
    system->UnregisterWindow(*this);
    m_native = 0;
    m_system = nullptr;
    return true;
}

// Sends no WM_DESTROY itself and keeps the back buffer, which the destructor frees.
void CWnd::NativeWindowLost()
{
    // The native window is already gone (or its system is): no call may reach it any more.
    WindowSystem* system = m_system;
    m_native = 0;
    if (system)
        system->UnregisterWindow(*this);
    m_system = nullptr;
}

// Keeps the old picture at the top left: growing from 100x50 to 150x50 leaves the 50 new columns
// white, shrinking crops. Sizes below 1 become 1, so that an empty window still has a pixel to
// draw on. A size change frees the old surface, so a pointer from GetBackBuffer must be fetched
// again.
void CWnd::ResizeBackBuffer(int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (m_backBuffer && cairo_image_surface_get_width(m_backBuffer) == width &&
        cairo_image_surface_get_height(m_backBuffer) == height)
        return;
    cairo_surface_t* buffer = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(buffer);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    if (m_backBuffer) {
        cairo_set_source_surface(cr, m_backBuffer, 0, 0);
        cairo_paint(cr);
        // The source pattern in cr holds its own reference, so the old surface lives until
        // cairo_destroy.
        cairo_surface_destroy(m_backBuffer);
    }
    cairo_destroy(cr);
    m_backBuffer = buffer;
}

bool CWnd::PreTranslateMessage(MSG&)
{
    return false;
}

bool CWnd::PostMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam)
{
    WindowSystem* system = m_system ? m_system : WindowSystem::Current();
    return system && system->IsAlive(this) && system->Post(this, message, wParam, lParam);
}

LRESULT CWnd::SendMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam)
{
    return m_system ? m_system->Send(this, message, wParam, lParam) : 0;
}

void CWnd::SetWindowText(const std::string& text)
{
    m_text = text;
    if (m_system)
        m_system->SetNativeTitle(*this);
}

RECT CWnd::GetClientRect() const
{
    return {0, 0, m_rect.Width(), m_rect.Height()};
}

RECT CWnd::GetWindowRect() const
{
    const POINT origin = ClientToScreen({0, 0});
    return {origin.x, origin.y, origin.x + m_rect.Width(), origin.y + m_rect.Height()};
}

void CWnd::MoveWindow(const RECT& rect, bool repaint)
{
    // Compared before m_rect is overwritten; a plain move sends no WM_SIZE.
    const bool resized = rect.Width() != m_rect.Width() || rect.Height() != m_rect.Height();
    m_rect = rect;
    if (!m_system)
        return;
    // Resized ahead of WM_SIZE, so a handler that draws finds a buffer of the new size.
    ResizeBackBuffer(rect.Width(), rect.Height());
    m_system->MoveNativeWindow(*this);
    if (resized)
        SendMessage(WM_SIZE, SIZE_RESTORED, MakePointParam(rect.Width(), rect.Height()));
    if (repaint)
        Invalidate();
}

void CWnd::ShowWindow(bool show)
{
    m_style = show ? (m_style | WS_VISIBLE) : (m_style & ~WS_VISIBLE);
    if (!m_system)
        return;
    m_system->ShowNativeWindow(*this, show);
    if (show)
        Invalidate();
}

bool CWnd::SetWindowPos(const CWnd* /*insertAfter*/, int x, int y, int cx, int cy, std::uint32_t flags)
{
    if (!m_system)
        return false;
    // The size step builds on the moved corner: (10,20,110,70) with x 30, y 40, cx 60, cy 25
    // becomes (30,40,130,90), then (30,40,90,65).
    RECT rect = m_rect;
    if (!(flags & SWP_NOMOVE))
        rect = {x, y, x + rect.Width(), y + rect.Height()};
    if (!(flags & SWP_NOSIZE))
        rect = {rect.left, rect.top, rect.left + cx, rect.top + cy};
    if (!(rect == m_rect))
        MoveWindow(rect);
    if (!(flags & SWP_NOZORDER))
        m_system->RaiseWindow(*this);
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(true);
    else if (flags & SWP_HIDEWINDOW)
        ShowWindow(false);
    return true;
}

bool CWnd::IsWindowVisible() const
{
    // One hidden parent hides the window, though its own style bit stays set.
    for (const CWnd* window = this; window; window = window->m_parent)
        if (!(window->m_style & WS_VISIBLE))
            return false;
    return m_system != nullptr;
}

bool CWnd::EnableWindow(bool enable)
{
    // Changes this window's bit alone; children see it through the walk in IsWindowEnabled.
    const bool wasDisabled = (m_style & WS_DISABLED) != 0;
    m_style = enable ? (m_style & ~WS_DISABLED) : (m_style | WS_DISABLED);
    return wasDisabled;
}

bool CWnd::IsWindowEnabled() const
{
    for (const CWnd* window = this; window; window = window->m_parent)
        if (window->m_style & WS_DISABLED)
            return false;
    return true;
}

POINT CWnd::ClientToScreen(POINT client) const
{
    // With an origin of (300,200), client (5,7) is screen (305,207); ScreenToClient subtracts the
    // same origin.
    const POINT origin = m_system ? m_system->ClientOrigin(*this) : POINT{};
    return {client.x + origin.x, client.y + origin.y};
}

POINT CWnd::ScreenToClient(POINT screen) const
{
    const POINT origin = m_system ? m_system->ClientOrigin(*this) : POINT{};
    return {screen.x - origin.x, screen.y - origin.y};
}

void CWnd::InvalidateRect(const RECT* rect, bool)
{
    const RECT client = GetClientRect();
    // One rectangle has to cover both areas, so two small areas in far corners mark everything
    // between them too.
    m_update = m_update.United(rect ? rect->Intersected(client) : client);
}

// With (0,0,100,50) to paint, validating (0,0,100,40) changes nothing, and the whole area stays to
// be painted.
void CWnd::ValidateRect(const RECT* rect)
{
    // The update region is kept as one rectangle: validating a part that covers it empties it.
    if (!rect || (rect->left <= m_update.left && rect->top <= m_update.top && rect->right >= m_update.right &&
                  rect->bottom >= m_update.bottom))
        m_update = {};
}

void CWnd::UpdateWindow()
{
    // A hidden window keeps its update rectangle, so the area is still pending when it is shown.
    if (m_system && !m_update.IsEmpty() && IsWindowVisible())
        SendMessage(WM_PAINT);
}

void CWnd::Present(const RECT* rect)
{
    if (!m_system || !m_native)
        return;
    CheckWindowThread(*this, "showing a drawing on a window");
    // Leaves m_update alone: showing pixels does not validate them.
    const RECT area = rect ? rect->Intersected(GetClientRect()) : GetClientRect();
    if (!area.IsEmpty())
        m_system->PresentNative(*this, area);
}

std::unique_ptr<graphics::Bitmap> CWnd::Snapshot() const
{
    return m_system && m_native ? m_system->SnapshotNative(*this) : nullptr;
}

std::uintptr_t CWnd::SetTimer(std::uintptr_t id, std::uint32_t elapseMs)
{
    return m_system ? m_system->SetTimer(this, id, elapseMs) : 0;
}

bool CWnd::KillTimer(std::uintptr_t id)
{
    return m_system && m_system->KillTimer(this, id);
}

CWnd* CWnd::SetCapture()
{
    return m_system ? m_system->SetCapture(this) : nullptr;
}

CWnd* CWnd::SetFocus()
{
    return m_system ? m_system->SetFocus(this) : nullptr;
}

void CWnd::SetCursor(std::uintptr_t cursor)
{
    if (m_system)
        m_system->SetCursor(this, cursor);
}

LRESULT CWnd::WindowProc(std::uint32_t message, WPARAM wParam, LPARAM lParam)
{
    // Messages nest: a handler that calls MoveWindow with a new size gets a WM_SIZE before it
    // returns. The saved message is put back on each way out, so that Default still refers to the
    // outer message afterwards.
    const MSG saved = std::exchange(m_current, MSG{this, message, wParam, lParam, 0, {}});
    struct Restore {
        MSG& current;
        MSG saved;
        ~Restore() { current = saved; }
    } restore{m_current, saved};

    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const auto flags = static_cast<std::uint32_t>(wParam);
    const auto window = reinterpret_cast<CWnd*>(wParam);
    switch (message) {
    case WM_CREATE: return OnCreate();
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND: return OnEraseBkgnd() ? 1 : 0;
    case WM_SIZE: OnSize(flags, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_SETCURSOR: return OnSetCursor(window, LOWORD(lParam), HIWORD(lParam)) ? 1 : 0;
    case WM_SETFOCUS: OnSetFocus(window); return 0;
    case WM_KILLFOCUS: OnKillFocus(window); return 0;
    case WM_TIMER: OnTimer(wParam); return 0;
    // Both ways answer 0, so the sender cannot tell whether the command was handled.
    case WM_COMMAND: return OnCommand(wParam, lParam) ? 0 : DefWindowProc(message, wParam, lParam);
    case WM_NOTIFY: {
        LRESULT result = 0;
        return OnNotify(wParam, lParam, &result) ? result : DefWindowProc(message, wParam, lParam);
    }
    case WM_MOUSEMOVE: OnMouseMove(flags, point); return 0;
    case WM_LBUTTONDOWN: OnLButtonDown(flags, point); return 0;
    case WM_LBUTTONUP: OnLButtonUp(flags, point); return 0;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(flags, point); return 0;
    case WM_RBUTTONDOWN: OnRButtonDown(flags, point); return 0;
    case WM_RBUTTONUP: OnRButtonUp(flags, point); return 0;
    case WM_RBUTTONDBLCLK: OnRButtonDblClk(flags, point); return 0;
    case WM_MBUTTONDOWN: OnMButtonDown(flags, point); return 0;
    case WM_MBUTTONUP: OnMButtonUp(flags, point); return 0;
    case WM_MOUSEWHEEL: return OnMouseWheel(LOWORD(wParam), GET_WHEEL_DELTA_WPARAM(wParam), point) ? 1 : 0;
    // An lParam of 0x01000003 gives repeat 3 and flags 0x0100.
    case WM_KEYDOWN: OnKeyDown(flags, LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_KEYUP: OnKeyUp(flags, LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_CHAR: OnChar(flags, LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_CAPTURECHANGED: OnCaptureChanged(reinterpret_cast<CWnd*>(lParam)); return 0;
    case WM_CANCELMODE: OnCancelMode(); return 0;
    default: return DefWindowProc(message, wParam, lParam);
    }
}

LRESULT CWnd::DefWindowProc(std::uint32_t message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        // Nobody painted: the update region is valid all the same, so that painting does not repeat.
        ValidateRect(nullptr);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_SETCURSOR:
        // The parent may choose the cursor first; otherwise the arrow.
        if (m_parent && m_parent->SendMessage(WM_SETCURSOR, wParam, lParam))
            return 1;
        // The message goes up with wParam unchanged, so a parent that runs this default does not
        // match and sets no arrow; only the named window does.
        if (reinterpret_cast<CWnd*>(wParam) == this)
            SetCursor(0);
        return 0;
    // Climbs until a parent's handler answers nonzero or there is no parent left; the answer comes
    // back down the same way.
    case WM_MOUSEWHEEL: return m_parent ? m_parent->SendMessage(message, wParam, lParam) : 0;
    case WM_CLOSE: DestroyWindow(); return 0;
    case WM_CANCELMODE:
        if (m_system && m_system->GetCapture() == this)
            m_system->ReleaseCapture();
        return 0;
    case WM_COMMAND:
    case WM_NOTIFY: return 0;
    default: return 0;
    }
}

LRESULT CWnd::Default()
{
    // Uses the parameters stored by WindowProc, not those given to the handler: passing changed
    // values to a base handler does not change the default processing. Call it only while a
    // message is being handled.
    return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam);
}

int CWnd::OnCreate() { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnPaint()
{
    CPaintDC dc(*this);
}
bool CWnd::OnEraseBkgnd() { return Default() != 0; }
void CWnd::OnSize(std::uint32_t, int, int) { Default(); }
bool CWnd::OnSetCursor(CWnd*, std::uint32_t, std::uint32_t) { return Default() != 0; }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnTimer(std::uintptr_t) { Default(); }
// Answers false without calling Default, because WindowProc runs DefWindowProc itself on false.
bool CWnd::OnCommand(WPARAM, LPARAM) { return false; }
bool CWnd::OnNotify(WPARAM, LPARAM, LRESULT*) { return false; }
void CWnd::OnMouseMove(std::uint32_t, POINT) { Default(); }
void CWnd::OnLButtonDown(std::uint32_t, POINT) { Default(); }
void CWnd::OnLButtonUp(std::uint32_t, POINT) { Default(); }
void CWnd::OnLButtonDblClk(std::uint32_t, POINT) { Default(); }
void CWnd::OnRButtonDown(std::uint32_t, POINT) { Default(); }
void CWnd::OnRButtonUp(std::uint32_t, POINT) { Default(); }
void CWnd::OnRButtonDblClk(std::uint32_t, POINT) { Default(); }
void CWnd::OnMButtonDown(std::uint32_t, POINT) { Default(); }
void CWnd::OnMButtonUp(std::uint32_t, POINT) { Default(); }
// True when a parent took the wheel.
bool CWnd::OnMouseWheel(std::uint32_t, int, POINT) { return Default() != 0; }
void CWnd::OnKeyDown(std::uint32_t, std::uint32_t, std::uint32_t) { Default(); }
void CWnd::OnKeyUp(std::uint32_t, std::uint32_t, std::uint32_t) { Default(); }
void CWnd::OnChar(std::uint32_t, std::uint32_t, std::uint32_t) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnCancelMode() { Default(); }

} // namespace korvane
