#pragma once
// A program a test started (StartProgram, XvfbServer::Start, fork), watched and stopped by its process id: the test
// learns when it ended and with which status, and the program never outlives the test.
#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace korvane::test {

// Starts the program (searched on PATH) with the arguments, without waiting for it; its standard output and error go
// to the descriptors when given (the test's own otherwise). Its environment is the test's, where each entry given
// ("NAME=VALUE") takes the place of the variable of that name and a name alone ("NAME") leaves the variable out.
// Answers its process id, or -1 when it did not start.
pid_t SpawnProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                   int outFd = -1, int errFd = -1);
// The same, with standard output and error into the files.
pid_t StartProgram(const std::vector<std::string>& arguments, const std::string& outPath, const std::string& errPath,
                   const std::vector<std::string>& environment = {});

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
