#pragma once
// A JACK server for tests: jackd with the dummy backend (no sound hardware; 44,100 Hz, 256-frame cycles) under a
// name no other test run uses, made the default server of this process (JACK_DEFAULT_SERVER) and of the programs it
// starts, and stopped by its process id. A missing jackd fails the test that starts it (Ready stays false).
// JACK keeps a machine-wide list of at most eight servers, and frees the entry of a server that was killed only when
// a server of the same name starts: killed servers (a test of a server that goes away, a session that ended) leave it
// full, and every later start is refused. A server refused for that while no JACK server runs on the machine starts
// again on a new list.
#include <string>
#include <vector>
#include <sys/types.h>

namespace korvane::test {

class JackServer {
public:
    // A synchronous server waits each cycle until every client has processed it (for at most a minute), so a loaded
    // machine slows its cycles down but never drops or splices a client's block.
    explicit JackServer(bool synchronous = false);
    ~JackServer();
    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    // A client could connect within the deadline.
    bool Ready() const { return m_ready; }
    // The server's name; "JACK_DEFAULT_SERVER=" and it is the environment entry of a program that is to use it.
    const std::string& Name() const { return m_name; }
    // Stops the server's process (SIGSTOP) so that it answers no client, as a hung server does; Resume lets it go
    // on (SIGCONT). The server is resumed before it is stopped for good.
    void Pause();
    void Resume();
    // Ends the server's process now, by its process id, as a server that goes away while its clients play.
    void Stop();

private:
    // Starts jackd with the arguments, its standard error into the file, and waits until a client can connect or the
    // server ended; answers whether it is ready.
    bool Launch(const std::vector<std::string>& arguments, const std::string& logPath);

    std::string m_name;
    pid_t m_pid = -1;
    bool m_ready = false;
};

// The list index of PortAudio's JACK device ("system") among the Direct Sound Out devices, or -1.
int JackDeviceIndex();

} // namespace korvane::test
