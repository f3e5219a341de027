#include "runtime/EngineLock.h"

#include "runtime/ReportedTask.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>

namespace korvane {

namespace {

std::recursive_timed_mutex& EngineMutex()
{
    static std::recursive_timed_mutex mutex;
    return mutex;
}

std::atomic<int> g_deviceChanges = 0;

std::mutex g_listGuard;
thread_local int t_blockDepth = 0;
// How often the calling thread holds the engine lock, and what it runs once it holds it no longer. The audio thread
// reads only the plain flags: the task list is made on a thread's first task.
thread_local int t_holdDepth = 0;
thread_local bool t_tasksQueued = false;
thread_local bool t_runningAfterUnlock = false;
thread_local std::vector<std::function<void()>> t_afterUnlock;
std::vector<CSynth*> g_engines;

} // namespace

void LockEngine()
{
    EngineMutex().lock();
    ++t_holdDepth;
}

void UnlockEngine()
{
    EngineMutex().unlock();
    if (--t_holdDepth > 0 || !t_tasksQueued || t_runningAfterUnlock)
        return;
    // A task may take the lock again and queue more: those run after it, in this loop. A task that fails is
    // reported; nothing it throws leaves here (the unlock is often a lock's destructor).
    t_runningAfterUnlock = true;
    while (!t_afterUnlock.empty()) {
        std::vector<std::function<void()>> tasks;
        tasks.swap(t_afterUnlock);
        for (auto& task : tasks)
            RunReportingFailure(task, "UnlockEngine>");
    }
    t_tasksQueued = false;
    t_runningAfterUnlock = false;
}

bool TryLockEngineFor(std::uint32_t ms)
{
    if (!EngineMutex().try_lock_for(std::chrono::milliseconds(ms)))
        return false;
    ++t_holdDepth;
    return true;
}

bool EngineLockHeldHere()
{
    return t_holdDepth > 0;
}

void AfterEngineUnlock(std::function<void()> task)
{
    if (t_holdDepth > 0) {
        t_afterUnlock.push_back(std::move(task));
        t_tasksQueued = true;
    } else {
        RunReportingFailure(task, "AfterEngineUnlock>");
    }
}

bool LockEngineForRender()
{
    using namespace std::chrono_literals;
    while (!EngineMutex().try_lock_for(200us)) {
        if (g_deviceChanges > 0)
            return false;
    }
    ++t_holdDepth;
    return true;
}

CDeviceChangeScope::CDeviceChangeScope()
{
    ++g_deviceChanges;
}

CDeviceChangeScope::~CDeviceChangeScope()
{
    --g_deviceChanges;
}

CEngineBlockMark::CEngineBlockMark()
{
    ++t_blockDepth;
}

CEngineBlockMark::~CEngineBlockMark()
{
    --t_blockDepth;
}

bool IsInEngineBlock()
{
    return t_blockDepth > 0;
}

void AddEngine(CSynth* engine)
{
    std::lock_guard<std::mutex> guard(g_listGuard);
    g_engines.push_back(engine);
}

bool RemoveEngine(CSynth* engine)
{
    std::lock_guard<std::mutex> guard(g_listGuard);
    std::erase(g_engines, engine);
    return g_engines.empty();
}

std::vector<CSynth*> GetEngines()
{
    std::lock_guard<std::mutex> guard(g_listGuard);
    return g_engines;
}

} // namespace korvane
