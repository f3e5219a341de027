#pragma once
// DragImage: the picture shown over a window while modules are dragged, made of a bitmap with black as its
// transparent colour. One drag runs at a time; the picture is drawn over the window's pixels.
#include "platform/window/ImageList.h"

namespace korvane {

namespace graphics {
class Bitmap;
}

class DragImage {
public:
    explicit DragImage(const graphics::Bitmap* bitmap);
    ~DragImage();
    DragImage(const DragImage&) = delete;
    DragImage& operator=(const DragImage&) = delete;

    // Ends a running drag and makes the picture of the bitmap (not owned; null leaves no picture).
    void SetBitmap(const graphics::Bitmap* bitmap);
    // Shows the picture over the window with the hotspot (pixels of the picture) at the point (the window's
    // pixels).
    void BeginDrag(CWnd* window, POINT hotspot, POINT point);
    void DragMove(POINT point);
    // Takes the picture off the window for a while, and shows it there again at the point; the drag goes on.
    void Hide();
    void Show(POINT point);
    // Takes the picture away; answers the window it was shown over.
    CWnd* EndDrag();

    bool IsDragging() const { return m_dragging != 0; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    POINT GetHotspot() const { return {m_hotspotX, m_hotspotY}; }

private:
    CImageList m_imageList;
    const graphics::Bitmap* m_bitmap = nullptr;
    CWnd* m_window = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_hotspotX = 0;
    int m_hotspotY = 0;
    int m_dragging = 0;
};

} // namespace korvane
