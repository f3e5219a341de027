// The navigation strip's history: entering, stepping back, jumping and truncating.
#include "editor/NavigatorStrip.h"

#include <algorithm>
#include <cstdlib>

namespace korvane {

void NavigatorStrip::Visit(CInstModule* module, bool redraw)
{
    const int n = static_cast<int>(m_path.size());
    if (n == 0) {
        m_path.push_back(module);
    } else {
        if (m_current + 1 < n && m_path[m_current + 1] != module)
            m_path.erase(m_path.begin() + m_current + 1, m_path.end());
        if (m_current + 1 >= static_cast<int>(m_path.size()))
            m_path.push_back(module);
        ++m_current;
    }
    if (!redraw)
        return;
    if (m_current - m_first + 1 == m_visibleCells)
        ++m_first;
    RedrawStrip();
}

void NavigatorStrip::StepBack(bool redraw)
{
    m_current = std::max(0, m_current - 1);
    if (!redraw)
        return;
    if (m_current < m_first)
        --m_first;
    RedrawStrip();
}

bool NavigatorStrip::SetCurrent(int position, bool scroll)
{
    if (m_path.empty() || position < 0 || position >= static_cast<int>(m_path.size()))
        return false;
    const int moved = std::abs(m_current - position);
    m_current = position;
    if (!scroll)
        return moved != 0;
    while (m_visibleCells > 0 && m_current - m_first >= m_visibleCells - 1)
        ++m_first;
    while (m_current < m_first)
        --m_first;
    RedrawStrip();
    return moved != 0;
}

void NavigatorStrip::Truncate(int position)
{
    const int n = static_cast<int>(m_path.size());
    if (position <= 0 || position >= n)
        return;
    m_path.erase(m_path.begin() + position, m_path.end());
    const int last = static_cast<int>(m_path.size()) - 1;
    m_current = std::min(m_current, last);
    m_first = std::min(m_first, last);
    RedrawStrip();
}

} // namespace korvane
