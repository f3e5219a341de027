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
#include <fcntl.h>
#include <fstream>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace korvane::test {

namespace {
// Long enough for a start under emulation on a loaded machine.
constexpr auto kStartDeadline = std::chrono::seconds(60);
constexpr auto kProbeInterval = std::chrono::milliseconds(50);
// JACK's shared list of servers and their memory.
constexpr const char* kRegistry = "/jack-shm-registry";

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
    if (!AnyJackServerRuns())
        shm_unlink(kRegistry);
    std::vector<std::string> arguments{"jackd", "--no-realtime"};
    if (synchronous)
        arguments.insert(arguments.end(), {"--sync", "--timeout", "60000"});
    arguments.insert(arguments.end(), {"-n", m_name, "-d", "dummy", "-r", "44100", "-p", "256"});
    const int null = open("/dev/null", O_WRONLY);
    m_pid = SpawnProgram(arguments, {}, null, null);
    close(null);
    if (m_pid < 0)
        return;
    audio::SilenceJackReports();
    const auto deadline = std::chrono::steady_clock::now() + kStartDeadline;
    while (!m_ready && std::chrono::steady_clock::now() < deadline) {
        // A server that ended (no jackd, a refused start) never comes.
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            break;
        }
        std::this_thread::sleep_for(kProbeInterval);
        if (jack_client_t* probe = jack_client_open("probe", JackNoStartServer, nullptr)) {
            jack_client_close(probe);
            m_ready = true;
        }
    }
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
