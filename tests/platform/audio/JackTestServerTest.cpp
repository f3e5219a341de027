// The tests' JACK server on a machine where servers were killed before (a test of a server that goes away, a
// session that ended with its servers running): JACK's list of servers holds at most eight, and a killed server's
// entry stays. The test server still starts and takes clients, and a device list shows its device.
#include "support/ChildProcess.h"
#include "support/JackServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

namespace korvane::test {
namespace {

using namespace std::chrono_literals;

// JACK's list of servers has room for this many.
constexpr int kListedServers = 8;

// Starts a JACK server of that name and kills it (SIGKILL) once its socket is there, leaving its entry in JACK's list;
// a server refused because the list is full ends by itself.
void KillServerOnceStarted(const std::string& name)
{
    const pid_t pid = StartProgram({"jackd", "--no-realtime", "-n", name, "-d", "dummy"}, "/dev/null", "/dev/null");
    ASSERT_GT(pid, 0) << "jackd did not start";
    const std::filesystem::path socket = "/dev/shm/jack_" + name + "_" + std::to_string(geteuid()) + "_0";
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!std::filesystem::exists(socket) && std::chrono::steady_clock::now() < deadline)
        if (AwaitProcess(pid, 20ms))
            return;
    kill(pid, SIGKILL);
    AwaitProcess(pid, 60s);
}

// Removes what the killed servers left in /dev/shm besides their entries in the list: sockets and semaphores.
void RemoveKilledServersFiles(const std::string& prefix)
{
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm"))
        if (entry.path().filename().string().find(prefix) != std::string::npos)
            std::filesystem::remove(entry.path());
}

TEST(JackTestServerTest, StartsWhereKilledServersFillJacksList)
{
    const std::string prefix = "korvane-killed-" + std::to_string(getpid()) + "-";
    // Eight servers started and killed fill the list (or it is full already, and the rest are refused).
    for (int i = 0; i < kListedServers; ++i)
        ASSERT_NO_FATAL_FAILURE(KillServerOnceStarted(prefix + std::to_string(i)));
    RemoveKilledServersFiles(prefix);
    const JackServer server;
    ASSERT_TRUE(server.Ready()) << "jackd with the dummy backend did not start";
    EXPECT_GE(JackDeviceIndex(), 0);
}

} // namespace
} // namespace korvane::test
