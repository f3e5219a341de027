#pragma once
// HtmlViewProcess: the HTML window as the helper program htmlview, a WebKitGTK process of our own on the X display.
// No toolkit or second event loop runs in our process, and a crash of the web engine cannot take it down.
//
// The helper reads commands on its standard input and writes events, one a line, on its standard output; both are
// one end of a socket pair, so a helper that died never raises SIGPIPE here:
//   page N\n<N bytes>   replace the page          show\n   show the window          quit\n   end
// Events: ready, loaded, title TEXT, ok, cancel, closed.
#include "platform/window/HtmlWindow.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>

namespace korvane {

class HtmlViewProcess : public HtmlWindow {
public:
    // Starts the program on the display and waits (up to a few seconds) for it to report ready; null when it does
    // not start or does not get ready.
    static std::unique_ptr<HtmlViewProcess> Start(const std::string& program, const std::string& display);
    // The helper's path: $KORVANE_HTMLVIEW when set, else "htmlview" beside our own file or in its tools folder.
    static std::string FindProgram();

    ~HtmlViewProcess() override;

    void Show() override;
    bool SetText(const std::string& html) override;
    std::vector<std::string> TakeEvents() override;
    // Waits up to the time for an event that starts with the text; answers it, or empty when none came. Earlier
    // events stay queued.
    std::string WaitForEvent(const std::string& prefix, int milliseconds);

private:
    HtmlViewProcess(pid_t pid, int socket);
    bool Write(const std::string& bytes);
    void ReadEvents();

    pid_t m_pid;
    int m_socket;
    std::thread m_reader;
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<std::string> m_events;
    bool m_ended = false;
};

} // namespace korvane
