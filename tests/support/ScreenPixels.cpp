/*
 * Copies a rectangle of the display's root window through a connection opened just for the call
 * and flattens it to one value per pixel.
 */
#include "support/ScreenPixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace korvane::test {

std::vector<unsigned long> ScreenPixels(const std::string& display, int x, int y, int width, int height)
{
    std::vector<unsigned long> pixels;
    Display* connection = XOpenDisplay(display.c_str());
    if (!connection)
        return pixels;
    if (XImage* image = XGetImage(connection, DefaultRootWindow(connection), x, y, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap)) {
        // Rows are the outer loop, so the pixel at (column, row) lands at index row * width +
        // column.
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                pixels.push_back(XGetPixel(image, column, row));
        XDestroyImage(image);
    }
    XCloseDisplay(connection);
    return pixels;
}

} // namespace korvane::test
