/*
 * Wraps an image list holding one masked picture and runs the drag that shows it. SetBitmap builds
 * the picture, BeginDrag ties it to a window, and the moving, hiding and showing calls that follow
 * work on that window. The window pointer outlives the drag, so EndDrag can still return it.
 */
#include "editor/DragImage.h"

#include "platform/graphics/Bitmap.h"

namespace korvane {

DragImage::DragImage(const graphics::Bitmap* bitmap)
{
    SetBitmap(bitmap);
}

DragImage::~DragImage()
{
    // A drag still running takes its picture off the window.
    if (m_dragging)
        EndDrag();
    m_imageList.DeleteImageList();
}

void DragImage::SetBitmap(const graphics::Bitmap* bitmap)
{
    if (m_window) {
        CImageList::DragLeave(m_window);
        CImageList::EndDrag();
    }
    m_dragging = 0;
    // The old list goes first, because the same member is created anew below.
    m_imageList.DeleteImageList();
    m_bitmap = bitmap;
    m_width = bitmap ? bitmap->GetWidth() : 0;
    m_height = bitmap ? bitmap->GetHeight() : 0;
    if (!bitmap)
        return;
    // Transparent pixels lie on black, and black is the mask colour.
    m_imageList.Create(m_width, m_height, ILC_COLORDDB | ILC_MASK, 0, 1);
    m_imageList.AddMasked(*bitmap, 0);
}

void DragImage::BeginDrag(CWnd* window, POINT hotspot, POINT point)
{
    m_window = window;
    // Image 0 is the one SetBitmap added; the drag has to be set up before DragEnter can show it.
    m_imageList.BeginDrag(0, hotspot);
    CImageList::DragEnter(window, point);
    m_hotspotX = hotspot.x;
    m_hotspotY = hotspot.y;
    m_dragging = 1;
}

void DragImage::DragMove(POINT point)
{
    if (m_window)
        CImageList::DragMove(point);
}

void DragImage::Hide()
{
    if (m_window && m_dragging)
        CImageList::DragLeave(m_window);
}

void DragImage::Show(POINT point)
{
    if (m_window && m_dragging)
        CImageList::DragEnter(m_window, point);
}

CWnd* DragImage::EndDrag()
{
    if (m_window) {
        CImageList::DragLeave(m_window);
        CImageList::EndDrag();
    }
    m_dragging = 0;
    return m_window;
}

} // namespace korvane
