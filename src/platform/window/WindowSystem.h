#pragma once
// WindowSystem: the process's window system. It keeps the windows, the window thread's message queue, the timers,
// the mouse capture, the focus and the cursor counter, and feeds native input through one InputTranslator.
// Two backends derive from it: X11WindowSystem (an X display) and HeadlessWindowSystem (machines without a display,
// and tests). Every native call runs on the window thread, the thread that started the system.
//
// Message order, as a message loop takes them: messages sent from other threads, input already translated, posted
// messages, the next native input event, then (only on an empty queue) one paint and then one due timer.
//
// Thread timers belong to the thread that set them. The window thread's pump runs its own; a service thread runs
// the others, each under the timer's lock. The window thread may never pump (a tool that plays, a plug-in whose host
// has closed its editor and sends no idle calls), whatever windows of ours exist, hidden ones included: the service
// runs its timers too once it has not pumped for one period of the timer. A tick there draws nothing itself; what
// it changes on a window is marked for the window thread's next paint.
#include "platform/WindowMessages.h"
#include "platform/window/ForeignDrag.h"
#include "platform/window/InputTranslator.h"
#include "platform/window/Timers.h"
#include "platform/window/WindowTypes.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace korvane {

namespace graphics {
class Bitmap;
}
class CMenu;

class WindowSystem : public WindowMessageHooks {
public:
    // The running system, or null before the first window.
    static WindowSystem* Current();
    // The running system; starts one on first use: X11 when $DISPLAY opens and $KORVANE_WINDOWS is not "headless",
    // else a headless one on the system's clock.
    static WindowSystem& Get();
    // Replaces the running system (tests); windows of the previous one must be gone. Null stops it.
    static void Install(std::unique_ptr<WindowSystem> system);

    WindowSystem();
    ~WindowSystem() override;
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;

    virtual const char* Name() const = 0;
    // The X display's name (":1"); empty when headless.
    virtual std::string DisplayName() const { return {}; }
    bool IsWindowThread() const { return std::this_thread::get_id() == m_thread; }
    bool IsAlive(const CWnd* window) const;

    // The message loop.
    // Takes the next message; with wait, blocks (a virtual clock runs to the next timer) until one comes.
    bool GetMessage(MSG& message, bool wait);
    // Gives the window of the message (and its parents) a chance to swallow it, then dispatches it.
    void TranslateAndDispatch(MSG& message);
    LRESULT DispatchMessage(const MSG& message);
    // Dispatches everything pending now; each due timer fires once at most. Answers the number dispatched.
    int PumpMessages();
    // Runs a nested loop until the predicate holds (checked before each message).
    void RunModalLoop(const std::function<bool()>& done);
    // Paints windows that need it and runs due timers, leaving input and posted messages queued (for a wait on
    // something outside, like a dialog process).
    void PumpPaintOnly();
    // Queues a message for a window (from any thread).
    bool Post(CWnd* window, std::uint32_t message, WPARAM wParam, LPARAM lParam);
    LRESULT Send(CWnd* window, std::uint32_t message, WPARAM wParam, LPARAM lParam);

    // Timers. A window timer is set and killed on the window thread. A thread timer (null window) may be set on
    // any thread: it gets a fresh id and calls the callback, under its lock, from its thread's pump or the service
    // thread. Once KillTimer returns, the callback of the killed timer does not run (a callback that kills its own
    // timer finishes).
    std::uintptr_t SetTimer(CWnd* window, std::uintptr_t id, std::uint32_t elapseMs,
                            std::function<void(std::uintptr_t)> callback = {}, TimerLock lock = {});
    bool KillTimer(CWnd* window, std::uintptr_t id);
    // Milliseconds of the system's steady clock, and a wait of that many; a test's headless system moves a virtual
    // clock instead.
    virtual std::uint64_t Now() const;
    virtual void Sleep(std::uint32_t ms);

    // Capture: every mouse message goes to the window, inside or outside it. The pointer is grabbed from other
    // programs only while a button is down, unless grabAlways (a popup that must see every press).
    CWnd* SetCapture(CWnd* window, bool grabAlways = false);
    void ReleaseCapture();
    // Before a modal box: the window that holds the capture ends its gesture (WM_CANCELMODE), and the pointer is
    // let go, so that the box takes the clicks.
    void CancelMode();
    CWnd* GetCapture() const { return m_capture; }
    // Sends WM_KILLFOCUS to the old focus and WM_SETFOCUS to the new one, each naming the other.
    CWnd* SetFocus(CWnd* window);
    CWnd* GetFocus() const { return m_focus; }
    // The application's main window (the design environment's frame): the owner of the menus it handles and the
    // origin of points given to it. Forgotten when it goes.
    void SetMainWindow(CWnd* window) { m_mainWindow = window; }
    CWnd* GetMainWindow() const { return m_mainWindow; }
    // The cursor counter: shown while it is 0 or more. Answers the new count.
    int ShowCursor(bool show);
    bool IsCursorShown() const { return m_cursorCount >= 0; }
    int GetCursorCount() const { return m_cursorCount; }
    void SetCursor(CWnd* window, std::uintptr_t cursor);
    std::uintptr_t GetCurrentCursor() const { return m_cursor; }

    // The clipboard's text (see Clipboard.h).
    virtual bool SetClipboardText(const std::string& text) = 0;
    virtual std::optional<std::string> GetClipboardText() = 0;
    // A drag of the text over other programs' windows (see ForeignDrag.h); null where there are none.
    virtual std::unique_ptr<ForeignDrag> BeginForeignDrag(const std::string& /*text*/) { return nullptr; }

    InputTranslator& Input() { return m_input; }
    // Drops the character messages queued for the window by the key just taken (a key that became a command).
    void DropCharacters(CWnd* window);
    // The top-most visible window of ours at the screen point, or null.
    virtual CWnd* WindowFromPoint(POINT screen) = 0;
    virtual POINT GetCursorPos() = 0;
    virtual void SetCursorPos(POINT screen) = 0;
    virtual SIZE GetScreenSize() = 0;
    // A popup menu about to be tracked at the screen point: an answer given here (the chosen id, 0 for none) is
    // taken instead of showing the menu. None on a real display.
    virtual std::optional<std::uint32_t> ScriptedMenuAnswer(const CMenu&, POINT, CWnd*) { return std::nullopt; }

    // Backend side, called by CWnd.
    virtual std::uintptr_t CreateNativeWindow(CWnd& window, std::uintptr_t nativeParent) = 0;
    virtual void DestroyNativeWindow(CWnd& window) = 0;
    virtual void MoveNativeWindow(CWnd& window) = 0;
    virtual void ShowNativeWindow(CWnd& window, bool show) = 0;
    virtual void SetNativeTitle(CWnd& window) = 0;
    // Copies the client rectangle from the window's back buffer to the screen.
    virtual void PresentNative(CWnd& window, const RECT& rect) = 0;
    virtual POINT ClientOrigin(const CWnd& window) = 0;
    virtual std::unique_ptr<graphics::Bitmap> SnapshotNative(const CWnd& window) = 0;
    // Puts the window (with its children) at the top of the z-order.
    virtual void RaiseNativeWindow(CWnd& /*window*/) {}
    void RegisterWindow(CWnd& window);
    void UnregisterWindow(CWnd& window);
    void RaiseWindow(CWnd& window);
    const std::vector<CWnd*>& Windows() const { return m_windows; }

    // WindowMessageHooks.
    void DispatchPendingMessages() override;
    std::intptr_t SendWindowMessage(CWnd* window, std::uint32_t message, std::uintptr_t first,
                                    std::intptr_t second) override;

protected:
    // Reads the native events that are ready (never blocking) into the input queue.
    virtual void PollNativeEvents() = 0;
    // Blocks until a native event, a wake or the timeout (milliseconds; negative: none).
    virtual void WaitNativeEvents(int timeoutMs) = 0;
    // Interrupts WaitNativeEvents from any thread.
    virtual void Wake() = 0;
    virtual void GrabPointer(CWnd* window) = 0;
    virtual void UngrabPointer() = 0;
    virtual void SetNativeFocus(CWnd* window) = 0;
    virtual void SetNativeCursor(CWnd* window, std::uintptr_t cursor, bool visible) = 0;
    // Adds native input to the queue (window thread).
    void QueueInput(RawInput input) { m_raw.push_back(std::move(input)); }
    bool HasQueuedInput() const { return !m_raw.empty(); }
    // For the backend's wait: milliseconds until the next timer, or -1.
    int MsUntilNextTimer() const;
    // Stops the sent-message waits of other threads (answering 0) and forgets the windows; derived destructors
    // call it before their display goes.
    void Shutdown();

private:
    friend class InputTranslator;
    struct SentMessage;

    bool TakeMessage(MSG& message, std::uint64_t timerLimit, bool inputAndPosted);
    void RunSentMessages();
    bool TakePaint(MSG& message);
    void UpdateGrab();
    // Timers the window thread's pump runs: window timers and its own thread timers.
    bool IsPumped(const Timers::Timer& timer) const { return timer.window || timer.owner == m_thread; }
    // A thread timer the service thread runs: another thread's, or the window thread's while it has not pumped for
    // one period of the timer (waiting in the pump counts as pumping).
    bool NeedsService(const Timers::Timer& timer) const;
    // Runs the callback unless the timer was killed; a kill on another thread waits for it.
    void FireThreadTimer(std::uintptr_t id, const std::function<void(std::uintptr_t)>& callback);
    void WaitWhileFiring(std::unique_lock<std::mutex>& lock, std::uintptr_t id);
    void RunTimerService();
    void StopTimerService();
    // Marks the window thread as waiting in its pump for the wait's length; does not wait while a posted message
    // is queued.
    void WaitInPump(int timeoutMs);

    std::thread::id m_thread;
    WindowMessageHooks* m_previousHooks = nullptr;
    std::vector<CWnd*> m_windows;
    std::deque<MSG> m_ready;
    std::deque<RawInput> m_raw;
    mutable std::mutex m_mutex;
    std::deque<MSG> m_posted;
    std::deque<SentMessage*> m_sent;
    bool m_shutdown = false;
    // The timers, the thread timers whose callbacks run now (id and thread), and the service thread.
    mutable std::mutex m_timerMutex;
    std::condition_variable m_timerChanged;
    Timers m_timers;
    std::vector<std::pair<std::uintptr_t, std::thread::id>> m_firing;
    std::thread m_service;
    bool m_serviceStop = false;
    std::atomic<std::uint64_t> m_lastPump{0};
    std::atomic<bool> m_waitingInPump{false};
    InputTranslator m_input;
    CWnd* m_capture = nullptr;
    bool m_captureGrabAlways = false;
    bool m_grabbed = false;
    CWnd* m_focus = nullptr;
    CWnd* m_mainWindow = nullptr;
    int m_cursorCount = 0;
    std::uintptr_t m_cursor = 0;
};

// Screen measures asked by index: the screen's width and height, and the client area of a full-screen window.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
// The measure of the running window system's screen; 0 for an index it does not know.
int GetSystemMetrics(int index);

// The state of a key as the running window system's input last left it (high bit: down; low bit: toggled); 0
// without a window system.
std::int16_t GetKeyState(std::uint32_t virtualKey);
// The mouse-message bits (MK_SHIFT, MK_CONTROL) of the Shift and Ctrl keys as they are held now.
std::uint32_t GetModifierKeyFlags();

} // namespace korvane
