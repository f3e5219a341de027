/*
 * Starts programs for tests, waits for them with a time limit and ends them. The free functions
 * work on a bare process id; ChildProcess builds on them and holds one id until that program is
 * reaped. Waiting is done by polling, so a test is not blocked past its limit by a program that
 * hangs.
 */
#include "support/ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace korvane::test {

pid_t SpawnProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment, int outFd,
                   int errFd)
{
    // These pointers borrow the strings of the arguments, which must stay alive until the spawn
    // call returns; the same holds for envp and entries.
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The process's environment without the names the entries give.
    const auto replaced = [&environment](const char* entry) {
        const std::string_view name(entry, std::strcspn(entry, "="));
        return std::any_of(environment.begin(), environment.end(), [name](const std::string& e) {
            // The character after the name must be the end or '=': for the inherited PATH=/bin,
            // the entries PATH and PATH=/x match, but PATHS=1 does not.
            return e.compare(0, name.size(), name) == 0 && (e.size() == name.size() || e[name.size()] == '=');
        });
    };
    std::vector<std::string> entries;
    // A name without '=' is not passed on; it only keeps the inherited variable out in the loop
    // below.
    for (const std::string& e : environment)
        if (e.find('=') != std::string::npos)
            entries.push_back(e);
    for (char** e = environ; *e; ++e)
        if (!replaced(*e))
            entries.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : entries)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate made in the child stays open across exec, even when the original descriptor is
    // marked close-on-exec.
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

pid_t StartProgram(const std::vector<std::string>& arguments, const std::string& outPath, const std::string& errPath,
                   const std::vector<std::string>& environment)
{
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t pid = out >= 0 && err >= 0 ? SpawnProgram(arguments, environment, out, err) : -1;
    // The child has its own duplicates by now, so the parent's descriptors are closed whether or
    // not the start succeeded.
    if (out >= 0)
        close(out);
    if (err >= 0)
        close(err);
    return pid;
}

std::optional<int> AwaitProcess(pid_t pid, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        // With WNOHANG the call returns 0 at once while the program still runs. The deadline is
        // tested after it, so a limit of 0 still polls once.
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

// The id must be positive, because kill takes 0 and negative ids as groups of processes; Stop
// checks this before it calls.
void EndProcess(pid_t pid, std::chrono::seconds grace)
{
    kill(pid, SIGTERM);
    if (AwaitProcess(pid, grace))
        return;
    std::fprintf(stderr, "process %d still ran %lld s after SIGTERM: killed\n", static_cast<int>(pid),
                 static_cast<long long>(grace.count()));
    kill(pid, SIGKILL);
    // SIGKILL cannot be caught or ignored, so this wait is there to reap the process and normally
    // ends long before its limit.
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
    // Clears the status of an earlier program, so that it cannot be taken for the new one's.
    m_status = -1;
}

bool ChildProcess::HasEnded()
{
    return Await(std::chrono::milliseconds(0));
}

int ChildProcess::ExitStatus(std::chrono::seconds limit)
{
    Await(limit);
    // An id still held means the time ran out. After Stop ended a running program the answer is
    // also -1, since Stop keeps no status.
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
    // Once reaped, the id may be given to another process, so it is dropped and later calls
    // neither wait for it nor signal it.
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
