#include "support/XvfbServer.h"

#include "support/ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string_view>
#include <unistd.h>

extern char** environ;

namespace korvane::test {

namespace {

// A tool that has not ended by then waits for something that will not come (a window that never takes the focus).
constexpr std::chrono::seconds kRunLimit(120);

// Spawns the program (searched on PATH) with the arguments; the child's standard output goes to outFd and its
// standard error to errFd when given.
pid_t Spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment, int outFd,
            int errFd = -1)
{
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The process's environment without DISPLAY and without the names the extra entries give.
    const auto replaced = [&extraEnvironment](const char* entry) {
        const std::string_view name(entry, std::strcspn(entry, "="));
        return name == "DISPLAY" || std::any_of(extraEnvironment.begin(), extraEnvironment.end(), [name](auto& e) {
                   return e.size() > name.size() && e.compare(0, name.size(), name) == 0 && e[name.size()] == '=';
               });
    };
    std::vector<std::string> environment(extraEnvironment);
    for (char** e = environ; *e; ++e)
        if (!replaced(*e))
            environment.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    if (errFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

} // namespace

XvfbServer::XvfbServer()
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    // Without -noreset the server starts over each time its last client leaves, and a test connecting just then
    // finds no display.
    m_pid = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   "-noreset"},
                  {}, -1);
    close(fds[1]);
    if (m_pid <= 0) {
        close(fds[0]);
        return;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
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
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::vector<std::string> extra(environment);
    extra.push_back("DISPLAY=" + m_display);
    const pid_t pid = out >= 0 && err >= 0 ? Spawn(arguments, extra, out, err) : -1;
    if (out >= 0)
        close(out);
    if (err >= 0)
        close(err);
    return pid;
}

int XvfbServer::Run(const std::vector<std::string>& arguments, std::string* output) const
{
    int fds[2] = {-1, -1};
    if (output && pipe(fds) != 0)
        return -1;
    const pid_t pid = Spawn(arguments, {"DISPLAY=" + m_display}, output ? fds[1] : -1);
    const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
    const auto left = [&deadline] {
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
