// A JACK client that comes and goes until it is stopped (SIGTERM): each round a process of its own opens a client of
// the default server, registers a port, activates, connects the port to the server's first playback port, stays a
// few milliseconds and closes, so that every other client of the server sees clients and ports arrive and leave all
// the while. A round whose client does not end within two seconds (the client library can hang in its close) is
// killed, which the server sees as a client that leaves too. A stop lets the round under way end first.
// With "--ports MS" it is one client instead, active throughout, that registers a port, connects it to the server's
// first playback port and removes it again every MS milliseconds: the server's graph changes all the while, though no
// client comes or goes. A stop ends the process without closing the client, which the server sees as its leave.
#include <jack/jack.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void Stop(int)
{
    g_stop = 1;
}

void Quiet(const char*) {}

// The first playback port of the server, or empty.
std::string FirstPlayback(jack_client_t* client)
{
    const char** playback = jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE,
                                           JackPortIsPhysical | JackPortIsInput);
    std::string name = playback && playback[0] ? playback[0] : "";
    jack_free(playback);
    return name;
}

int Round(unsigned seed)
{
    jack_set_error_function(Quiet);
    jack_set_info_function(Quiet);
    jack_client_t* client = jack_client_open("churn", JackNoStartServer, nullptr);
    if (!client)
        return 1;
    jack_port_t* port = jack_port_register(client, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    if (port && jack_activate(client) == 0) {
        const std::string playback = FirstPlayback(client);
        if (!playback.empty())
            jack_connect(client, jack_port_name(port), playback.c_str());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1 + seed % 20));
    jack_client_close(client);
    return 0;
}

int ChurnPorts(int milliseconds)
{
    jack_set_error_function(Quiet);
    jack_set_info_function(Quiet);
    jack_client_t* client = jack_client_open("port-churn", JackNoStartServer, nullptr);
    if (!client || jack_activate(client) != 0)
        return 1;
    const std::string playback = FirstPlayback(client);
    while (!g_stop) {
        jack_port_t* port = jack_port_register(client, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        if (port && !playback.empty())
            jack_connect(client, jack_port_name(port), playback.c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds / 2));
        if (port)
            jack_port_unregister(client, port);
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds - milliseconds / 2));
    }
    // The client leaves as the process ends: the library's close may wait for ever under its own churn.
    _exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    std::signal(SIGTERM, Stop);
    if (argc == 3 && std::string(argv[1]) == "--ports")
        return ChurnPorts(std::max(2, std::atoi(argv[2])));
    if (argc != 1)
        return 2;
    const pid_t parent = getpid();
    unsigned seed = static_cast<unsigned>(std::time(nullptr)) ^ static_cast<unsigned>(parent);
    while (!g_stop) {
        seed = seed * 1103515245u + 12345u;
        const pid_t round = fork();
        if (round == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent)
                _exit(1);
            std::signal(SIGTERM, SIG_DFL);
            _exit(Round(seed >> 8));
        }
        if (round < 0)
            return 1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        int status = 0;
        while (waitpid(round, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(round, SIGKILL);
                waitpid(round, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Without a server a round fails at once: wait a little before the next.
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}
