#pragma once
// X11WindowSystem: windows on an X display through Xlib, painted by putting the pixels of their back buffers.
// One display connection per process, used only on the window thread (no XInitThreads: other threads
// wake it through a pipe). X errors about our display are trapped and never end the process: a window that the
// host destroyed under us is forgotten and never drawn into again. Errors of other displays in the process go to
// the handler installed before ours. Drags go both ways with other X clients through XDND (XdndTarget, XdndSource).
#include "platform/window/WindowSystem.h"

#include <chrono>
#include <functional>
#include <unordered_map>

typedef struct _XDisplay Display;
union _XEvent;

namespace korvane {

class XdndSource;
class XdndTarget;

class X11WindowSystem : public WindowSystem {
public:
    // Opens the display (null: $DISPLAY); null when it does not open.
    static std::unique_ptr<WindowSystem> Open(const char* displayName);
    ~X11WindowSystem() override;

    const char* Name() const override { return "x11"; }
    std::string DisplayName() const override;
    Display* GetDisplay() const { return m_display; }

    bool SetClipboardText(const std::string& text) override;
    std::optional<std::string> GetClipboardText() override;
    std::unique_ptr<ForeignDrag> BeginForeignDrag(const std::string& text) override;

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
    // Handles one event of our display.
    void HandleEvent(_XEvent& event);

    // Selections: the clipboard, and the text of a drag. Our hidden selection window owns ours and speaks for our
    // drags.
    std::uintptr_t InternAtom(const char* name);
    std::uintptr_t SelectionWindow();
    // Offers the text as the selection until another client takes it or it is withdrawn; false when the server
    // did not give us the selection.
    bool OfferSelection(std::uintptr_t selection, const std::string& text);
    void WithdrawSelection(std::uintptr_t selection);
    // The owner's text of the selection, converted to the text type (the time is the request's), waiting a bounded
    // time; nothing when there is no owner, it refuses or does not answer in time.
    std::optional<std::string> ReadSelection(std::uintptr_t selection, std::uintptr_t target, unsigned long time);
    // Handles our events until done holds, offering each first to take (which answers whether it took it); false
    // when the time ran out first. XDND messages to our windows meanwhile wait for the message loop.
    bool AwaitEvents(const std::function<bool(_XEvent&)>& take, const std::function<bool()>& done,
                     std::chrono::milliseconds limit);
    bool IsAwaitingEvents() const { return m_awaitDepth > 0; }
    // The server time of the last input event of our windows.
    unsigned long LastInputTime() const { return m_lastInputTime; }
    // The drag of ours that takes the answers of other clients' windows (null: none).
    void SetDragSource(XdndSource* source) { m_dragSource = source; }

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
    // The selections' side of the events: answers other programs' requests for our selections.
    bool HandleSelectionEvent(_XEvent& event);
    // The X cursor of a cursor handle (Cursors.h), made on first use; 0 for the default.
    std::uintptr_t NativeCursor(std::uintptr_t cursor);

    Display* m_display = nullptr;
    int m_wakePipe[2] = {-1, -1};
    std::unordered_map<std::uintptr_t, Native> m_natives;
    std::uintptr_t m_deleteAtom = 0;
    std::uintptr_t m_hiddenCursor = 0;
    std::unordered_map<std::uintptr_t, std::uintptr_t> m_cursors;
    // The hidden window that owns our selections, and the text of each selection we own.
    std::uintptr_t m_selectionWindow = 0;
    std::unordered_map<std::uintptr_t, std::string> m_offered;
    int m_awaitDepth = 0;
    unsigned long m_lastInputTime = 0;
    std::unique_ptr<XdndTarget> m_dropTarget;
    XdndSource* m_dragSource = nullptr;
};

} // namespace korvane
