/*
 * Gives drawing code a Graphics on a window's back buffer and shows the result when the object
 * ends. The shared destructor presents m_shown, which the paint variant narrows to the update
 * rectangle.
 */
#include "platform/window/PaintDC.h"

#include "platform/window/CWnd.h"
#include "platform/window/WindowThreadCheck.h"

#include <cairo.h>

namespace korvane {

CClientDC::CClientDC(CWnd& window) : m_window(window), m_shown(window.GetClientRect())
{
    CheckWindowThread(window, "drawing on a window");
    cairo_surface_t* buffer = window.GetBackBuffer();
    m_graphics = std::make_unique<graphics::Graphics>(buffer, cairo_image_surface_get_width(buffer),
                                                      cairo_image_surface_get_height(buffer));
}

CClientDC::CClientDC(CWnd& window, const RECT& shown) : CClientDC(window)
{
    m_shown = shown;
}

CClientDC::~CClientDC()
{
    // The Graphics ends first, so its drawing is in the buffer before that is shown.
    m_graphics.reset();
    m_window.Present(&m_shown);
}

CPaintDC::CPaintDC(CWnd& window) : CClientDC(window), m_rcPaint(window.GetUpdateRect())
{
    // The update rectangle was copied by the initialiser, before validation clears it.
    window.ValidateRect(nullptr);
    m_shown = m_rcPaint;
    m_graphics->SetClip(graphics::RectF{static_cast<float>(m_rcPaint.left), static_cast<float>(m_rcPaint.top),
                                        static_cast<float>(m_rcPaint.Width()), static_cast<float>(m_rcPaint.Height())});
}

} // namespace korvane
