/*
 * Keeps timers in one vector and finds the one due first. Nothing here locks or reads a clock:
 * callers pass the time and must guard the object themselves, also while they use the pointer from
 * FindThreadTimer, since Set and the kills move or remove elements. TakeDue and PeekDue share the
 * search in EarliestDue; only TakeDue reschedules.
 */
#include "platform/window/Timers.h"

#include <algorithm>

namespace korvane {

std::uintptr_t Timers::Set(CWnd* window, std::uintptr_t id, std::uint32_t interval, std::uint64_t now,
                           std::function<void(std::uintptr_t)> callback, TimerLock lock)
{
    // Like the system's timers, an interval below 10 ms runs at 10 ms.
    interval = std::max<std::uint32_t>(interval, 10);
    // A thread timer ignores the id passed in and takes the next one of the counter.
    if (!window)
        id = m_nextThreadId++;
    // Removing the old entry first keeps each pair of window and id unique.
    Kill(window, id);
    m_timers.push_back(
        {window, id, interval, now + interval, std::move(callback), std::this_thread::get_id(), lock});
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

std::vector<Timers::Timer>::const_iterator Timers::EarliestDue(std::uint64_t limit, const Filter& filter) const
{
    auto best = m_timers.end();
    // The filter runs last, only on a timer that would become the best so far.
    for (auto t = m_timers.begin(); t != m_timers.end(); ++t)
        if (t->due <= limit && (best == m_timers.end() || t->due < best->due) && filter(*t))
            best = t;
    return best;
}

std::optional<Timers::Timer> Timers::TakeDue(std::uint64_t now, std::uint64_t limit, const Filter& filter)
{
    // Timers are kept in the order they were set, so the first of equal due times is the first set.
    const auto best = EarliestDue(limit, filter);
    if (best == m_timers.end())
        return std::nullopt;
    Timer fired = *best;
    // With interval 100 and due 1000, a timer taken at 1350 is next due at 1450; the missed
    // periods are not made up.
    m_timers[static_cast<std::size_t>(best - m_timers.begin())].due = now + best->interval;
    return fired;
}

std::optional<Timers::Timer> Timers::PeekDue(std::uint64_t limit, const Filter& filter) const
{
    const auto best = EarliestDue(limit, filter);
    return best == m_timers.end() ? std::nullopt : std::optional<Timer>(*best);
}

std::optional<std::uint64_t> Timers::NextDue(const Filter& filter) const
{
    std::optional<std::uint64_t> next;
    for (const Timer& t : m_timers)
        if ((!next || t.due < *next) && filter(t))
            next = t.due;
    return next;
}

const Timers::Timer* Timers::FindThreadTimer(std::uintptr_t id) const
{
    for (const Timer& t : m_timers)
        if (!t.window && t.id == id)
            return &t;
    return nullptr;
}

bool Timers::HasThreadTimers() const
{
    return std::any_of(m_timers.begin(), m_timers.end(), [](const Timer& t) { return !t.window; });
}

} // namespace korvane
