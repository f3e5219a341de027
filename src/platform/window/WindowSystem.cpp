/*
 * Runs the message loop of the window thread and a timer service beside it. Posted and sent
 * messages cross threads in queues under m_mutex, timers under m_timerMutex; the window list,
 * input, capture and focus have no lock and belong to the window thread. A pump calls TakeMessage,
 * which answers the threads blocked in Send, then picks one message for DispatchMessage to hand to
 * a window or a timer callback. Queued messages hold plain window pointers, so IsAlive is asked
 * before delivery.
 */
#include "platform/window/WindowSystem.h"

#include "platform/window/CWnd.h"
#include "platform/window/HeadlessWindowSystem.h"
#include "platform/window/WindowThreadCheck.h"
#include "platform/window/X11WindowSystem.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace korvane {

namespace {
std::mutex g_systemMutex;
std::unique_ptr<WindowSystem> g_system;
} // namespace

// One blocked call of Send. It lives on the sender's stack, so it must have left m_sent before
// done is set.
struct WindowSystem::SentMessage {
    MSG message;
    LRESULT result = 0;
    bool done = false;
    std::condition_variable finished;
};

WindowSystem* WindowSystem::Current()
{
    std::lock_guard lock(g_systemMutex);
    return g_system.get();
}

std::int16_t GetKeyState(std::uint32_t virtualKey)
{
    WindowSystem* system = WindowSystem::Current();
    return system ? system->Input().GetKeyState(virtualKey) : 0;
}

std::uint32_t GetModifierKeyFlags()
{
    // The high bit of the 16-bit state is its sign, so a key that is down reads as negative.
    return (GetKeyState(VK_SHIFT) < 0 ? MK_SHIFT : 0u) | (GetKeyState(VK_CONTROL) < 0 ? MK_CONTROL : 0u);
}

int GetSystemMetrics(int index)
{
    // Get starts a system if none runs, whereas GetKeyState answers 0 then.
    const SIZE screen = WindowSystem::Get().GetScreenSize();
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN: return screen.cx;
    case SM_CYSCREEN:
    case SM_CYFULLSCREEN: return screen.cy;
    default: return 0;
    }
}

WindowSystem& WindowSystem::Get()
{
    // Held while the backend is built, so that two threads cannot start two systems. A backend's
    // constructor must not call Get or Current, which would lock the same mutex again.
    std::lock_guard lock(g_systemMutex);
    if (!g_system) {
        const char* choice = std::getenv("KORVANE_WINDOWS");
        if (!choice || std::strcmp(choice, "headless") != 0)
            g_system = X11WindowSystem::Open(nullptr);
        if (!g_system)
            g_system = std::make_unique<HeadlessWindowSystem>(HeadlessWindowSystem::Clock::System);
    }
    return *g_system;
}

void WindowSystem::Install(std::unique_ptr<WindowSystem> system)
{
    // Declared before the lock, so the old system is destroyed after the mutex is released and its
    // destructor may still call Current.
    std::unique_ptr<WindowSystem> previous;
    std::lock_guard lock(g_systemMutex);
    previous = std::exchange(g_system, std::move(system));
}

// The constructing thread becomes the window thread for the system's whole life.
WindowSystem::WindowSystem() : m_thread(std::this_thread::get_id()), m_input(*this)
{
    m_previousHooks = SetWindowMessageHooks(this);
}

WindowSystem::~WindowSystem()
{
    Shutdown();
    SetWindowMessageHooks(m_previousHooks);
}

// Walks a copy of the window list, so that a change to m_windows during the calls does not upset
// the loop.
void WindowSystem::Shutdown()
{
    // Windows still open lose their system: they stay objects without a window.
    for (CWnd* window : std::vector<CWnd*>(m_windows))
        window->NativeWindowLost();
    m_windows.clear();
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex of the queues: a Send either got in before and is answered below
        // with its initial result 0, or sees the flag and gives up.
        m_shutdown = true;
        for (SentMessage* sent : m_sent) {
            sent->done = true;
            sent->finished.notify_all();
        }
        m_sent.clear();
    }
    // Comes last and outside m_mutex: the join waits for a running callback, which may need that
    // mutex or may have been blocked in a Send that was only released above.
    StopTimerService();
}

bool WindowSystem::IsAlive(const CWnd* window) const
{
    // Compares addresses without touching the window, so the pointer of a destroyed window may be
    // passed.
    return window && std::find(m_windows.begin(), m_windows.end(), window) != m_windows.end();
}

void WindowSystem::RegisterWindow(CWnd& window)
{
    CheckWindowThread(*this, "making a window");
    m_windows.push_back(&window);
}

void WindowSystem::RaiseWindow(CWnd& window)
{
    // The window and its descendants move to the end of the list in their order: later windows lie above.
    const auto inside = [&window](const CWnd* other) {
        for (const CWnd* w = other; w; w = w->GetParent())
            if (w == &window)
                return true;
        return false;
    };
    // With the windows A, B, C (a child of A) and D, raising A gives B, D, A, C.
    std::stable_partition(m_windows.begin(), m_windows.end(), [&](const CWnd* w) { return !inside(w); });
    RaiseNativeWindow(window);
}

// Sent messages to the window stay queued, because their senders wait for an answer;
// RunSentMessages finds the window gone and answers 0.
void WindowSystem::UnregisterWindow(CWnd& window)
{
    CheckWindowThread(*this, "destroying a window");
    std::erase(m_windows, &window);
    {
        std::lock_guard lock(m_timerMutex);
        m_timers.KillAll(&window);
    }
    m_input.Forget(&window);
    std::erase_if(m_ready, [&](const MSG& m) { return m.hwnd == &window; });
    // Native input keeps its place in the queue without a window and still passes through the
    // translator.
    for (RawInput& raw : m_raw)
        if (raw.window == &window)
            raw.window = nullptr;
    if (m_capture == &window) {
        // Cleared first, so that UpdateGrab sees no capture and lets a grabbed pointer go. The
        // window gets no WM_CAPTURECHANGED.
        m_capture = nullptr;
        UpdateGrab();
    }
    if (m_focus == &window)
        m_focus = nullptr;
    if (m_mainWindow == &window)
        m_mainWindow = nullptr;
    std::lock_guard lock(m_mutex);
    std::erase_if(m_posted, [&](const MSG& m) { return m.hwnd == &window; });
}

// Does not check that the window is alive, since other threads may not read m_windows;
// DispatchMessage drops the message if the window has gone.
bool WindowSystem::Post(CWnd* window, std::uint32_t message, WPARAM wParam, LPARAM lParam)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_shutdown)
            return false;
        m_posted.push_back({window, message, wParam, lParam, static_cast<std::uint32_t>(Now()), {}});
    }
    // The window thread needs no wake for its own posts, because WaitInPump looks at m_posted
    // before it blocks.
    if (!IsWindowThread())
        Wake();
    return true;
}

LRESULT WindowSystem::Send(CWnd* window, std::uint32_t message, WPARAM wParam, LPARAM lParam)
{
    // On the window thread this is a plain call that overtakes everything queued.
    if (IsWindowThread())
        return IsAlive(window) ? window->WindowProc(message, wParam, lParam) : 0;
    SentMessage sent;
    sent.message = {window, message, wParam, lParam, 0, {}};
    std::unique_lock lock(m_mutex);
    if (m_shutdown)
        return 0;
    // The queue now points into this stack frame, so the function must not return before done is
    // set.
    m_sent.push_back(&sent);
    lock.unlock();
    Wake();
    lock.lock();
    // The answer may have come while the lock was free; the predicate then holds at once. The
    // caller must hold no lock that the window thread could wait for.
    sent.finished.wait(lock, [&] { return sent.done; });
    return sent.result;
}

void WindowSystem::RunSentMessages()
{
    for (;;) {
        SentMessage* sent = nullptr;
        {
            std::lock_guard lock(m_mutex);
            if (m_sent.empty())
                return;
            sent = m_sent.front();
            // Taken off the queue before the call, so that a WindowProc that pumps again goes on
            // with the next message instead of repeating this one.
            m_sent.pop_front();
        }
        const MSG& m = sent->message;
        const LRESULT result = IsAlive(m.hwnd) ? m.hwnd->WindowProc(m.message, m.wParam, m.lParam) : 0;
        // Held to the end of the turn: once it is released the sender may return, and sent points
        // to nothing.
        std::lock_guard lock(m_mutex);
        sent->result = result;
        sent->done = true;
        sent->finished.notify_all();
    }
}

// Removes nothing: the same window is reported again until its update rectangle is empty or it is
// hidden, so handling WM_PAINT has to empty the rectangle.
bool WindowSystem::TakePaint(MSG& message)
{
    for (CWnd* window : m_windows)
        if (!window->GetUpdateRect().IsEmpty() && window->IsWindowVisible()) {
            message = {window, WM_PAINT, 0, 0, static_cast<std::uint32_t>(Now()), {}};
            return true;
        }
    return false;
}

bool WindowSystem::TakeMessage(MSG& message, std::uint64_t timerLimit, bool inputAndPosted)
{
    CheckWindowThread(*this, "pumping the window loop");
    // NeedsService reads this to tell whether the window thread still looks after its own timers.
    m_lastPump = Now();
    RunSentMessages();
    if (inputAndPosted) {
        if (!m_ready.empty()) {
            message = m_ready.front();
            m_ready.pop_front();
            return true;
        }
        {
            std::lock_guard lock(m_mutex);
            if (!m_posted.empty()) {
                message = m_posted.front();
                m_posted.pop_front();
                return true;
            }
        }
        PollNativeEvents();
        // One raw input may translate to no message or to several: the loop runs until there is
        // one, and the rest waits in m_ready for the next calls.
        while (!m_raw.empty()) {
            RawInput raw = std::move(m_raw.front());
            m_raw.pop_front();
            m_input.Translate(raw, m_ready);
            if (!m_ready.empty()) {
                message = m_ready.front();
                m_ready.pop_front();
                return true;
            }
        }
    } else {
        // The input read here stays in m_raw, untranslated, until a full pump.
        PollNativeEvents();
    }
    if (TakePaint(message))
        return true;
    std::unique_lock lock(m_timerMutex);
    // The next due time counts from now, so it lies past a limit fixed when the pump began and the
    // timer cannot come twice. With limit 1000 and interval 10, a timer taken at 1005 is next due
    // at 1015.
    if (auto timer = m_timers.TakeDue(Now(), timerLimit, [&](const Timers::Timer& t) { return IsPumped(t); })) {
        // A thread timer carries 1 in lParam: DispatchMessage runs its callback.
        message = {timer->window, WM_TIMER, timer->id, timer->window ? 0 : 1, static_cast<std::uint32_t>(Now()), {}};
        return true;
    }
    return false;
}

int WindowSystem::MsUntilNextTimer() const
{
    std::unique_lock lock(m_timerMutex);
    auto next = m_timers.NextDue([&](const Timers::Timer& t) { return IsPumped(t); });
    if (!next)
        return -1;
    const std::uint64_t now = Now();
    // The cap keeps the difference within an int; an overdue timer gives 0, not a negative number,
    // which would mean no timeout.
    return *next <= now ? 0 : static_cast<int>(std::min<std::uint64_t>(*next - now, 1u << 30));
}

std::uint64_t WindowSystem::Now() const
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void WindowSystem::Sleep(std::uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// With wait set, false comes back only after a shutdown. The timer limit is read anew on each
// turn, so a timer that fell due during the wait is taken.
bool WindowSystem::GetMessage(MSG& message, bool wait)
{
    for (;;) {
        if (TakeMessage(message, Now(), true))
            return true;
        if (!wait)
            return false;
        {
            std::lock_guard lock(m_mutex);
            if (m_shutdown)
                return false;
        }
        WaitInPump(MsUntilNextTimer());
    }
}

void WindowSystem::WaitInPump(int timeoutMs)
{
    // A message posted while the native events were read (a window manager's close) is taken at once: nothing else
    // may come to end the wait.
    {
        std::lock_guard lock(m_mutex);
        if (!m_posted.empty())
            return;
    }
    // Without this flag a wait longer than a timer's period would look like a stalled pump, and
    // the service thread would run the timer.
    m_waitingInPump = true;
    WaitNativeEvents(timeoutMs);
    m_waitingInPump = false;
}

void WindowSystem::TranslateAndDispatch(MSG& message)
{
    // Begins with the target window itself; a thread timer has none and goes straight to the
    // dispatch.
    for (CWnd* window = message.hwnd; window && IsAlive(window); window = window->GetParent())
        if (window->PreTranslateMessage(message))
            return;
    DispatchMessage(message);
}

LRESULT WindowSystem::DispatchMessage(const MSG& message)
{
    if (message.message == WM_TIMER && !message.hwnd && message.lParam == 1) {
        std::function<void(std::uintptr_t)> callback;
        TimerLock lock;
        {
            std::lock_guard guard(m_timerMutex);
            if (const Timers::Timer* timer = m_timers.FindThreadTimer(message.wParam)) {
                // Callback and lock are copied so that both are used after m_timerMutex is
                // released: the callback may set or kill timers, which takes that mutex.
                callback = timer->callback;
                lock = timer->lock;
            }
        }
        if (callback) {
            if (lock.lock)
                lock.lock();
            FireThreadTimer(message.wParam, callback);
            if (lock.unlock)
                lock.unlock();
        }
        return 0;
    }
    if (!IsAlive(message.hwnd))
        return 0;
    return message.hwnd->WindowProc(message.message, message.wParam, message.lParam);
}

int WindowSystem::PumpMessages()
{
    // Bounds the timers only: what a handler posts meanwhile is still dispatched in this pump.
    const std::uint64_t start = Now();
    int count = 0;
    MSG message;
    while (TakeMessage(message, start, true)) {
        TranslateAndDispatch(message);
        ++count;
    }
    return count;
}

// Messages sent from other threads are answered here too, because TakeMessage begins with them.
void WindowSystem::PumpPaintOnly()
{
    const std::uint64_t start = Now();
    MSG message;
    while (TakeMessage(message, start, false))
        DispatchMessage(message);
}

void WindowSystem::RunModalLoop(const std::function<bool()>& done)
{
    MSG message;
    while (!done()) {
        if (TakeMessage(message, Now(), true)) {
            TranslateAndDispatch(message);
            continue;
        }
        // A message sent from another thread may have ended the loop.
        if (done())
            return;
        {
            std::lock_guard lock(m_mutex);
            if (m_shutdown)
                return;
        }
        WaitInPump(MsUntilNextTimer());
    }
}

std::uintptr_t WindowSystem::SetTimer(CWnd* window, std::uintptr_t id, std::uint32_t elapseMs,
                                      std::function<void(std::uintptr_t)> callback, TimerLock lock)
{
    if (window && !IsAlive(window))
        return 0;
    std::lock_guard guard(m_timerMutex);
    const std::uintptr_t set = m_timers.Set(window, id, elapseMs, Now(), std::move(callback), lock);
    // The service thread starts with the first thread timer, and no more once StopTimerService has
    // set m_serviceStop.
    if (!window && !m_service.joinable() && !m_serviceStop)
        m_service = std::thread([this] { RunTimerService(); });
    // Wakes a service thread that sleeps without a timeout for want of thread timers.
    m_timerChanged.notify_all();
    return set;
}

bool WindowSystem::KillTimer(CWnd* window, std::uintptr_t id)
{
    std::unique_lock lock(m_timerMutex);
    // Removed first, so that no new firing can begin, then a running one is waited for. The wait
    // happens even when nothing was found, as another thread may have killed the timer while its
    // callback still runs.
    const bool killed = m_timers.Kill(window, id);
    if (!window)
        WaitWhileFiring(lock, id);
    return killed;
}

void WindowSystem::WaitWhileFiring(std::unique_lock<std::mutex>& lock, std::uintptr_t id)
{
    const auto me = std::this_thread::get_id();
    // Firings on the calling thread do not count, or a callback that kills its own timer would
    // wait for itself.
    const auto firingElsewhere = [&] {
        return std::any_of(m_firing.begin(), m_firing.end(),
                           [&](const auto& f) { return f.first == id && f.second != me; });
    };
    while (firingElsewhere()) {
        if (IsWindowThread()) {
            // The callback may be sending us a message: keep answering them while it runs.
            lock.unlock();
            RunSentMessages();
            lock.lock();
            // The short timeout is needed because a newly sent message does not signal
            // m_timerChanged.
            m_timerChanged.wait_for(lock, std::chrono::milliseconds(2));
        } else {
            m_timerChanged.wait(lock);
        }
    }
}

void WindowSystem::FireThreadTimer(std::uintptr_t id, const std::function<void(std::uintptr_t)>& callback)
{
    // Killed meanwhile (while the caller took the timer's lock): nothing runs.
    {
        std::lock_guard guard(m_timerMutex);
        if (!m_timers.FindThreadTimer(id))
            return;
        // Entered under the same lock as the lookup, so KillTimer either removes the timer before
        // the lookup or finds this entry and waits.
        m_firing.emplace_back(id, std::this_thread::get_id());
    }
    // A destructor takes the entry out, so that a callback that throws does not leave KillTimer
    // waiting forever.
    struct Done {
        WindowSystem& system;
        std::uintptr_t id;
        ~Done()
        {
            std::lock_guard guard(system.m_timerMutex);
            const auto me = std::this_thread::get_id();
            // A callback that pumps may fire its own timer again on this thread, which leaves two
            // equal entries; each firing removes one.
            const auto found = std::find(system.m_firing.begin(), system.m_firing.end(), std::pair{id, me});
            if (found != system.m_firing.end())
                system.m_firing.erase(found);
            system.m_timerChanged.notify_all();
        }
    } done{*this, id};
    callback(id);
}

bool WindowSystem::NeedsService(const Timers::Timer& timer) const
{
    if (timer.window)
        return false;
    if (timer.owner != m_thread)
        return true;
    // With interval 50 and the last pump at 1000, the service may step in from 1051 on.
    return !m_waitingInPump && Now() > m_lastPump + timer.interval;
}

void WindowSystem::RunTimerService()
{
    constexpr auto kPoll = std::chrono::milliseconds(10);
    std::unique_lock lock(m_timerMutex);
    while (!m_serviceStop) {
        if (!m_timers.HasThreadTimers()) {
            m_timerChanged.wait(lock);
            continue;
        }
        const auto candidate =
            m_timers.PeekDue(Now(), [&](const Timers::Timer& t) { return NeedsService(t); });
        if (!candidate) {
            // Polls, because a pump that stalls or a timer that falls due signals nothing.
            m_timerChanged.wait_for(lock, kPoll);
            continue;
        }
        // The timer's lock first, then the timer again: it may have gone, or its thread pumped it, meanwhile.
        lock.unlock();
        const TimerLock timerLock = candidate->lock;
        // Tried without m_timerMutex, since the thread that holds the timer's lock may be in
        // KillTimer and need that mutex. After a failed try the timer is still due, as PeekDue
        // changed nothing, and the loop comes back to it.
        const bool locked = !timerLock.tryLockFor || timerLock.tryLockFor(5);
        if (locked) {
            lock.lock();
            const auto fired = m_timers.TakeDue(Now(), Now(), [&](const Timers::Timer& t) {
                return !t.window && t.id == candidate->id && NeedsService(t);
            });
            lock.unlock();
            if (fired)
                FireThreadTimer(fired->id, fired->callback);
            // Without tryLockFor no lock was taken above, so none is released.
            if (timerLock.unlock && timerLock.tryLockFor)
                timerLock.unlock();
        }
        lock.lock();
    }
}

void WindowSystem::StopTimerService()
{
    {
        std::lock_guard lock(m_timerMutex);
        m_serviceStop = true;
        m_timerChanged.notify_all();
    }
    // Joined after m_timerMutex is released, as the service thread needs it to leave its loop. A
    // thread cannot join itself, hence the id check.
    if (m_service.joinable() && m_service.get_id() != std::this_thread::get_id())
        m_service.join();
}

// Stops at the first other message: of WM_CHAR, WM_CHAR, WM_KEYUP, WM_CHAR only the first two go.
void WindowSystem::DropCharacters(CWnd* window)
{
    while (!m_ready.empty() && m_ready.front().message == WM_CHAR && m_ready.front().hwnd == window)
        m_ready.pop_front();
}

void WindowSystem::UpdateGrab()
{
    // m_grabbed holds the last outcome, so the backend is called only when the answer changes.
    const bool want = m_capture && (m_captureGrabAlways || m_input.AnyButtonDown());
    if (want && !m_grabbed)
        GrabPointer(m_capture);
    else if (!want && m_grabbed)
        UngrabPointer();
    m_grabbed = want;
}

CWnd* WindowSystem::SetCapture(CWnd* window, bool grabAlways)
{
    CWnd* previous = m_capture;
    // A window that is not alive counts as null, so the call releases the capture.
    if (!IsAlive(window))
        window = nullptr;
    if (previous && previous != window) {
        UngrabPointer();
        // Cleared so that UpdateGrab grabs anew for the new window; left true, it would see no
        // change.
        m_grabbed = false;
    }
    m_capture = window;
    m_captureGrabAlways = window && grabAlways;
    UpdateGrab();
    // Sent last, so that the handler already finds the new holder in GetCapture.
    if (previous && previous != window && IsAlive(previous))
        previous->SendMessage(WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    return previous;
}

void WindowSystem::ReleaseCapture()
{
    SetCapture(nullptr);
}

void WindowSystem::CancelMode()
{
    if (m_capture)
        m_capture->SendMessage(WM_CANCELMODE);
    // Asked again, because the handler may have released the capture itself.
    if (m_capture)
        ReleaseCapture();
}

CWnd* WindowSystem::SetFocus(CWnd* window)
{
    CWnd* previous = m_focus;
    if (window && !IsAlive(window))
        return previous;
    if (previous == window)
        return previous;
    // Set before the messages go out, so that GetFocus in a handler names the new window.
    m_focus = window;
    if (window)
        SetNativeFocus(window);
    if (previous && IsAlive(previous))
        previous->SendMessage(WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    // A WM_KILLFOCUS handler may have moved the focus elsewhere; this window must then not be told
    // that it has it.
    if (window && m_focus == window)
        window->SendMessage(WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

int WindowSystem::ShowCursor(bool show)
{
    // Calls nest: after two hides the count is -2, and one show leaves the cursor hidden at -1.
    m_cursorCount += show ? 1 : -1;
    if (CWnd* window = WindowFromPoint(GetCursorPos()))
        SetNativeCursor(window, m_cursor, m_cursorCount >= 0);
    return m_cursorCount;
}

void WindowSystem::SetCursor(CWnd* window, std::uintptr_t cursor)
{
    // Kept even when the window is not alive; ShowCursor applies it later.
    m_cursor = cursor;
    if (IsAlive(window))
        SetNativeCursor(window, cursor, m_cursorCount >= 0);
}

void WindowSystem::DispatchPendingMessages()
{
    // On any other thread the call does nothing, since only the window thread may pump.
    if (IsWindowThread())
        PumpMessages();
}

std::intptr_t WindowSystem::SendWindowMessage(CWnd* window, std::uint32_t message, std::uintptr_t first,
                                              std::intptr_t second)
{
    return Send(window, message, first, second);
}

} // namespace korvane
