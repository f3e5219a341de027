/*
 * Tracks one shown box together with the mouse capture and the repaints it needs. InvalidateBox
 * reads the stored box, so the old area must be invalidated before the box is replaced or cleared.
 */
#include "editor/HighlightBox.h"

#include "platform/window/CWnd.h"
#include "platform/window/WindowSystem.h"

namespace korvane {

void HighlightBox::Update(bool show, const graphics::RectF& box, bool invalidate)
{
    if (!show) {
        if (m_shown)
            Release(invalidate);
        return;
    }
    // A different box falls through to the next block, which shows the new one without releasing
    // the capture in between.
    if (m_shown && !(m_box == box)) {
        m_shown = 0;
        if (invalidate)
            InvalidateBox();
    }
    if (!m_shown) {
        if (m_window)
            m_window->SetCapture();
        m_box = box;
        m_shown = 1;
        if (invalidate)
            InvalidateBox();
    }
}

void HighlightBox::Release(bool invalidate)
{
    if (WindowSystem* system = WindowSystem::Current())
        system->ReleaseCapture();
    m_shown = 0;
    if (invalidate)
        InvalidateBox();
    m_box = {};
}

void HighlightBox::InvalidateBox() const
{
    if (!m_window)
        return;
    // Adding a half and cutting off the fraction rounds: 10.4 gives 10 and 10.5 gives 11.
    const auto side = [](float v) { return static_cast<int>(v + 0.5f); };
    const RECT rect{side(m_box.X), side(m_box.Y), side(m_box.X + m_box.Width), side(m_box.Y + m_box.Height)};
    m_window->InvalidateRect(&rect, true);
}

} // namespace korvane
