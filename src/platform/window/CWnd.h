#pragma once
// CWnd: a window of the window layer. Its WindowProc dispatches each message to a typed handler (OnPaint,
// OnLButtonDown, ...); a handler that does not override runs the default processing of its message. A derived
// window names its runtime class. Every window belongs to the process's window system (X11 or headless) and runs
// on the window thread; PostMessage and SendMessage may come from any thread.
#include "platform/WindowMessages.h"
#include "platform/window/WindowTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace korvane {

namespace graphics {
class Bitmap;
}
class WindowSystem;

// Window styles.
constexpr std::uint32_t WS_POPUP = 0x80000000;
constexpr std::uint32_t WS_CHILD = 0x40000000;
constexpr std::uint32_t WS_VISIBLE = 0x10000000;
constexpr std::uint32_t WS_DISABLED = 0x08000000;
constexpr std::uint32_t WS_BORDER = 0x00800000;
// SetWindowPos: where the window goes in the z-order, and what the call leaves alone or does.
inline CWnd* const HWND_TOP = nullptr;
constexpr std::uint32_t SWP_NOSIZE = 0x0001;
constexpr std::uint32_t SWP_NOMOVE = 0x0002;
constexpr std::uint32_t SWP_NOZORDER = 0x0004;
constexpr std::uint32_t SWP_NOACTIVATE = 0x0010;
constexpr std::uint32_t SWP_SHOWWINDOW = 0x0040;
constexpr std::uint32_t SWP_HIDEWINDOW = 0x0080;
// Class style: the window gets double-click messages.
constexpr std::uint32_t CS_DBLCLKS = 0x0008;

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    virtual const char* GetRuntimeClassName() const { return "CWnd"; }

    // Creates the window: a top-level window without a parent (rect in screen pixels), else a child of the parent
    // (rect in its client pixels). A WS_POPUP window with a parent is a top-level window (rect in screen pixels)
    // owned by it: it goes when its owner goes. Sends WM_CREATE (answering -1 fails the creation) and WM_SIZE.
    bool Create(CWnd* parent, const RECT& rect, std::uint32_t style, int id = 0, const std::string& title = {},
                std::uint32_t classStyle = 0);
    // Creates the window as a child of a native window of another program (a plug-in host's editor window).
    bool CreateInNativeParent(std::uintptr_t nativeParent, const RECT& rect, std::uint32_t style, int id = 0,
                              std::uint32_t classStyle = 0);
    // Sends WM_DESTROY to the window and then to its children, and takes the window off the screen.
    bool DestroyWindow();
    bool IsCreated() const { return m_system != nullptr; }
    std::uintptr_t GetNativeWindow() const { return m_native; }

    // Dispatches the message to its typed handler.
    virtual LRESULT WindowProc(std::uint32_t message, WPARAM wParam, LPARAM lParam);
    LRESULT DefWindowProc(std::uint32_t message, WPARAM wParam, LPARAM lParam);
    // Called by a message loop before it dispatches a message to this window; true swallows the message.
    virtual bool PreTranslateMessage(MSG& message);

    // Queues the message for the window thread (from any thread); false when the window does not exist.
    bool PostMessage(std::uint32_t message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Runs the message through WindowProc and answers its result; from another thread it waits for the window
    // thread to do so.
    LRESULT SendMessage(std::uint32_t message, WPARAM wParam = 0, LPARAM lParam = 0);

    CWnd* GetParent() const { return m_parent; }
    // The owner of a popup; null for other windows.
    CWnd* GetOwner() const { return m_owner; }
    int GetDlgCtrlID() const { return m_id; }
    void SetDlgCtrlID(int id) { m_id = id; }
    std::uint32_t GetStyle() const { return m_style; }
    std::uint32_t GetClassStyle() const { return m_classStyle; }
    const std::string& GetWindowText() const { return m_text; }
    virtual void SetWindowText(const std::string& text);

    // (0, 0, width, height).
    RECT GetClientRect() const;
    // In the parent's client pixels (a top-level window: screen pixels).
    RECT GetWindowRectInParent() const { return m_rect; }
    RECT GetWindowRect() const; // screen pixels
    void MoveWindow(const RECT& rectInParent, bool repaint = true);
    void ShowWindow(bool show);
    // Moves and sizes the window (in the parent's client pixels) unless the flags say not to, puts it at the top
    // of the z-order (the only place after supported), and shows or hides it. Our windows never take the focus
    // by being shown, so every call acts as with SWP_NOACTIVATE.
    bool SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, std::uint32_t flags);
    // Visible itself and every parent of ours visible.
    bool IsWindowVisible() const;
    // A disabled window (or one in a disabled parent) takes no mouse input and no focus from a click. Answers
    // whether the window was disabled before.
    bool EnableWindow(bool enable);
    bool IsWindowEnabled() const;
    POINT ClientToScreen(POINT client) const;
    POINT ScreenToClient(POINT screen) const;

    // Adds the rectangle (the whole client area when null) to the update region.
    void InvalidateRect(const RECT* rect, bool erase = true);
    void Invalidate(bool erase = true) { InvalidateRect(nullptr, erase); }
    void ValidateRect(const RECT* rect);
    RECT GetUpdateRect() const { return m_update; }
    // Paints now when the update region is not empty.
    void UpdateWindow();
    // Copies the rectangle of the back buffer to the screen (the whole client area when null).
    void Present(const RECT* rect = nullptr);
    // The window's pixels as shown.
    std::unique_ptr<graphics::Bitmap> Snapshot() const;

    // A window timer: the same id replaces the running one. Answers the id (0 when the window does not exist).
    std::uintptr_t SetTimer(std::uintptr_t id, std::uint32_t elapseMs);
    bool KillTimer(std::uintptr_t id);

    CWnd* SetCapture();
    CWnd* SetFocus();
    void SetCursor(std::uintptr_t cursor);

    // For painting: the back buffer of the client area (Cairo RGB24 image surface).
    cairo_surface_t* GetBackBuffer() const { return m_backBuffer; }
    WindowSystem* GetWindowSystem() const { return m_system; }

protected:
    // Typed handlers. Each one's default runs DefWindowProc with the message being handled.
    virtual int OnCreate();
    virtual void OnDestroy();
    virtual void OnPaint();
    virtual bool OnEraseBkgnd();
    virtual void OnSize(std::uint32_t type, int cx, int cy);
    virtual bool OnSetCursor(CWnd* window, std::uint32_t hitTest, std::uint32_t message);
    virtual void OnSetFocus(CWnd* oldWindow);
    virtual void OnKillFocus(CWnd* newWindow);
    virtual void OnTimer(std::uintptr_t id);
    // True when the command was handled.
    virtual bool OnCommand(WPARAM wParam, LPARAM lParam);
    virtual bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual void OnMouseMove(std::uint32_t flags, POINT point);
    virtual void OnLButtonDown(std::uint32_t flags, POINT point);
    virtual void OnLButtonUp(std::uint32_t flags, POINT point);
    virtual void OnLButtonDblClk(std::uint32_t flags, POINT point);
    virtual void OnRButtonDown(std::uint32_t flags, POINT point);
    virtual void OnRButtonUp(std::uint32_t flags, POINT point);
    virtual void OnRButtonDblClk(std::uint32_t flags, POINT point);
    virtual void OnMButtonDown(std::uint32_t flags, POINT point);
    virtual void OnMButtonUp(std::uint32_t flags, POINT point);
    // The point is in screen pixels. True when handled; the default passes the wheel to the parent.
    virtual bool OnMouseWheel(std::uint32_t flags, int delta, POINT screenPoint);
    virtual void OnKeyDown(std::uint32_t key, std::uint32_t repeat, std::uint32_t flags);
    virtual void OnKeyUp(std::uint32_t key, std::uint32_t repeat, std::uint32_t flags);
    // A typed character as its code point.
    virtual void OnChar(std::uint32_t codePoint, std::uint32_t repeat, std::uint32_t flags);
    virtual void OnCaptureChanged(CWnd* newCapture);
    // A modal box is about to run: the default lets go of the capture this window holds.
    virtual void OnCancelMode();
    // The default processing of the message being handled.
    LRESULT Default();

private:
    friend class WindowSystem;

    bool CreateWindow(CWnd* parent, std::uintptr_t nativeParent, const RECT& rect, std::uint32_t style, int id,
                      const std::string& title, std::uint32_t classStyle);
    void ResizeBackBuffer(int width, int height);
    // Called by the window system when the native window went away without us (its parent was destroyed).
    void NativeWindowLost();

    WindowSystem* m_system = nullptr;
    std::uintptr_t m_native = 0;
    CWnd* m_parent = nullptr;
    CWnd* m_owner = nullptr;
    int m_id = 0;
    std::uint32_t m_style = 0;
    std::uint32_t m_classStyle = 0;
    std::string m_text;
    RECT m_rect;
    RECT m_update;
    cairo_surface_t* m_backBuffer = nullptr;
    MSG m_current;
};

} // namespace korvane
