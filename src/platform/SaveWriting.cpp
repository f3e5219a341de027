#include "platform/SaveWriting.h"

#include "platform/File.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace korvane::save {

std::string Failure(const char* what, const std::string& path, int error)
{
    return std::string(what) + " \"" + path + "\": " + std::strerror(error);
}

Descriptor::~Descriptor()
{
    if (number >= 0)
        ::close(number);
}

void Descriptor::Reset(int open)
{
    Descriptor previous(std::exchange(number, open));
}

int MemoryFile(const std::string& path)
{
    const int descriptor = ::memfd_create("korvane-save", MFD_CLOEXEC);
    if (descriptor < 0)
        throw CFileException(Failure("cannot write", path, errno));
    return descriptor;
}

namespace {

// How often a save that waits for a pipe's reader looks whether it took bytes: a pipe says it has room only once a
// whole page of it is free, which a reader taking a few bytes at a time leaves for long.
constexpr int kProgressLookMilliseconds = 200;

bool IsTerminalWithReader(int descriptor)
{
    // A pty's master is the multiplexer's device, /dev/ptmx (5, 2).
    struct stat status {};
    return ::isatty(descriptor) == 1 && ::fstat(descriptor, &status) == 0 &&
           !(major(status.st_rdev) == 5 && minor(status.st_rdev) == 2);
}

// A wait for a reader to take bytes, ended by kReaderSeconds in which it took none. A terminal tells what its reader
// took only as room in its own buffer, which a pty makes some KiB at a time, once its reader has taken nearly all of
// what it holds: a slow reader (a program relaying it over a slow line) is seen to take nothing for longer than that
// bound, and its user may hold it on purpose (Ctrl+S). A terminal is waited for as any program's output to it waits,
// for as long as its other end is there: one whose other end went fails the write. A pty's master (a new one, where
// the save was pointed at /dev/ptmx) writes into a terminal that no program may ever read: it is no such terminal.
class ReaderWait {
public:
    explicit ReaderWait(int to) : m_to(to), m_unread(Unread(to)), m_terminal(IsTerminalWithReader(to)) {}

    // After a look that found no room: whether the reader took bytes within kReaderSeconds.
    bool Goes()
    {
        if (m_terminal)
            return true;
        const auto now = std::chrono::steady_clock::now();
        if (const int unread = Unread(m_to); unread >= 0 && unread < m_unread) {
            m_unread = unread;
            m_deadline = now + std::chrono::seconds(kReaderSeconds);
        }
        return now < m_deadline;
    }

private:
    int m_to;
    int m_unread;
    bool m_terminal;
    std::chrono::steady_clock::time_point m_deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(kReaderSeconds);
};

} // namespace

Written WriteBytes(int to, const void* bytes, std::size_t count)
{
    const auto* from = static_cast<const char*>(bytes);
    Written written;
    std::optional<ReaderWait> wait;
    while (written.count < count) {
        const ssize_t put = ::write(to, from + written.count, count - written.count);
        if (put > 0) {
            written.count += static_cast<std::size_t>(put);
            wait.reset();
            continue;
        }
        if (put == 0) {
            written.error = EIO;
            return written;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN) {
            written.error = errno;
            return written;
        }
        // A full pipe: its reader is waited for while it takes some of what the pipe holds.
        if (!wait)
            wait.emplace(to);
        pollfd room{to, POLLOUT, 0};
        const int ready = ::poll(&room, 1, kProgressLookMilliseconds);
        if (ready < 0 && errno != EINTR) {
            written.error = errno;
            return written;
        }
        if (ready == 0 && !wait->Goes()) {
            written.error = kStalled;
            return written;
        }
    }
    return written;
}

int Unread(int descriptor)
{
    struct stat status {};
    int unread = 0;
    if (::fstat(descriptor, &status) != 0 || !S_ISFIFO(status.st_mode) || ::ioctl(descriptor, FIONREAD, &unread) != 0)
        return -1;
    return unread;
}

int CopyBytes(int from, int to, off_t limit)
{
    std::vector<char> buffer(64 * 1024);
    for (off_t offset = 0; limit < 0 || offset < limit;) {
        const std::size_t wanted =
            limit < 0 ? buffer.size() : static_cast<std::size_t>(std::min<off_t>(limit - offset, buffer.size()));
        const ssize_t got = ::pread(from, buffer.data(), wanted, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0 ? 0 : errno;
        if (const int error = WriteBytes(to, buffer.data(), static_cast<std::size_t>(got)).error)
            return error;
        offset += got;
    }
    return 0;
}

std::string WriteFailure(const std::string& path, int error)
{
    if (error == kStalled)
        return "cannot write \"" + path + "\": the program that reads it has read nothing for " +
               std::to_string(kReaderSeconds) + " seconds";
    return Failure("cannot write", path, error);
}

} // namespace korvane::save
