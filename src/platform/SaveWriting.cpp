#include "platform/SaveWriting.h"

#include "platform/File.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/mman.h>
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

// Writes `count` bytes to `to`; answers 0, the error that stopped it, or kStalled.
int WriteOut(int to, const char* bytes, std::size_t count)
{
    for (std::size_t done = 0; done < count;) {
        const ssize_t put = ::write(to, bytes + done, count - done);
        if (put > 0) {
            done += static_cast<std::size_t>(put);
            continue;
        }
        if (put == 0)
            return EIO;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            return errno;
        // A full pipe: its reader is waited for until it takes some of it, or for kReaderSeconds of nothing.
        pollfd room{to, POLLOUT, 0};
        const int ready = ::poll(&room, 1, kReaderSeconds * 1000);
        if (ready == 0)
            return kStalled;
        if (ready < 0 && errno != EINTR)
            return errno;
    }
    return 0;
}

} // namespace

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
        if (const int error = WriteOut(to, buffer.data(), static_cast<std::size_t>(got)))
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
