/*
 * Keeps one X connection and one mapped window, created together in the constructor. A display
 * that did not open leaves the connection null, so IsOpen has to be asked before the queries,
 * which use the connection unchecked. Each query goes to the server afresh, with nothing cached
 * between calls.
 */
#include "support/X11HostWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace korvane::test {

namespace {

Display* Connection(void* display)
{
    return static_cast<Display*>(display);
}

} // namespace

X11HostWindow::X11HostWindow(const std::string& display) : m_display(XOpenDisplay(display.c_str()))
{
    if (!m_display)
        return;
    Display* d = Connection(m_display);
    m_window = XCreateSimpleWindow(d, DefaultRootWindow(d), 200, 200, 300, 200, 0, 0, 0);
    XSelectInput(d, m_window, StructureNotifyMask);
    XMapWindow(d, m_window);
    XSync(d, False);
}

X11HostWindow::~X11HostWindow()
{
    if (m_display)
        XCloseDisplay(Connection(m_display));
}

unsigned long X11HostWindow::PixelAt(int x, int y)
{
    XImage* image = XGetImage(Connection(m_display), m_window, x, y, 1, 1, AllPlanes, ZPixmap);
    // The mask keeps the low 24 bits, so 0xFF102030 reads as 0x102030; without an image the answer
    // is 0xDEAD.
    const unsigned long pixel = image ? XGetPixel(image, 0, 0) & 0xFFFFFF : 0xDEAD;
    if (image)
        XDestroyImage(image);
    return pixel;
}

std::vector<std::uintptr_t> X11HostWindow::Children()
{
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    std::vector<std::uintptr_t> list;
    XSync(Connection(m_display), False);
    if (XQueryTree(Connection(m_display), m_window, &root, &parent, &children, &count)) {
        list.assign(children, children + count);
        if (children)
            XFree(children);
    }
    return list;
}

std::vector<int> X11HostWindow::Geometry(std::uintptr_t window)
{
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(Connection(m_display), window, &root, &x, &y, &width, &height, &border, &depth))
        return {};
    return {x, y, static_cast<int>(width), static_cast<int>(height)};
}

void X11HostWindow::Destroy()
{
    XDestroyWindow(Connection(m_display), m_window);
    // The round trip makes the server carry out the destruction, child windows included, before
    // the caller goes on. The connection stays open and m_window keeps the old id.
    XSync(Connection(m_display), False);
}

} // namespace korvane::test
