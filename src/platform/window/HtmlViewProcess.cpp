/*
 * Runs an HTML viewer as a child process and talks to it over a socket pair joined to the child's
 * standard input and output. Commands are written by the calling thread; a reader thread splits
 * what comes back into lines and queues them as events under the mutex. Start gives out a view
 * only after the child has sent its ready line, and the destructor ends the child before it stops
 * the reader.
 */
#include "platform/window/HtmlViewProcess.h"

#include "platform/FolderFunctions.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace korvane {

namespace {

constexpr int kReadyMilliseconds = 20000;
constexpr int kQuitMilliseconds = 2000;

// Waits for the child to end, up to the time; answers whether it did.
bool Reap(pid_t pid, int milliseconds)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        const pid_t done = waitpid(pid, nullptr, WNOHANG);
        // An error other than an interruption, such as no such child, also counts as ended, since
        // there is nothing left to wait for.
        if (done == pid || (done < 0 && errno != EINTR))
            return true;
        if (std::chrono::steady_clock::now() >= limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

std::string HtmlViewProcess::FindProgram()
{
    if (const char* path = std::getenv("KORVANE_HTMLVIEW"); path && *path)
        return path;
    const std::filesystem::path folder = GetModuleFileFolder();
    for (const auto& candidate : {folder / "htmlview", folder / "tools" / "htmlview"})
        if (std::filesystem::exists(candidate))
            return candidate.string();
    // With neither candidate present a path is still returned; Start then yields null.
    return (folder / "htmlview").string();
}

std::unique_ptr<HtmlViewProcess> HtmlViewProcess::Start(const std::string& program, const std::string& display)
{
    int sockets[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
        return nullptr;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicates do not inherit close-on-exec, so descriptors 0 and 1 stay open in the child.
    // They must be made before everything from 3 up is closed.
    posix_spawn_file_actions_adddup2(&actions, sockets[1], 0);
    posix_spawn_file_actions_adddup2(&actions, sockets[1], 1);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // Our environment with the display replaced.
    std::vector<std::string> variables{"DISPLAY=" + display};
    for (char** variable = environ; *variable; ++variable)
        if (std::string(*variable).rfind("DISPLAY=", 0) != 0)
            variables.emplace_back(*variable);
    // The pointers lead into the strings of the finished list; taken while it still grew, they
    // could be left dangling.
    std::vector<char*> environment;
    for (std::string& variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);
    std::string name = program;
    char* argv[] = {name.data(), nullptr};
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    // If our copy of the child's end stayed open, the reader would not see the end of the stream
    // when the child exits.
    close(sockets[1]);
    if (failed != 0) {
        close(sockets[0]);
        return nullptr;
    }
    std::unique_ptr<HtmlViewProcess> view(new HtmlViewProcess(pid, sockets[0]));
    // Empty on a timeout and also when the child ends early, which wakes the wait; the view's
    // destructor then cleans up.
    if (view->WaitForEvent("ready", kReadyMilliseconds).empty())
        return nullptr;
    return view;
}

HtmlViewProcess::HtmlViewProcess(pid_t pid, int socket) : m_pid(pid), m_socket(socket)
{
    m_reader = std::thread([this] { ReadEvents(); });
}

HtmlViewProcess::~HtmlViewProcess()
{
    Write("quit\n");
    if (!Reap(m_pid, kQuitMilliseconds)) {
        kill(m_pid, SIGKILL);
        Reap(m_pid, kQuitMilliseconds);
    }
    // Wakes the reader from a blocking recv so that it can be joined. The socket is closed only
    // after the join, so the thread never uses a descriptor number that has been given out again.
    shutdown(m_socket, SHUT_RDWR);
    m_reader.join();
    close(m_socket);
}

bool HtmlViewProcess::Write(const std::string& bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        // One send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a vanished
        // child into an error return instead of a SIGPIPE that would end our process.
        const ssize_t count = send(m_socket, bytes.data() + written, bytes.size() - written, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

void HtmlViewProcess::Show()
{
    Write("show\n");
}

bool HtmlViewProcess::SetText(const std::string& html)
{
    // The byte count goes first, so the page may contain line breaks: "<p>a</p>" is sent as "page
    // 8", a newline and those 8 bytes.
    return Write("page " + std::to_string(html.size()) + "\n" + html);
}

void HtmlViewProcess::ReadEvents()
{
    // Kept across reads, so "rea" followed by "dy\n" still gives one event, "ready". A last piece
    // without a newline is dropped when the stream ends.
    std::string line;
    char buffer[256];
    for (;;) {
        const ssize_t count = recv(m_socket, buffer, sizeof buffer, 0);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        for (ssize_t i = 0; i < count; ++i) {
            if (buffer[i] != '\n') {
                line += buffer[i];
                continue;
            }
            std::lock_guard lock(m_mutex);
            m_events.push_back(std::move(line));
            line.clear();
            m_arrived.notify_all();
        }
    }
    std::lock_guard lock(m_mutex);
    m_ended = true;
    m_arrived.notify_all();
}

std::vector<std::string> HtmlViewProcess::TakeEvents()
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> events(m_events.begin(), m_events.end());
    m_events.clear();
    return events;
}

// Removes and returns the first event that starts with the prefix, leaving the others queued in
// order for TakeEvents.
std::string HtmlViewProcess::WaitForEvent(const std::string& prefix, int milliseconds)
{
    std::unique_lock lock(m_mutex);
    std::string found;
    const auto match = [&] {
        const auto at = std::find_if(m_events.begin(), m_events.end(),
                                     [&](const std::string& event) { return event.rfind(prefix, 0) == 0; });
        if (at == m_events.end())
            return false;
        found = *at;
        m_events.erase(at);
        return true;
    };
    // The queue is searched before the end flag is tested, so an event that arrived just before
    // the child ended is still found.
    m_arrived.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return match() || m_ended; });
    return found;
}

} // namespace korvane
