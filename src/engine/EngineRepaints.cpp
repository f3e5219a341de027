#include "engine/EngineRepaints.h"

#include "model/SchematicWindow.h"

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
}

bool EngineRepaints::Defer(const Request& request)
{
    std::lock_guard lock(m_mutex);
    if (!m_window || std::this_thread::get_id() == m_windowThread)
        return false;
    if (std::find(m_requests.begin(), m_requests.end(), request) == m_requests.end())
        m_requests.push_back(request);
    // A window that could not be asked is asked again with the next request.
    if (!m_scheduled)
        m_scheduled = m_window->ScheduleEngineRepaints();
    return true;
}

std::vector<EngineRepaints::Request> EngineRepaints::Take()
{
    std::lock_guard lock(m_mutex);
    m_scheduled = false;
    return std::exchange(m_requests, {});
}

} // namespace korvane
