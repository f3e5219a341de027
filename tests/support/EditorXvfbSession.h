#pragma once
// "korvane edit" as a user runs it, on a throwaway X server (Xvfb) driven by xdotool: the tool starts on a file
// with settings of its own, its window is found by its title, keys are typed and the pointer moves and presses on
// the screen, and its standard output is watched. The tool still running at the end is terminated.
#include "platform/window/WindowTypes.h"
#include "support/TempFolder.h"
#include "support/XvfbServer.h"

#include <string>
#include <sys/types.h>

namespace korvane::test {

class EditorXvfbSession {
public:
    // The path of the korvane tool.
    explicit EditorXvfbSession(std::string tool) : m_tool(std::move(tool)) {}
    ~EditorXvfbSession();
    EditorXvfbSession(const EditorXvfbSession&) = delete;
    EditorXvfbSession& operator=(const EditorXvfbSession&) = delete;

    TempFolder& Folder() { return m_folder; }
    XvfbServer& Server() { return m_server; }

    // Starts "korvane edit" on the file in the frame geometry ("WxH+X+Y"), with a settings folder of its own.
    // Fontconfig keeps its caches until the process ends; in the sanitizer build the tool's leak check must not
    // count them. False (with a test failure) when the server or the tool did not start.
    bool Start(const std::string& path, const std::string& geometry = "900x600+20+20");
    // The id of the window whose title matches, once it is on the screen (mapped, so that it can take the focus);
    // empty when it never came (or the tool ended).
    std::string FindWindow(const std::string& title);
    // The keys (xdotool's names, "ctrl+s"), typed into the window after it took the focus.
    void Keys(const std::string& window, const std::string& keys);
    // A left-button drag on the screen: the press at one point, a move halfway and to the other point, the
    // release there.
    void Drag(POINT from, POINT to);
    // Waits until the tool's standard output holds the text.
    bool OutputShows(const std::string& text);
    bool HasEnded();
    // The tool's exit status once it ended; -1 when it did not end in time.
    int ExitStatus();
    std::string Errors();

private:
    std::string m_tool;
    TempFolder m_folder;
    XvfbServer m_server;
    pid_t m_pid = -1;
    int m_status = -1;
};

} // namespace korvane::test
