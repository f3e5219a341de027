#pragma once
// Windows are drawn on the window thread only (see WindowSystem.h): Cairo and Pango keep no locks of their own, and a
// draw from another thread corrupts what the window thread draws meanwhile. Another thread that wants a window drawn
// asks the window thread to do it.
// The check of that rule is off unless the environment sets KORVANE_CHECK_WINDOW_THREAD=1 (the test harness does, for
// its programs and the tools they start) or a test turns it on; while it is on, a draw on a window from another thread
// aborts the process with a message that names it.
namespace korvane {

class CWnd;

void SetWindowThreadCheck(bool on);
// Every draw on the window calls it; what names the draw in the message.
void CheckWindowThread(const CWnd& window, const char* what);

} // namespace korvane
