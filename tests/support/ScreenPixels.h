#pragma once
// The pixels of a rectangle of an X server's screen, read through a connection of the test's own: what a program the
// test started shows there.
#include <string>
#include <vector>

namespace korvane::test {

// Row by row; empty when the display does not open or the rectangle lies off the screen.
std::vector<unsigned long> ScreenPixels(const std::string& display, int x, int y, int width, int height);

} // namespace korvane::test
