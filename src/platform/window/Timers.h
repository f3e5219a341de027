#pragma once
// Timers: window timers (a window and its id; setting the same id again replaces the timer) and thread timers
// (a fresh id and a callback). A due timer fires once however late it is; its next time counts from the firing,
// so timer messages never pile up.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace korvane {

class CWnd;

class Timers {
public:
    struct Timer {
        CWnd* window = nullptr;
        std::uintptr_t id = 0;
        std::uint32_t interval = 0;
        std::uint64_t due = 0;
        std::uint64_t order = 0;
        std::function<void(std::uintptr_t)> callback;
    };

    // Answers the id: the given one for a window timer, a fresh one for a thread timer.
    std::uintptr_t Set(CWnd* window, std::uintptr_t id, std::uint32_t interval, std::uint64_t now,
                       std::function<void(std::uintptr_t)> callback);
    bool Kill(CWnd* window, std::uintptr_t id);
    void KillAll(CWnd* window);
    // The earliest timer due at or before the limit (first set first on a tie); its next time becomes now plus
    // its interval.
    std::optional<Timer> TakeDue(std::uint64_t now, std::uint64_t limit);
    std::optional<std::uint64_t> NextDue() const;
    // The callback of a thread timer, or null.
    std::function<void(std::uintptr_t)> Callback(std::uintptr_t id) const;

private:
    std::vector<Timer> m_timers;
    std::uint64_t m_order = 0;
    std::uintptr_t m_nextThreadId = 0x10000;
};

} // namespace korvane
