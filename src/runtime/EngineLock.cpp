#include "runtime/EngineLock.h"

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
std::vector<CSynth*> g_engines;

} // namespace

void LockEngine()
{
    EngineMutex().lock();
}

void UnlockEngine()
{
    EngineMutex().unlock();
}

bool TryLockEngineFor(std::uint32_t ms)
{
    return EngineMutex().try_lock_for(std::chrono::milliseconds(ms));
}

bool LockEngineForRender()
{
    using namespace std::chrono_literals;
    while (!EngineMutex().try_lock_for(200us)) {
        if (g_deviceChanges > 0)
            return false;
    }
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
