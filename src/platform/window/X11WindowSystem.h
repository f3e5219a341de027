#pragma once
// X11WindowSystem: windows on an X display through Xlib, painted by putting the pixels of their back buffers.
// One display connection per process, used only on the window thread (no XInitThreads: other threads
// wake it through a pipe). X errors about our display are trapped and never end the process: a window that the
// host destroyed under us is forgotten and never drawn into again. Errors of other displays in the process go to
// the handler installed before ours.
#include "platform/window/WindowSystem.h"

#include <unordered_map>

typedef struct _XDisplay Display;
union _XEvent;

namespace korvane {

class X11WindowSystem : public WindowSystem {
public:
    // Opens the display (null: $DISPLAY); null when it does not open.
    static std::unique_ptr<WindowSystem> Open(const char* displayName);
    ~X11WindowSystem() override;

    const char* Name() const override { return "x11"; }
    std::string DisplayName() const override;
    std::uint64_t Now() const override;
    void Sleep(std::uint32_t ms) override;
    Display* GetDisplay() const { return m_display; }

    bool SetClipboardText(const std::string& text) override;
    std::optional<std::string> GetClipboardText() override;

    CWnd* WindowFromPoint(POINT screen) override;
    POINT GetCursorPos() override;
    void SetCursorPos(POINT screen) override;
    SIZE GetScreenSize() override;

    std::uintptr_t CreateNativeWindow(CWnd& window, std::uintptr_t nativeParent) override;
    void DestroyNativeWindow(CWnd& window) override;
    void MoveNativeWindow(CWnd& window) override;
    void ShowNativeWindow(CWnd& window, bool show) override;
    void RaiseNativeWindow(CWnd& window) override;
    void SetNativeTitle(CWnd& window) override;
    void PresentNative(CWnd& window, const RECT& rect) override;
    POINT ClientOrigin(const CWnd& window) override;
    std::unique_ptr<graphics::Bitmap> SnapshotNative(const CWnd& window) override;

    // The window of ours with the native id, or null.
    CWnd* FindWindow(std::uintptr_t native) const;
    // Handles one event of our display (the clipboard waits with it for its answer).
    void HandleEvent(_XEvent& event);

protected:
    void PollNativeEvents() override;
    void WaitNativeEvents(int timeoutMs) override;
    void Wake() override;
    void GrabPointer(CWnd* window) override;
    void UngrabPointer() override;
    void SetNativeFocus(CWnd* window) override;
    void SetNativeCursor(CWnd* window, std::uintptr_t cursor, bool visible) override;

private:
    struct Native;
    explicit X11WindowSystem(Display* display);
    RawInput PointerInput(CWnd* window, int x, int y, int rootX, int rootY, unsigned state, unsigned long time);
    void NativeDestroyed(std::uintptr_t native);
    // The clipboard's side of the events: answers other programs' requests for our selection.
    bool HandleSelectionEvent(_XEvent& event);
    std::uintptr_t InternAtom(const char* name);
    // The X cursor of a cursor handle (Cursors.h), made on first use; 0 for the default.
    std::uintptr_t NativeCursor(std::uintptr_t cursor);

    Display* m_display = nullptr;
    int m_wakePipe[2] = {-1, -1};
    std::unordered_map<std::uintptr_t, Native> m_natives;
    std::uintptr_t m_deleteAtom = 0;
    std::uintptr_t m_hiddenCursor = 0;
    std::unordered_map<std::uintptr_t, std::uintptr_t> m_cursors;
    // The hidden window that owns our selection, and the text it offers (none: we do not own the clipboard).
    std::uintptr_t m_selectionWindow = 0;
    std::optional<std::string> m_clipboardText;
};

} // namespace korvane
