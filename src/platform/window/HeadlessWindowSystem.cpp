/*
 * Simulates a window system in memory: injected input becomes RawInput records in the same queue
 * the base class serves, and time comes from a counter when the clock is virtual. The pointer
 * position and the modifier flags are kept between calls and stamped on each input made. Timers
 * run as the counter moves, through AdvanceClock, Sleep or a timed wait. With the system clock,
 * waits block on a condition variable until Wake or the timeout.
 */
#include "platform/window/HeadlessWindowSystem.h"

#include "platform/WindowMessages.h"
#include "platform/graphics/Bitmap.h"
#include "platform/window/CMenu.h"
#include "platform/window/CWnd.h"
#include "platform/window/KeyCodes.h"
#include "platform/window/Snapshot.h"

#include <cairo.h>
#include <chrono>

namespace korvane {

HeadlessWindowSystem::HeadlessWindowSystem(Clock clock) : m_clock(clock) {}

HeadlessWindowSystem::~HeadlessWindowSystem()
{
    // Called here, while this class's overrides can still be reached; in the base destructor
    // virtual calls would no longer arrive at them.
    Shutdown();
}

std::uint64_t HeadlessWindowSystem::Now() const
{
    return m_clock == Clock::Virtual ? m_now.load() : WindowSystem::Now();
}

void HeadlessWindowSystem::Sleep(std::uint32_t ms)
{
    if (m_clock == Clock::Virtual)
        m_now += ms;
    else
        WindowSystem::Sleep(ms);
}

// The target window is looked up now, at injection, so windows moved before the input is
// dispatched do not change it. The time keeps only the low 32 bits of the clock.
RawInput HeadlessWindowSystem::MakeInput(RawInput::Kind kind)
{
    RawInput input;
    input.kind = kind;
    input.screen = m_pointer;
    input.window = WindowFromPoint(m_pointer);
    input.shift = m_shiftDown;
    input.control = m_controlDown;
    input.time = static_cast<std::uint32_t>(Now());
    return input;
}

void HeadlessWindowSystem::MoveMouse(POINT screen)
{
    // Set first, because MakeInput takes both the point and the target window from it.
    m_pointer = screen;
    QueueInput(MakeInput(RawInput::Kind::Motion));
}

void HeadlessWindowSystem::Press(int button)
{
    RawInput input = MakeInput(RawInput::Kind::ButtonDown);
    input.button = button;
    QueueInput(input);
}

void HeadlessWindowSystem::Release(int button)
{
    RawInput input = MakeInput(RawInput::Kind::ButtonUp);
    input.button = button;
    QueueInput(input);
}

void HeadlessWindowSystem::Wheel(int steps)
{
    RawInput input = MakeInput(RawInput::Kind::Wheel);
    input.wheelSteps = steps;
    QueueInput(input);
}

void HeadlessWindowSystem::KeyDown(std::uint32_t keysym, const std::string& text)
{
    // Made before the modifier is tracked, so an input carries the state before its own key:
    // pressing Shift reports shift as false, releasing it reports true.
    RawInput input = MakeInput(RawInput::Kind::KeyDown);
    TrackModifier(keysym, true);
    input.keysym = keysym;
    input.text = text;
    QueueInput(input);
}

void HeadlessWindowSystem::KeyUp(std::uint32_t keysym)
{
    RawInput input = MakeInput(RawInput::Kind::KeyUp);
    TrackModifier(keysym, false);
    input.keysym = keysym;
    QueueInput(input);
}

void HeadlessWindowSystem::TrackModifier(std::uint32_t keysym, bool down)
{
    const std::uint32_t key = VirtualKeyFromKeysym(keysym);
    if (key == VK_SHIFT)
        m_shiftDown = down;
    if (key == VK_CONTROL)
        m_controlDown = down;
}

std::optional<std::uint32_t> HeadlessWindowSystem::ScriptedMenuAnswer(const CMenu& menu, POINT at, CWnd* owner)
{
    // No value means that no answer was scripted, which differs from a queued 0, a menu dismissed.
    if (m_menuAnswers.empty())
        return std::nullopt;
    TrackedMenu& tracked = m_trackedMenus.emplace_back();
    tracked.at = at;
    tracked.owner = owner;
    for (const CMenu::Item& item : menu.Items())
        tracked.items.push_back({item.text, item.id, item.flags});
    const std::uint32_t answer = m_menuAnswers.front();
    m_menuAnswers.pop_front();
    return answer;
}

CWnd* HeadlessWindowSystem::WindowFromPoint(POINT screen)
{
    // Later windows lie above earlier ones, children above their parents.
    const auto& windows = Windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if ((*it)->IsWindowVisible() && (*it)->GetWindowRect().Contains(screen))
            return *it;
    return nullptr;
}

std::uintptr_t HeadlessWindowSystem::CreateNativeWindow(CWnd&, std::uintptr_t)
{
    // Counts up from 1, so the first handles are never 0.
    return m_nextNative++;
}

POINT HeadlessWindowSystem::ClientOrigin(const CWnd& window)
{
    // Adds up the offsets to the topmost parent: a child at (10, 20) in a window at (100, 50)
    // gives (110, 70).
    POINT origin;
    for (const CWnd* w = &window; w; w = w->GetParent()) {
        origin.x += w->GetWindowRectInParent().left;
        origin.y += w->GetWindowRectInParent().top;
    }
    return origin;
}

std::unique_ptr<graphics::Bitmap> HeadlessWindowSystem::SnapshotNative(const CWnd& window)
{
    cairo_surface_t* buffer = window.GetBackBuffer();
    // Cairo may hold back drawing; the flush completes it before the pixels are read directly.
    cairo_surface_flush(buffer);
    const unsigned char* data = cairo_image_surface_get_data(buffer);
    const int stride = cairo_image_surface_get_stride(buffer);
    const RECT client = window.GetClientRect();
    return OpaqueSnapshot(client.Width(), client.Height(), [&](int x, int y) {
        // The stride is in bytes, so the row is found on the byte pointer before the cast to
        // 32-bit pixels.
        return reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
    });
}

void HeadlessWindowSystem::AdvanceClock(std::uint32_t ms)
{
    // With the clock at 1000, an advance of 100 and a timer each 30 ms, the loop stops at 1030,
    // 1060 and 1090; the next would be 1120, past the end, so the clock is set to 1100. A timer
    // due exactly at the end still runs.
    const std::uint64_t end = m_now + ms;
    PumpMessages();
    for (;;) {
        const int next = MsUntilNextTimer();
        if (next < 0 || m_now + static_cast<std::uint64_t>(next) > end)
            break;
        m_now += static_cast<std::uint64_t>(next);
        PumpMessages();
    }
    m_now = end;
    PumpMessages();
}

void HeadlessWindowSystem::WaitNativeEvents(int timeoutMs)
{
    if (timeoutMs >= 0 && m_clock == Clock::Virtual) {
        // The virtual clock runs to the next timer.
        m_now += static_cast<std::uint64_t>(timeoutMs);
        return;
    }
    std::unique_lock lock(m_wakeMutex);
    // The flag is tested before blocking, so a Wake that came earlier ends the wait at once
    // instead of being lost. Several wakes before one wait count as one.
    if (timeoutMs < 0)
        m_wakeSignal.wait(lock, [&] { return m_woken; });
    else
        m_wakeSignal.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_woken; });
    m_woken = false;
}

void HeadlessWindowSystem::Wake()
{
    std::lock_guard lock(m_wakeMutex);
    m_woken = true;
    m_wakeSignal.notify_all();
}

} // namespace korvane
