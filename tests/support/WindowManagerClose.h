#pragma once
// A window manager's close of a window on an X server, as a test gives it: the WM_DELETE_WINDOW message of the
// window's protocols, sent from a connection of the test's own.
#include <string>

namespace korvane::test {

// False when the display does not open.
bool SendDeleteWindow(const std::string& display, unsigned long window);

} // namespace korvane::test
