#include "support/JackServer.h"

#include "engine/CDXLMain.h"
#include "platform/audio/JackAsioDriver.h"
#include "support/ChildProcess.h"

#include <jack/jack.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace korvane::test {

namespace {
// Long enough for a start under emulation on a loaded machine.
constexpr auto kStartDeadline = std::chrono::seconds(60);
constexpr auto kProbeInterval = std::chrono::milliseconds(50);
} // namespace

JackServer::JackServer(bool synchronous) : m_name("korvane_test_" + std::to_string(getpid()))
{
    setenv("JACK_DEFAULT_SERVER", m_name.c_str(), 1);
    m_pid = fork();
    if (m_pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        if (synchronous)
            execlp("jackd", "jackd", "--no-realtime", "--sync", "--timeout", "60000", "-n", m_name.c_str(), "-d",
                   "dummy", "-r", "44100", "-p", "256", static_cast<char*>(nullptr));
        else
            execlp("jackd", "jackd", "--no-realtime", "-n", m_name.c_str(), "-d", "dummy", "-r", "44100", "-p", "256",
                   static_cast<char*>(nullptr));
        _exit(127);
    }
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
