#pragma once
// A throwaway X server for tests: Xvfb on a free display (it picks the number and writes it to a pipe), stopped by
// its process id. A missing Xvfb fails the test that starts it.
#include <string>
#include <sys/types.h>
#include <vector>

namespace korvane::test {

class XvfbServer {
public:
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool IsRunning() const { return m_pid > 0 && !m_display.empty(); }
    // ":N".
    const std::string& Display() const { return m_display; }

    // Runs a program of the X tools (xdotool, ...) against this server and waits for it; answers its exit status
    // and, when asked, its standard output. A program that has not ended within two minutes is stopped, says so on
    // the standard error, and answers -1.
    int Run(const std::vector<std::string>& arguments, std::string* output = nullptr) const;

    // Starts a program against this server without waiting for it: its standard output and error go to the files,
    // the environment entries ("NAME=VALUE") are added. Answers its process id, or -1 when it did not start.
    pid_t Start(const std::vector<std::string>& arguments, const std::string& outPath, const std::string& errPath,
                const std::vector<std::string>& environment = {}) const;

private:
    pid_t m_pid = -1;
    std::string m_display;
};

} // namespace korvane::test
