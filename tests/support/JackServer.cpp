#include "support/JackServer.h"

#include "engine/CDXLMain.h"
#include "platform/audio/JackAsioDriver.h"
#include "support/ChildProcess.h"

#include <jack/jack.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sys/mman.h>
#include <unistd.h>

namespace korvane::test {

namespace {
// Long enough for a start under emulation on a loaded machine.
constexpr auto kStartDeadline = std::chrono::seconds(60);
constexpr auto kProbeInterval = std::chrono::milliseconds(50);
// JACK's shared list of servers and their memory.
constexpr const char* kRegistry = "/jack-shm-registry";

// The server's report says it was refused because JACK's list of servers is full.
bool RefusedForAFullList(const std::string& logPath)
{
    std::ifstream log(logPath);
    for (std::string line; std::getline(log, line);)
        if (line.find("Too many servers already active") != std::string::npos)
            return true;
    return false;
}

// Some process of the machine is a JACK server.
bool AnyJackServerRuns()
{
    DIR* processes = opendir("/proc");
    if (!processes)
        return true;
    bool found = false;
    while (const dirent* entry = readdir(processes)) {
        std::ifstream comm(std::string("/proc/") + entry->d_name + "/comm");
        std::string name;
        if (std::getline(comm, name) && name == "jackd") {
            found = true;
            break;
        }
    }
    closedir(processes);
    return found;
}
} // namespace

JackServer::JackServer(bool synchronous) : m_name("korvane_test_" + std::to_string(getpid()))
{
    setenv("JACK_DEFAULT_SERVER", m_name.c_str(), 1);
    audio::SilenceJackReports();
    std::vector<std::string> arguments{"jackd", "--no-realtime"};
    if (synchronous)
        arguments.insert(arguments.end(), {"--sync", "--timeout", "60000"});
    arguments.insert(arguments.end(), {"-n", m_name, "-d", "dummy", "-r", "44100", "-p", "256"});
    const std::string log = std::filesystem::temp_directory_path() / ("korvane-jackd-" + std::to_string(getpid()));
    // Only a list that was full is started anew: a program that was a client keeps the list it first saw.
    if (!Launch(arguments, log) && RefusedForAFullList(log) && !AnyJackServerRuns()) {
        shm_unlink(kRegistry);
        Launch(arguments, log);
    }
    std::filesystem::remove(log);
}

bool JackServer::Launch(const std::vector<std::string>& arguments, const std::string& logPath)
{
    m_pid = StartProgram(arguments, "/dev/null", logPath);
    const auto deadline = std::chrono::steady_clock::now() + kStartDeadline;
    while (m_pid > 0 && !m_ready && std::chrono::steady_clock::now() < deadline) {
        // A server that ended (no jackd, a refused start) never comes.
        if (AwaitProcess(m_pid, kProbeInterval)) {
            m_pid = -1;
            break;
        }
        if (jack_client_t* probe = jack_client_open("probe", JackNoStartServer, nullptr)) {
            jack_client_close(probe);
            m_ready = true;
        }
    }
    return m_ready;
}

void JackServer::Pause()
{
    if (m_pid > 0)
        kill(m_pid, SIGSTOP);
}

void JackServer::Resume()
{
    if (m_pid > 0)
        kill(m_pid, SIGCONT);
}

void JackServer::Stop()
{
    if (m_pid > 0) {
        Resume();
        EndProcess(m_pid);
        m_pid = -1;
    }
}

JackServer::~JackServer()
{
    Stop();
    unsetenv("JACK_DEFAULT_SERVER");
}

int JackDeviceIndex()
{
    std::vector<std::string> names;
    CDXLMain::ListOutputDevices(names);
    const auto found = std::find(names.begin(), names.end(), "system");
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

} // namespace korvane::test
