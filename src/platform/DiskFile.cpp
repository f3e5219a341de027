/*
 * Wraps a C stdio stream as a file object and turns failed opens, reads, writes and seeks into
 * CFileException texts that name the path. Whole-file reads share one loop, ReadToEnd, which takes
 * the stream piece by piece under a size cap, while whole-file writes are handed to
 * CReplacingFile. An object made without a descriptor has no stream, and SyncAndClose gives the
 * stream up, so the calls that move bytes or positions need one that is still open.
 */
#include "platform/DiskFile.h"

#include <sys/stat.h>
#include "platform/ReplacingFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <new>
#include <utility>
#include <unistd.h>

namespace korvane {

namespace {
// Reads errno, so it must run straight after the failed call, before anything else can change it.
// A missing file gives: cannot open "a.bin": No such file or directory.
std::string Failure(const char* what, const std::string& path)
{
    return std::string(what) + " \"" + path + "\": " + std::strerror(errno);
}

[[noreturn]] void TooLarge(const std::string& path, const std::string& holds)
{
    throw CFileException("cannot read \"" + path + "\": it holds " + holds + ", more than this program can hold");
}

// What ReadToEnd hands its first bytes to, once it has that many.
struct HeadJudge {
    std::size_t bytes = 0;
    std::function<void(const std::vector<std::uint8_t>&)> judge;
};

// The file's bytes from its position to its end, or to the limit: in pieces, as a pipe gives them. A regular file
// says its length beforehand, so that one too large is refused before a byte is read and the others are read into
// memory of their own size. One that does not (a pipe, a device) hands its first bytes to the head's judge, if any.
std::vector<std::uint8_t> ReadToEnd(std::FILE* file, const std::string& path, std::uint64_t limit,
                                    HeadJudge head = {})
{
    std::vector<std::uint8_t> bytes;
    struct stat status {};
    if (fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode)) {
        // A regular file's size is checked here instead, so the judge is dropped.
        head.judge = nullptr;
        const auto size = static_cast<std::uint64_t>(status.st_size);
        // The smaller of size and limit counts: a 5 GiB file read with a limit of 4096 passes and
        // reserves 4096 bytes.
        if (std::min(size, limit) > CDiskFile::kLargestWholeRead)
            TooLarge(path, std::to_string(size) + " bytes");
        try {
            bytes.reserve(static_cast<std::size_t>(std::min(size, limit)));
        } catch (const std::bad_alloc&) {
            TooLarge(path, std::to_string(size) + " bytes");
        }
    }
    std::vector<std::uint8_t> piece(64 * 1024);
    // The reported size only sets the reservation. Reading goes on to the real end or the limit,
    // so a file that grows meanwhile is still followed.
    while (bytes.size() < limit) {
        // The last piece is cut to the limit: with 100000 the reads ask for 65536 and then 34464
        // bytes.
        const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), limit - bytes.size()));
        const std::size_t n = std::fread(piece.data(), 1, wanted, file);
        // Zero means either the end or an error, and only the stream's error flag tells them
        // apart.
        if (n == 0) {
            if (std::ferror(file))
                throw CFileException(Failure("cannot read", path));
            break;
        }
        // Checked before the bytes are added, because a pipe announces no length and a regular
        // file may have grown past the size seen above.
        if (bytes.size() + n > CDiskFile::kLargestWholeRead)
            TooLarge(path, "more than " + std::to_string(CDiskFile::kLargestWholeRead) + " bytes");
        try {
            bytes.insert(bytes.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(n));
        } catch (const std::bad_alloc&) {
            TooLarge(path, "more than " + std::to_string(bytes.size()) + " bytes");
        }
        if (head.judge && bytes.size() >= head.bytes) {
            // A piece can bring more than was asked for, so the judge gets a copy of exactly the
            // head. Clearing it afterwards keeps it to one call.
            const auto headEnd = bytes.begin() + static_cast<std::ptrdiff_t>(head.bytes);
            head.judge(std::vector<std::uint8_t>(bytes.begin(), headEnd));
            head.judge = nullptr;
        }
    }
    return bytes;
}
} // namespace

CDiskFile::CDiskFile(const std::string& path, Mode mode) : m_path(path)
{
    // Write mode creates the file or empties an existing one; ReadWrite needs the file to exist
    // and keeps its contents.
    const char* flags = mode == Mode::Read ? "rb" : mode == Mode::Write ? "wb" : "r+b";
    m_file = std::fopen(path.c_str(), flags);
    if (!m_file)
        throw CFileException(Failure("cannot open", path));
    // A folder opens for reading, but its length and contents are nonsense.
    struct stat status {};
    if (fstat(fileno(m_file), &status) == 0 && S_ISDIR(status.st_mode)) {
        // The destructor does not run when a constructor throws, so the stream is closed by hand.
        std::fclose(m_file);
        m_file = nullptr;
        throw CFileException("cannot open \"" + path + "\": it is a folder, not a file");
    }
}

CDiskFile::CDiskFile(int descriptor, const std::string& path) : m_path(path)
{
    if (descriptor < 0)
        return;
    // Unlike fopen, fdopen does not truncate for a "w" mode, so the descriptor's contents stay.
    m_file = ::fdopen(descriptor, "w+b");
    if (!m_file) {
        // The text is built before close, which may overwrite errno.
        const std::string failure = Failure("cannot open", path);
        ::close(descriptor);
        throw CFileException(failure);
    }
}

CDiskFile::~CDiskFile()
{
    if (m_file)
        std::fclose(m_file);
}

std::size_t CDiskFile::Read(void* buffer, std::size_t count)
{
    // Nothing to move (an empty vector's data may be null, which the C library must not see).
    if (count == 0)
        return 0;
    const std::size_t n = std::fread(buffer, 1, count, m_file);
    // A short count without the error flag is simply the end of the file, and the caller sees it
    // from the returned number.
    if (n < count && std::ferror(m_file))
        throw CFileException(Failure("cannot read", m_path));
    return n;
}

// On a stream open for both directions, the C library wants a Seek or Flush between a write and a
// following read, and a Seek between a read and a following write.
void CDiskFile::Write(const void* buffer, std::size_t count)
{
    if (count == 0)
        return;
    if (std::fwrite(buffer, 1, count, m_file) != count)
        throw CFileException(Failure("cannot write", m_path));
}

std::uint64_t CDiskFile::GetPosition() const
{
    return static_cast<std::uint64_t>(ftello(m_file));
}

// Measures by seeking to the end and back, so although const it moves the shared position for a
// moment. The seek also writes out buffered bytes, which are therefore counted.
std::uint64_t CDiskFile::GetLength() const
{
    const off_t here = ftello(m_file);
    fseeko(m_file, 0, SEEK_END);
    const off_t end = ftello(m_file);
    fseeko(m_file, here, SEEK_SET);
    return static_cast<std::uint64_t>(end);
}

void CDiskFile::Seek(std::uint64_t offset)
{
    if (fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) != 0)
        throw CFileException(Failure("cannot seek in", m_path));
}

// Hands the buffered bytes to the system only; SyncAndClose is what waits for the disk.
void CDiskFile::Flush()
{
    if (std::fflush(m_file) != 0)
        throw CFileException(Failure("cannot write", m_path));
}

void CDiskFile::SyncAndClose()
{
    // The member is cleared first, so that the destructor does not close the stream a second time
    // when this raises.
    std::FILE* file = std::exchange(m_file, nullptr);
    // The flush must come first, since fsync covers only what has already left the stdio buffer.
    const bool synced = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    const int syncError = errno;
    const bool closed = std::fclose(file) == 0;
    // The close may have changed errno; the earlier failure is the one to report.
    if (!synced)
        errno = syncError;
    if (!synced || !closed)
        throw CFileException(Failure("cannot write", m_path));
}

int CDiskFile::GetDescriptor() const
{
    return ::fileno(m_file);
}

std::vector<std::uint8_t> CDiskFile::ReadAll(const std::string& path)
{
    return ReadAll(path, 0, nullptr);
}

std::vector<std::uint8_t> CDiskFile::ReadAll(const std::string& path, std::size_t headBytes,
                                             const std::function<void(const std::vector<std::uint8_t>&)>& judgeHead)
{
    CDiskFile file(path, Mode::Read);
    return ReadToEnd(file.m_file, path, std::numeric_limits<std::uint64_t>::max(), {headBytes, judgeHead});
}

std::optional<std::vector<std::uint8_t>> CDiskFile::ReadRegular(const std::string& path, std::size_t limit)
{
    // O_NONBLOCK keeps the open of a pipe from waiting for a writer, O_NOCTTY keeps a terminal
    // from becoming the controlling one, and O_CLOEXEC keeps the descriptor out of programs
    // started later.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    struct stat status {};
    std::FILE* file = nullptr;
    // The tests run in order, so a stream is made only for a regular file. Until fdopen succeeds
    // the descriptor is closed directly; afterwards fclose does it.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || !(file = ::fdopen(descriptor, "rb"))) {
        ::close(descriptor);
        return std::nullopt;
    }
    std::optional<std::vector<std::uint8_t>> bytes;
    try {
        // When this raises, the result stays empty, so a failed read gives nothing rather than a
        // partial content.
        bytes = ReadToEnd(file, path, limit);
    } catch (const CFileException&) {
    }
    std::fclose(file);
    return bytes;
}

void CDiskFile::WriteAll(const std::string& path, const void* data, std::size_t size)
{
    CReplacingFile file(path);
    // If this raises, Commit is not reached and the old file stays in place.
    file.Write(data, size);
    file.Commit();
}

} // namespace korvane
