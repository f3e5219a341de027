#include "platform/DiskFile.h"

#include <sys/stat.h>
#include "platform/ReplacingFile.h"

#include <cerrno>
#include <cstring>
#include <utility>
#include <unistd.h>

namespace korvane {

namespace {
std::string Failure(const char* what, const std::string& path)
{
    return std::string(what) + " \"" + path + "\": " + std::strerror(errno);
}
} // namespace

CDiskFile::CDiskFile(const std::string& path, Mode mode) : m_path(path)
{
    const char* flags = mode == Mode::Read ? "rb" : mode == Mode::Write ? "wb" : "r+b";
    m_file = std::fopen(path.c_str(), flags);
    if (!m_file)
        throw CFileException(Failure("cannot open", path));
    // A folder opens for reading, but its length and contents are nonsense.
    struct stat status {};
    if (fstat(fileno(m_file), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fclose(m_file);
        m_file = nullptr;
        throw CFileException("cannot open \"" + path + "\": it is a folder, not a file");
    }
}

CDiskFile::CDiskFile(int descriptor, const std::string& path) : m_path(path)
{
    m_file = ::fdopen(descriptor, "w+b");
    if (!m_file) {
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
    if (n < count && std::ferror(m_file))
        throw CFileException(Failure("cannot read", m_path));
    return n;
}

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

void CDiskFile::Flush()
{
    if (std::fflush(m_file) != 0)
        throw CFileException(Failure("cannot write", m_path));
}

void CDiskFile::SyncAndClose()
{
    std::FILE* file = std::exchange(m_file, nullptr);
    const bool synced = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    const int syncError = errno;
    const bool closed = std::fclose(file) == 0;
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
    CDiskFile file(path, Mode::Read);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.GetLength()));
    if (file.Read(bytes.data(), bytes.size()) != bytes.size())
        throw CFileException("cannot read \"" + path + "\": file shortened while reading");
    return bytes;
}

void CDiskFile::WriteAll(const std::string& path, const void* data, std::size_t size)
{
    CReplacingFile file(path);
    file.Write(data, size);
    file.Commit();
}

} // namespace korvane
