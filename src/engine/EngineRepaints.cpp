#include "engine/EngineRepaints.h"

#include "model/CInstCustom.h"
#include "model/SchematicWindow.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>
#include <utility>

namespace korvane {

void EngineRepaints::SetWindow(SchematicWindow* window)
{
    std::lock_guard lock(m_mutex);
    m_window = window;
    m_windowThread = std::this_thread::get_id();
    m_requests.clear();
    m_scheduled = false;
    // Work kept before any window showed the engine (a trigger while the design loaded) waits for this one.
    if (!window)
        m_work.clear();
    else if (!m_work.empty())
        Schedule();
}

void EngineRepaints::Schedule()
{
    // A window that could not be asked is asked again with the next request.
    if (m_window && !m_scheduled)
        m_scheduled = m_window->ScheduleEngineRepaints();
}

bool EngineRepaints::Defer(const Request& request)
{
    std::lock_guard lock(m_mutex);
    if (!m_window || std::this_thread::get_id() == m_windowThread)
        return false;
    if (std::find(m_requests.begin(), m_requests.end(), request) == m_requests.end())
        m_requests.push_back(request);
    Schedule();
    return true;
}

bool EngineRepaints::DeferWork(const CInstCustom* component, std::function<void()> work)
{
    std::lock_guard lock(m_mutex);
    if (m_window) {
        if (std::this_thread::get_id() == m_windowThread)
            return false;
    } else if (const WindowSystem* system = WindowSystem::Current(); !system || system->IsWindowThread()) {
        return false;
    }
    // A component that has left (its Forget is done or follows) keeps nothing.
    if (!component->HasLeftEngine()) {
        m_work.push_back({component, std::move(work)});
        Schedule();
    }
    return true;
}

std::function<void()> EngineRepaints::TakeWork()
{
    std::lock_guard lock(m_mutex);
    if (m_work.empty())
        return {};
    std::function<void()> work = std::move(m_work.front().work);
    m_work.erase(m_work.begin());
    return work;
}

void EngineRepaints::Forget(const CInstCustom* component)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_work, [component](const Work& kept) { return kept.component == component; });
}

std::vector<EngineRepaints::Request> EngineRepaints::Take()
{
    std::lock_guard lock(m_mutex);
    m_scheduled = false;
    return std::exchange(m_requests, {});
}

} // namespace korvane
