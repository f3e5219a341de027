#include "runtime/CEnginePushes.h"

#include "runtime/ReportedTask.h"

#include <algorithm>

namespace korvane {

namespace {

// How many pushes, of any engine, the calling thread is inside.
thread_local int t_pushDepth = 0;

} // namespace

CEnginePushes::~CEnginePushes()
{
    {
        std::unique_lock lock(m_guard);
        m_changed.wait(lock, [this] { return m_pending.empty() && !m_freeing && m_underWay.empty(); });
        m_closing = true;
        m_changed.notify_all();
    }
    if (m_reaper.joinable())
        m_reaper.join();
}

std::uint64_t CEnginePushes::Begin()
{
    ++t_pushDepth;
    std::lock_guard lock(m_guard);
    const std::uint64_t ticket = m_nextTicket++;
    m_underWay.push_back(ticket);
    return ticket;
}

void CEnginePushes::End(std::uint64_t ticket)
{
    --t_pushDepth;
    // Told under the guard: the record may go as soon as the guard is free (its last free waited for this push).
    std::lock_guard lock(m_guard);
    std::erase(m_underWay, ticket);
    m_changed.notify_all();
}

bool CEnginePushes::AnyUnderWay() const
{
    std::lock_guard lock(m_guard);
    return !m_underWay.empty();
}

bool CEnginePushes::InPushHere()
{
    return t_pushDepth > 0;
}

bool CEnginePushes::EndedBefore(std::uint64_t mark) const
{
    return std::none_of(m_underWay.begin(), m_underWay.end(), [mark](std::uint64_t ticket) { return ticket < mark; });
}

void CEnginePushes::FreeAfterPushes(std::function<void()> free)
{
    std::lock_guard lock(m_guard);
    m_pending.push_back({m_nextTicket, std::move(free)});
    if (!m_reaper.joinable())
        m_reaper = std::thread([this] { Reap(); });
    m_changed.notify_all();
}

void CEnginePushes::WaitForFrees()
{
    std::unique_lock lock(m_guard);
    m_changed.wait(lock, [this] { return m_pending.empty() && !m_freeing; });
}

void CEnginePushes::Reap()
{
    std::unique_lock lock(m_guard);
    for (;;) {
        // The frees are in the order of their marks: the first waits longest.
        m_changed.wait(lock, [this] {
            return m_pending.empty() ? m_closing : EndedBefore(m_pending.front().mark);
        });
        if (m_pending.empty())
            return;
        std::function<void()> free = std::move(m_pending.front().free);
        m_pending.pop_front();
        m_freeing = true;
        lock.unlock();
        RunReportingFailure(free, "CEnginePushes::Reap>");
        free = nullptr;
        lock.lock();
        m_freeing = false;
        m_changed.notify_all();
    }
}

} // namespace korvane
