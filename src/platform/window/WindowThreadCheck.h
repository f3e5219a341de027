#pragma once
// Windows are drawn, made, destroyed and pumped on the window thread only (see WindowSystem.h): Cairo, Pango and the
// one X connection keep no locks of their own, and a draw or a window made from another thread corrupts what the
// window thread does meanwhile. The editor's undo list is the window thread's too: the user's Ctrl+Z walks it there.
// Another thread that wants any of it done asks the window thread to do it.
// The check of that rule is off unless the environment sets KORVANE_CHECK_WINDOW_THREAD=1 (the test harness does, for
// its programs and the tools they start) or a test turns it on; while it is on, any of it done from another thread
// aborts the process with a message that names it ("making a window off the window thread").
namespace korvane {

class CWnd;
class WindowSystem;

void SetWindowThreadCheck(bool on);
// Every draw on the window calls it; what names the draw in the message.
void CheckWindowThread(const CWnd& window, const char* what);
// Making, destroying and pumping the system's windows call it.
void CheckWindowThread(const WindowSystem& system, const char* what);
// A change of what belongs to the running window system's thread (the editor's undo list) calls it; nothing without
// a window system.
void CheckWindowThread(const char* what);

} // namespace korvane
