/*
 * Remembers the arguments of the latest panel draw and paints one marker rectangle, scaled by the
 * zoom, that tests can look for.
 */
#include "support/TestPanelGui.h"

namespace korvane::test {

void TestPanelGui::DrawPanel(graphics::Graphics* graphics, float x, float y, float zoom, const graphics::RectF* clip,
                             bool cached)
{
    m_cached = cached;
    m_drawnAt[0] = x;
    m_drawnAt[1] = y;
    m_drawnAt[2] = zoom;
    m_hadClip = clip != nullptr;
    // Without a clip the previous m_clip remains, so check m_hadClip first.
    if (clip)
        m_clip = *clip;
    const graphics::Pen marker(0xFF123456, 1.0f);
    graphics->DrawRectangle(&marker, x * zoom, y * zoom, m_rect[2] * zoom, m_rect[3] * zoom);
}

} // namespace korvane::test
