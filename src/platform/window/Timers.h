#pragma once
// Timers: window timers (a window and its id; setting the same id again replaces the timer) and thread timers
// (a fresh id and a callback, owned by the thread that set them). A due timer fires once however late it is; its
// next time counts from the firing, so timer messages never pile up.
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace korvane {

class CWnd;

// The lock a thread timer's callback runs under, taken before the callback and released after it (all three set, or
// all null: none).
// The service thread only tries it, a few milliseconds at a time, so that it never blocks a thread that holds the
// lock while it stops the timers.
struct TimerLock {
    void (*lock)() = nullptr;
    bool (*tryLockFor)(std::uint32_t ms) = nullptr;
    void (*unlock)() = nullptr;
};

class Timers {
public:
    struct Timer {
        CWnd* window = nullptr;
        std::uintptr_t id = 0;
        std::uint32_t interval = 0;
        std::uint64_t due = 0;
        std::function<void(std::uintptr_t)> callback;
        std::thread::id owner;
        TimerLock lock;
    };
    using Filter = std::function<bool(const Timer&)>;

    // Answers the id: the given one for a window timer, a fresh one for a thread timer. The calling thread owns it.
    std::uintptr_t Set(CWnd* window, std::uintptr_t id, std::uint32_t interval, std::uint64_t now,
                       std::function<void(std::uintptr_t)> callback, TimerLock lock = {});
    bool Kill(CWnd* window, std::uintptr_t id);
    void KillAll(CWnd* window);
    // The earliest timer that passes the filter and is due at or before the limit (first set first on a tie); its
    // next time becomes now plus its interval.
    std::optional<Timer> TakeDue(std::uint64_t now, std::uint64_t limit, const Filter& filter);
    // The same timer, left as it is.
    std::optional<Timer> PeekDue(std::uint64_t limit, const Filter& filter) const;
    // The earliest due time of the timers that pass the filter.
    std::optional<std::uint64_t> NextDue(const Filter& filter) const;
    // The thread timer with the id, or null.
    const Timer* FindThreadTimer(std::uintptr_t id) const;
    bool HasThreadTimers() const;

private:
    std::vector<Timer>::const_iterator EarliestDue(std::uint64_t limit, const Filter& filter) const;

    std::vector<Timer> m_timers;
    std::uintptr_t m_nextThreadId = 0x10000;
};

} // namespace korvane
