#include "support/ChildProcess.h"

#include <csignal>
#include <sys/wait.h>
#include <thread>

namespace korvane::test {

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
    if (m_pid <= 0)
        return true;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) != m_pid)
        return false;
    m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    m_pid = -1;
    return true;
}

int ChildProcess::ExitStatus(std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!HasEnded() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return m_pid > 0 ? -1 : m_status;
}

void ChildProcess::Stop()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

} // namespace korvane::test
