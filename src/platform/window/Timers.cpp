#include "platform/window/Timers.h"

#include <algorithm>

namespace korvane {

std::uintptr_t Timers::Set(CWnd* window, std::uintptr_t id, std::uint32_t interval, std::uint64_t now,
                           std::function<void(std::uintptr_t)> callback)
{
    // Like the system's timers, an interval below 10 ms runs at 10 ms.
    interval = std::max<std::uint32_t>(interval, 10);
    if (!window)
        id = m_nextThreadId++;
    Kill(window, id);
    m_timers.push_back({window, id, interval, now + interval, m_order++, std::move(callback)});
    return id;
}

bool Timers::Kill(CWnd* window, std::uintptr_t id)
{
    auto found = std::find_if(m_timers.begin(), m_timers.end(),
                              [&](const Timer& t) { return t.window == window && t.id == id; });
    if (found == m_timers.end())
        return false;
    m_timers.erase(found);
    return true;
}

void Timers::KillAll(CWnd* window)
{
    std::erase_if(m_timers, [&](const Timer& t) { return t.window == window; });
}

std::optional<Timers::Timer> Timers::TakeDue(std::uint64_t now, std::uint64_t limit)
{
    Timer* best = nullptr;
    for (Timer& t : m_timers)
        if (t.due <= limit && (!best || t.due < best->due || (t.due == best->due && t.order < best->order)))
            best = &t;
    if (!best)
        return std::nullopt;
    Timer fired = *best;
    best->due = now + best->interval;
    return fired;
}

std::optional<std::uint64_t> Timers::NextDue() const
{
    std::optional<std::uint64_t> next;
    for (const Timer& t : m_timers)
        if (!next || t.due < *next)
            next = t.due;
    return next;
}

std::function<void(std::uintptr_t)> Timers::Callback(std::uintptr_t id) const
{
    for (const Timer& t : m_timers)
        if (!t.window && t.id == id)
            return t.callback;
    return {};
}

} // namespace korvane
