#pragma once
// A program a test started (XvfbServer::Start, fork), watched and stopped by its process id: the test learns when it
// ended and with which status, and the program never outlives the test.
#include <chrono>
#include <optional>
#include <sys/types.h>

namespace korvane::test {

// Waits for the program of that id to end, for at most the time, and reaps it; answers its wait status, or nothing
// while it still runs.
std::optional<int> AwaitProcess(pid_t pid, std::chrono::milliseconds limit);
// Ends the program of that id: SIGTERM, then SIGKILL when it has not ended within the grace time; it is reaped
// either way, so that a program that ignores or never reaches SIGTERM cannot hold up the test.
void EndProcess(pid_t pid, std::chrono::seconds grace = std::chrono::seconds(30));
// The exit status a wait status holds; -1 for a program ended by a signal.
int ExitCode(int waitStatus);

class ChildProcess {
public:
    ChildProcess() = default;
    // Stops the program when it still runs.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Watches the program of that id (a program watched before is stopped first); an id of 0 or below watches none.
    void Watch(pid_t pid);
    bool IsWatching() const { return m_pid > 0; }
    // The program has ended (or none is watched); its exit status is kept.
    bool HasEnded();
    // The exit status once the program ended within the time; -1 when it did not end in time or ended by a signal.
    int ExitStatus(std::chrono::seconds limit);
    // Ends the program (EndProcess).
    void Stop();

private:
    // Waits for the program for at most the time; true once it has ended (or none is watched), its status kept.
    bool Await(std::chrono::milliseconds limit);

    pid_t m_pid = -1;
    int m_status = -1;
};

} // namespace korvane::test
