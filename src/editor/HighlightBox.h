#pragma once
// HighlightBox: the outline the schematic window shows around a connector or a drop target. While it is shown the
// window holds the mouse capture, so that the pointer leaving the window still reaches it; the renderer draws a
// shown box as a ring.
#include "platform/graphics/GraphicsTypes.h"

namespace korvane {

class CWnd;

class HighlightBox {
public:
    explicit HighlightBox(CWnd* window) : m_window(window) {}

    // Showing a new box (client pixels) captures the mouse for the window; showing another box while one is shown
    // takes the old one down first; hiding releases the capture. With invalidate the areas that change are
    // invalidated. Showing the same box again changes nothing.
    void Update(bool show, const graphics::RectF& box, bool invalidate);
    // Releases the capture and takes the box down.
    void Release(bool invalidate);

    bool IsShown() const { return m_shown != 0; }
    const graphics::RectF& GetBox() const { return m_box; }

private:
    // Invalidates the box's area, erasing the background (each side rounded to the nearest pixel).
    void InvalidateBox() const;

    CWnd* m_window;
    int m_shown = 0;
    graphics::RectF m_box;
};

} // namespace korvane
