/*
 * Runs a component's workers and ends them in two steps: Stop sets a flag and wakes the waiting
 * workers, then Join waits for their threads. Stopping is cooperative, as a body learns of it only
 * through WaitFor, Push or Stopping. One mutex guards both the flag and the list of workers.
 */
#include "runtime/CComponentThreads.h"
#include "runtime/CComponentPush.h"

namespace korvane {

CComponentThreads::~CComponentThreads()
{
    Stop();
    Join();
}

bool CComponentThreads::Start(std::function<void()> body)
{
    std::lock_guard lock(m_guard);
    if (m_stopping)
        return false;
    // List nodes keep their address through later insertions, swap and splice, so the reference
    // the thread holds stays good until its node is destroyed, after the join.
    Worker& worker = m_workers.emplace_back();
    // The worker marks itself finished under the guard, and its thread is stored under it first.
    worker.thread = std::thread([this, &worker, body = std::move(body)] {
        body();
        std::lock_guard end(m_guard);
        worker.finished = true;
    });
    return true;
}

bool CComponentThreads::WaitFor(std::chrono::milliseconds time)
{
    std::unique_lock lock(m_guard);
    return !m_wake.wait_for(lock, time, [this] { return m_stopping; });
}

bool CComponentThreads::Push(CEnginePushes& pushes, const std::function<void()>& push)
{
    // Under way before it looks whether to stop: a Stop that comes later sees it (see SchematicContainer::Destroy).
    const CComponentPush underWay(pushes);
    {
        std::lock_guard lock(m_guard);
        if (m_stopping)
            return false;
    }
    // The guard is free again here, so the push may itself call Stop or Start without deadlock.
    push();
    return true;
}

void CComponentThreads::Stop()
{
    {
        std::lock_guard lock(m_guard);
        m_stopping = true;
    }
    m_wake.notify_all();
}

bool CComponentThreads::Stopping()
{
    std::lock_guard lock(m_guard);
    return m_stopping;
}

void CComponentThreads::Resume()
{
    std::lock_guard lock(m_guard);
    m_stopping = false;
}

void CComponentThreads::JoinAll(std::list<Worker>& workers)
{
    for (Worker& worker : workers) {
        if (worker.thread.joinable())
            worker.thread.join();
    }
}

void CComponentThreads::Join()
{
    std::list<Worker> workers;
    {
        std::lock_guard lock(m_guard);
        // Taken out first and joined without the guard: a worker needs the guard to mark itself
        // finished, so joining under it would deadlock.
        workers.swap(m_workers);
    }
    JoinAll(workers);
}

int CComponentThreads::Reap()
{
    std::list<Worker> finished;
    int running = 0;
    {
        std::lock_guard lock(m_guard);
        for (auto it = m_workers.begin(); it != m_workers.end();) {
            // Taken before the splice, which moves the node into the other list.
            const auto next = std::next(it);
            if (it->finished)
                finished.splice(finished.end(), m_workers, it);
            else
                ++running;
            it = next;
        }
    }
    JoinAll(finished);
    return running;
}

} // namespace korvane
