#include "support/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <thread>

namespace korvane::test {

std::optional<int> AwaitProcess(pid_t pid, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            return status;
        // Not a child of ours (any more): nothing to wait for.
        if (ended < 0 && errno != EINTR)
            return -1;
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

int ExitCode(int waitStatus)
{
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
}

void EndProcess(pid_t pid, std::chrono::seconds grace)
{
    kill(pid, SIGTERM);
    if (AwaitProcess(pid, grace))
        return;
    std::fprintf(stderr, "process %d still ran %lld s after SIGTERM: killed\n", static_cast<int>(pid),
                 static_cast<long long>(grace.count()));
    kill(pid, SIGKILL);
    AwaitProcess(pid, std::chrono::hours(1));
}

ChildProcess::~ChildProcess()
{
    Stop();
}

void ChildProcess::Watch(pid_t pid)
{
    Stop();
    m_pid = pid;
    m_status = -1;
}

bool ChildProcess::HasEnded()
{
    return Await(std::chrono::milliseconds(0));
}

int ChildProcess::ExitStatus(std::chrono::seconds limit)
{
    Await(limit);
    return m_pid > 0 ? -1 : m_status;
}

bool ChildProcess::Await(std::chrono::milliseconds limit)
{
    if (m_pid <= 0)
        return true;
    const std::optional<int> status = AwaitProcess(m_pid, limit);
    if (!status)
        return false;
    m_status = ExitCode(*status);
    m_pid = -1;
    return true;
}

void ChildProcess::Stop()
{
    if (m_pid <= 0)
        return;
    EndProcess(m_pid);
    m_pid = -1;
}

} // namespace korvane::test
