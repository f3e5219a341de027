/*
 * Starts a server in the constructor, learns its display number through a pipe, and passes that
 * display to the programs it launches. Start returns at once and leaves the process to the caller;
 * Run waits, with one deadline covering both the reading of output and the exit. IsRunning should
 * be checked first, since a failed start leaves the display name empty.
 */
#include "support/XvfbServer.h"

#include "support/ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <poll.h>
#include <unistd.h>

namespace korvane::test {

namespace {

// A tool that has not ended by then waits for something that will not come (a window that never takes the focus).
constexpr std::chrono::seconds kRunLimit(120);

} // namespace

XvfbServer::XvfbServer()
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    // Without -noreset the server starts over each time its last client leaves, and a test connecting just then
    // finds no display.
    m_pid = SpawnProgram({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten",
                          "tcp", "-noreset"},
                         {"DISPLAY"});
    // With this end still open here, the read below would not see the end of the pipe if the
    // server died before writing its number.
    close(fds[1]);
    if (m_pid <= 0) {
        close(fds[0]);
        return;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    // The 20 seconds apply to each byte, not to the whole number. "99" and a newline give ":99"; a
    // timeout or the pipe's end stops the loop too.
    while (poll(&p, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (!number.empty())
        m_display = ":" + number;
}

XvfbServer::~XvfbServer()
{
    if (m_pid > 0)
        EndProcess(m_pid);
}

pid_t XvfbServer::Start(const std::vector<std::string>& arguments, const std::string& outPath,
                        const std::string& errPath, const std::vector<std::string>& environment) const
{
    std::vector<std::string> extra(environment);
    extra.push_back("DISPLAY=" + m_display);
    return StartProgram(arguments, outPath, errPath, extra);
}

int XvfbServer::Run(const std::vector<std::string>& arguments, std::string* output) const
{
    int fds[2] = {-1, -1};
    if (output && pipe(fds) != 0)
        return -1;
    const pid_t pid = SpawnProgram(arguments, {"DISPLAY=" + m_display}, output ? fds[1] : -1);
    const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
    const auto left = [&deadline] {
        // Held at zero because poll takes a negative timeout as waiting without limit.
        return std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                          deadline - std::chrono::steady_clock::now()));
    };
    if (output) {
        close(fds[1]);
        char buffer[256];
        pollfd p{fds[0], POLLIN, 0};
        for (;;) {
            const int ready = poll(&p, 1, static_cast<int>(left().count()));
            if (ready < 0 && errno == EINTR)
                continue;
            // A timeout leaves the loop as the end of output does; the wait for the process below
            // then has no time left and decides the result.
            if (ready <= 0)
                break;
            const ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            output->append(buffer, static_cast<std::size_t>(n));
        }
        close(fds[0]);
    }
    // Checked only here so that a failed start has its pipe closed as well.
    if (pid <= 0)
        return -1;
    const std::optional<int> status = AwaitProcess(pid, left());
    if (!status) {
        std::string command;
        for (const std::string& a : arguments)
            command += (command.empty() ? "" : " ") + a;
        std::fprintf(stderr, "%s did not end within %lld s\n", command.c_str(),
                     static_cast<long long>(kRunLimit.count()));
        EndProcess(pid, std::chrono::seconds(5));
        return -1;
    }
    return ExitCode(*status);
}

} // namespace korvane::test
