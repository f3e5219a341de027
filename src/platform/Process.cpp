/*
 * Runs a child process with its output tied to a pipe, collects what it writes and reaps it; a
 * separate function cuts a command-line text into arguments. RunProcess first sets up the pipe,
 * the descriptor actions, the signal attributes and the program's path, so a failure there returns
 * with started still false and no child to wait for. After the spawn the order is fixed: close the
 * parent's write end, drain to end of file, then reap. The small holder classes release
 * descriptors and spawn objects on each return path.
 */
#include "platform/Process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace korvane {

namespace {

// Closes a descriptor once, also on early returns.
class CDescriptor {
public:
    explicit CDescriptor(int fd = -1) : m_fd(fd) {}
    ~CDescriptor() { Close(); }
    CDescriptor(const CDescriptor&) = delete;
    CDescriptor& operator=(const CDescriptor&) = delete;

    int Get() const { return m_fd; }
    void Close()
    {
        // -1 marks an empty holder. Resetting to it keeps the destructor, after an explicit Close,
        // from closing a number that another open may have been given since.
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

class CSpawnActions {
public:
    CSpawnActions() { m_ok = posix_spawn_file_actions_init(&m_actions) == 0; }
    ~CSpawnActions()
    {
        if (m_ok)
            posix_spawn_file_actions_destroy(&m_actions);
    }
    CSpawnActions(const CSpawnActions&) = delete;
    CSpawnActions& operator=(const CSpawnActions&) = delete;

    // Standard input from /dev/null, output (and error) into writeEnd, every other descriptor closed.
    bool Set(int writeEnd, bool captureStandardError)
    {
        // The child carries these out in the order they are added, so writeEnd must be copied to 1
        // and 2 before everything from 3 up is closed.
        return m_ok && posix_spawn_file_actions_addopen(&m_actions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
               posix_spawn_file_actions_adddup2(&m_actions, writeEnd, 1) == 0 &&
               (captureStandardError ? posix_spawn_file_actions_adddup2(&m_actions, writeEnd, 2)
                                     : posix_spawn_file_actions_addopen(&m_actions, 2, "/dev/null", O_WRONLY, 0)) == 0 &&
               posix_spawn_file_actions_addclosefrom_np(&m_actions, 3) == 0;
    }
    const posix_spawn_file_actions_t* Get() const { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions{};
    bool m_ok = false;
};

// The child starts with no signal blocked and every signal at its default action, whatever this process (an
// audio host, say) blocks or ignores.
class CSpawnAttributes {
public:
    CSpawnAttributes()
    {
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        m_ok = posix_spawnattr_init(&m_attributes) == 0;
        // The mask and the default set count only with their two flags; without them posix_spawn
        // ignores both.
        m_ok = m_ok && posix_spawnattr_setsigmask(&m_attributes, &none) == 0 &&
               posix_spawnattr_setsigdefault(&m_attributes, &all) == 0 &&
               posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
    }
    ~CSpawnAttributes() { posix_spawnattr_destroy(&m_attributes); }
    CSpawnAttributes(const CSpawnAttributes&) = delete;
    CSpawnAttributes& operator=(const CSpawnAttributes&) = delete;

    bool IsValid() const { return m_ok; }
    const posix_spawnattr_t* Get() const { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes{};
    bool m_ok = false;
};

void Drain(int readEnd, const ProcessOptions& options, ProcessResult& result)
{
    char buffer[100];
    for (;;) {
        const ssize_t n = ::read(readEnd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried. End of file and other errors both end the
        // capture, keeping what has arrived so far.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        // The output never grows past maxOutput, so this subtraction cannot wrap. With maxOutput
        // 250 and reads of 100 bytes, the third read keeps 50 and sets truncated; later reads keep
        // nothing.
        const std::size_t room = options.maxOutput - result.output.size();
        const std::size_t keep = static_cast<std::size_t>(n) < room ? static_cast<std::size_t>(n) : room;
        result.output.append(buffer, keep);
        if (keep < static_cast<std::size_t>(n))
            result.truncated = true;
    }
}

// The program a name stands for: a name with a '/' itself, another the first executable file of that name in a
// folder of PATH (an empty entry is the current folder). Empty when there is none. Looking it up here, rather than
// learning it from the spawn, also holds where the spawn cannot report a failed exec (a user-mode emulator runs
// the child as a plain fork, which then just exits 127).
std::string FindProgram(const std::string& name)
{
    const auto executable = [](const std::string& path) {
        // Folders can pass the X_OK test too, so a regular file is asked for; stat follows
        // symbolic links, so a link to a program counts.
        struct stat status {};
        return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
    };
    if (name.find('/') != std::string::npos)
        return executable(name) ? name : std::string();
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/bin:/usr/bin";
    // With PATH "/a::/b" and the name x, this tries /a/x, ./x and /b/x in turn. The last entry has
    // no colon after it, which ends the search.
    for (std::size_t start = 0;;) {
        const std::size_t end = folders.find(':', start);
        std::string folder = folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
        if (executable(candidate))
            return candidate;
        if (end == std::string::npos)
            return {};
        start = end + 1;
    }
}

// Waits for the child, again after an interrupting signal. A child ended by a signal gives -1, as
// does a failed wait.
int Reap(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options)
{
    ProcessResult result;
    if (argv.empty() || argv[0].empty())
        return result;

    // Close-on-exec from the start keeps a child spawned by another thread from inheriting the
    // write end across its exec and holding off end of file here.
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return result;
    CDescriptor readEnd(ends[0]);
    CDescriptor writeEnd(ends[1]);

    CSpawnActions actions;
    CSpawnAttributes attributes;
    if (!actions.Set(writeEnd.Get(), options.captureStandardError) || !attributes.IsValid())
        return result;

    const std::string program = FindProgram(argv[0]);
    if (program.empty())
        return result;

    // The pointers refer to the strings in argv, which outlive the spawn, and the list must end in
    // a null pointer. args[0] stays the name as the caller gave it, while the spawn uses the path
    // found.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), actions.Get(), attributes.Get(), args.data(), environ) != 0)
        return result;
    result.started = true;

    // While this process holds the write end, the read never reports end of file and Drain would
    // not return.
    writeEnd.Close();
    Drain(readEnd.Get(), options, result);
    // Reaping comes after draining: a child blocked on a full pipe would never exit if it were
    // waited for first.
    result.exitCode = Reap(pid);
    return result;
}

std::vector<std::string> SplitCommandLineArguments(const std::string& args)
{
    std::vector<std::string> out;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < args.size();) {
        const char c = args[i];
        if ((c == ' ' || c == '\t') && !quoted) {
            if (inArgument)
                out.push_back(std::move(current));
            current.clear();
            inArgument = false;
            ++i;
            continue;
        }
        // Set even for a quote that adds no character, so "" yields an empty argument instead of
        // none.
        inArgument = true;
        if (c == '\\') {
            std::size_t count = 0;
            while (i < args.size() && args[i] == '\\') {
                ++count;
                ++i;
            }
            // Three backslashes and a quote give one backslash and a literal quote. After an even
            // count the quote is left unread, so the next round treats it as a grouping one.
            if (i < args.size() && args[i] == '"') {
                current.append(count / 2, '\\');
                if (count % 2 == 1) {
                    current += '"';
                    ++i;
                }
            } else {
                current.append(count, '\\');
            }
            continue;
        }
        if (c == '"') {
            // Inside quotes a doubled quote adds one quote and the group stays open: "a""b" gives
            // a"b.
            if (quoted && i + 1 < args.size() && args[i + 1] == '"') {
                current += '"';
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    // The last argument has no blank after it to end it; an unclosed quote simply runs to the end
    // of the text.
    if (inArgument)
        out.push_back(std::move(current));
    return out;
}

} // namespace korvane
