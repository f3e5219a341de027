/*
 * Turns same-sized pictures into masked ones and draws a chosen one over a window during a drag.
 * The drag is kept in one process-wide state that is shared between lists, so BeginDrag on one
 * list ends a drag started from another. BeginDrag clones the picture, DragEnter picks the window,
 * DragMove shifts it, and DragLeave or EndDrag takes it off. A move is a hide followed by a show,
 * since the kept pixels fit only the old position.
 */
#include "platform/window/ImageList.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/CairoGlue.h"
#include "platform/window/CWnd.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>
#include <cairo.h>

namespace korvane {

namespace {

// The one drag of the process.
struct DragState {
    // A clone owned by the drag, so DeleteImageList during a drag does not take it away.
    std::unique_ptr<graphics::Bitmap> image;
    POINT hotspot;
    // Not owned; the window may be destroyed during the drag, so drawing goes through LockAlive
    // first.
    CWnd* lock = nullptr;
    POINT origin;
    // The window's pixels under the picture while it is shown.
    cairo_surface_t* saved = nullptr;
    // Already cut to the client area, and meaningful only while saved is set.
    RECT savedRect;
};

DragState g_drag;

// The order of the tests matters: IsAlive must pass before the pointer is used to ask for the back
// buffer.
bool LockAlive()
{
    WindowSystem* system = WindowSystem::Current();
    return g_drag.lock && system && system->IsAlive(g_drag.lock) && g_drag.lock->GetBackBuffer();
}

// Puts the kept pixels back and shows them.
void HideDragImage()
{
    if (g_drag.saved && LockAlive()) {
        cairo_t* cr = cairo_create(g_drag.lock->GetBackBuffer());
        // SOURCE overwrites the pixels, alpha included; the default operator would blend them with
        // the picture still there.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, g_drag.saved, g_drag.savedRect.left, g_drag.savedRect.top);
        cairo_rectangle(cr, g_drag.savedRect.left, g_drag.savedRect.top, g_drag.savedRect.Width(),
                        g_drag.savedRect.Height());
        cairo_fill(cr);
        cairo_destroy(cr);
        g_drag.lock->Present(&g_drag.savedRect);
    }
    // Freed even when the window is gone and nothing could be restored.
    if (g_drag.saved)
        cairo_surface_destroy(g_drag.saved);
    g_drag.saved = nullptr;
}

// Keeps the pixels under the picture at its origin, draws it there and shows it.
void ShowDragImage()
{
    if (!g_drag.image || !LockAlive())
        return;
    const RECT rect = RECT{g_drag.origin.x, g_drag.origin.y, g_drag.origin.x + g_drag.image->GetWidth(),
                           g_drag.origin.y + g_drag.image->GetHeight()}
                          .Intersected(g_drag.lock->GetClientRect());
    // Entirely outside the client area: saved stays null, so the next hide has nothing to do.
    if (rect.IsEmpty())
        return;
    cairo_surface_t* buffer = g_drag.lock->GetBackBuffer();
    g_drag.saved = graphics::CreateImageSurface(rect.Width(), rect.Height());
    g_drag.savedRect = rect;
    cairo_t* keep = cairo_create(g_drag.saved);
    cairo_set_operator(keep, CAIRO_OPERATOR_SOURCE);
    // The negative offset brings the rectangle's corner to (0, 0) of the small surface. This copy
    // must be taken before the picture is drawn into the buffer.
    cairo_set_source_surface(keep, buffer, -rect.left, -rect.top);
    cairo_paint(keep);
    cairo_destroy(keep);
    cairo_t* cr = cairo_create(buffer);
    cairo_set_source_surface(cr, g_drag.image->GetSurface(), g_drag.origin.x, g_drag.origin.y);
    cairo_paint(cr);
    cairo_destroy(cr);
    g_drag.lock->Present(&rect);
}

} // namespace

CImageList::CImageList() = default;

CImageList::~CImageList() = default;

bool CImageList::Create(int width, int height, std::uint32_t /*flags*/, int initial, int /*grow*/)
{
    if (m_created || width <= 0 || height <= 0)
        return false;
    m_width = width;
    m_height = height;
    // A negative count would turn into a huge size, hence the max.
    m_images.reserve(static_cast<std::size_t>(std::max(initial, 0)));
    m_created = true;
    return true;
}

bool CImageList::DeleteImageList()
{
    if (!m_created)
        return false;
    m_images.clear();
    m_created = false;
    return true;
}

int CImageList::AddMasked(const graphics::Bitmap& bitmap, graphics::ARGB maskColour)
{
    if (!m_created)
        return -1;
    auto image = std::make_unique<graphics::Bitmap>(m_width, m_height);
    // The alpha byte is dropped because the comparison below uses colour alone.
    const graphics::ARGB mask = maskColour & 0x00FFFFFF;
    for (int y = 0; y < std::min(m_height, bitmap.GetHeight()); ++y) {
        for (int x = 0; x < std::min(m_width, bitmap.GetWidth()); ++x) {
            graphics::ARGB pixel = 0;
            bitmap.GetPixel(x, y, &pixel);
            // Laid on black, as a device picture keeps it.
            const std::uint32_t alpha = pixel >> 24;
            // Adding 127 rounds to nearest: channel 200 at alpha 128 gives (25600 + 127) / 255 =
            // 100.
            const auto channel = [&](int shift) { return ((pixel >> shift & 0xFF) * alpha + 127) / 255 << shift; };
            const graphics::ARGB opaque = channel(16) | channel(8) | channel(0);
            image->SetPixel(x, y, opaque == mask ? 0 : 0xFF000000 | opaque);
        }
    }
    m_images.push_back(std::move(image));
    return GetImageCount() - 1;
}

const graphics::Bitmap* CImageList::GetImage(int index) const
{
    return index >= 0 && index < GetImageCount() ? m_images[static_cast<std::size_t>(index)].get() : nullptr;
}

bool CImageList::BeginDrag(int image, POINT hotspot)
{
    const graphics::Bitmap* picture = GetImage(image);
    if (!picture)
        return false;
    // Runs after the index check, so a bad index leaves a running drag as it was.
    EndDrag();
    g_drag.image = picture->Clone(0, 0, picture->GetWidth(), picture->GetHeight(), picture->GetPixelFormat());
    g_drag.hotspot = hotspot;
    return g_drag.image != nullptr;
}

bool CImageList::DragEnter(CWnd* lock, POINT point)
{
    if (!g_drag.image || !lock)
        return false;
    // Must come before the lock changes, because the kept pixels belong to the previous window.
    HideDragImage();
    g_drag.lock = lock;
    // Point (100, 80) with hotspot (10, 5) puts the corner at (90, 75).
    g_drag.origin = {point.x - g_drag.hotspot.x, point.y - g_drag.hotspot.y};
    ShowDragImage();
    return true;
}

bool CImageList::DragMove(POINT point)
{
    if (!g_drag.image || !g_drag.lock)
        return false;
    HideDragImage();
    g_drag.origin = {point.x - g_drag.hotspot.x, point.y - g_drag.hotspot.y};
    ShowDragImage();
    return true;
}

bool CImageList::DragLeave(CWnd* lock)
{
    if (!g_drag.lock || lock != g_drag.lock)
        return false;
    HideDragImage();
    // The image stays, so the drag can enter another window without a new BeginDrag.
    g_drag.lock = nullptr;
    return true;
}

void CImageList::EndDrag()
{
    HideDragImage();
    g_drag.lock = nullptr;
    g_drag.image.reset();
}

CWnd* CImageList::GetDragWindow()
{
    return g_drag.saved ? g_drag.lock : nullptr;
}

POINT CImageList::GetDragImageOrigin()
{
    return g_drag.origin;
}

} // namespace korvane
