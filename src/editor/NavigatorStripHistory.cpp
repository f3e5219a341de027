// The navigation strip's history: entering, stepping back, jumping and truncating, and the one-cell scroll.
#include "editor/NavigatorStrip.h"

#include "platform/graphics/Graphics.h"
#include "platform/window/PaintDC.h"

#include <algorithm>
#include <cstdlib>

namespace korvane {

namespace {

// Has to match the background used by DrawCells, or the uncovered area would change shade when an
// animation starts.
constexpr graphics::ARGB kBackground = 0xFFCCCCCC;

} // namespace

void NavigatorStrip::Visit(CInstModule* module, bool redraw)
{
    const int n = static_cast<int>(m_path.size());
    if (n == 0) {
        m_path.push_back(module);
    } else {
        // With the path A, B, C and A current, entering B keeps C as forward history, while
        // entering D drops B and C.
        if (m_current + 1 < n && m_path[m_current + 1] != module)
            m_path.erase(m_path.begin() + m_current + 1, m_path.end());
        // The size is read again because the erase above may have shortened the path.
        if (m_current + 1 >= static_cast<int>(m_path.size()))
            m_path.push_back(module);
        ++m_current;
    }
    if (!redraw)
        return;
    // One step moves the position by one, so a single scroll is enough: with 5 cells and the first
    // at 0, position 4 triggers it.
    if (m_current - m_first + 1 == m_visibleCells)
        ScrollOneCell(true);
    RedrawStrip();
}

void NavigatorStrip::StepBack(bool redraw)
{
    m_current = std::max(0, m_current - 1);
    if (!redraw)
        return;
    if (m_current < m_first)
        ScrollOneCell(false);
    RedrawStrip();
}

bool NavigatorStrip::SetCurrent(int position, bool scroll)
{
    if (m_path.empty() || position < 0 || position >= static_cast<int>(m_path.size()))
        return false;
    // Measured before the position is overwritten, as it decides both the animation and the
    // result.
    const int moved = std::abs(m_current - position);
    m_current = position;
    if (!scroll)
        return moved != 0;
    if (moved == 1) {
        while (m_current - m_first >= m_visibleCells - 1)
            ScrollOneCell(true);
        while (m_current < m_first)
            ScrollOneCell(false);
    } else {
        // A longer jump moves the first cell without animation: with 5 cells, going from 0 to 7
        // ends with the first cell at 4.
        while (m_current - m_first >= m_visibleCells - 1)
            ++m_first;
        while (m_current < m_first)
            --m_first;
    }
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
    // Both indices may point past the shortened path, so both are held to its last entry.
    m_current = std::min(m_current, last);
    m_first = std::min(m_first, last);
    RedrawStrip();
}

void NavigatorStrip::ScrollOneCell(bool left)
{
    const int n = static_cast<int>(m_path.size());
    const RECT client = GetClientRect();
    // One column more than the strip shows, for the cell that slides in.
    graphics::Bitmap picture((m_visibleCells + 1) * m_cellWidth, client.Height(),
                             graphics::PixelFormat::Format32bppPARGB);
    if (picture.IsValid()) {
        graphics::Graphics graphics(picture);
        graphics.Clear(kBackground);
        const int last = std::min(m_visibleCells, n - m_first);
        for (int g = 0; g <= last; ++g) {
            // For a scroll to the right the picture starts one entry earlier, so the view before
            // the scroll begins at its second column.
            const int p = left ? m_first + g : m_first + g - 1;
            if (p >= n)
                break;
            if (p < 0)
                continue;
            const int x = g * m_cellWidth;
            DrawCell(graphics, m_path[static_cast<std::size_t>(p)], x, GetChildRect(p), p == m_current);
            if (p == n - 1)
                DrawSeparator(graphics, x);
        }
    }
    UpdateFrame(0, true);
    if (m_cellWidth > 0 && IsCreated() && picture.IsValid()) {
        // Larger cells move in larger steps: 120 x 100 gives 2 pixels and 60 steps, 240 x 200
        // gives 8 pixels and 30 steps.
        const int step = std::max(1, m_cellWidth * m_cellHeight / 6000);
        if (left) {
            for (int x = 0; -x < m_cellWidth; x -= step) {
                {
                    CClientDC dc(*this);
                    dc.GetGraphics().DrawImage(&picture, static_cast<float>(x), 0.0f);
                }
                UpdateFrame(x, false);
            }
        } else {
            for (int h = m_cellWidth; h > 0; h -= step) {
                {
                    CClientDC dc(*this);
                    dc.GetGraphics().DrawImage(&picture, static_cast<float>(-h), 0.0f);
                }
                UpdateFrame(m_cellWidth - h, false);
            }
        }
    }
    // Moves even when nothing could be animated; the loops in SetCurrent depend on it to end.
    m_first += left ? 1 : -1;
}

} // namespace korvane
