#include "platform/ReplacingFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace korvane {

namespace {
// The permissions of the file being replaced, so that replacing it keeps them; none for a new file.
std::optional<std::filesystem::perms> ExistingPermissions(const std::string& targetPath)
{
    std::error_code error;
    const auto status = std::filesystem::status(targetPath, error);
    if (!error && std::filesystem::is_regular_file(status))
        return status.permissions();
    return std::nullopt;
}
} // namespace

CReplacingFile::Temporary CReplacingFile::CreateTemporary(const std::string& targetPath)
{
    std::error_code error;
    if (std::filesystem::is_directory(targetPath, error))
        throw CFileException("cannot write \"" + targetPath + "\": it is a folder");
    static std::atomic<unsigned> counter{0};
    for (;;) {
        // A new file gets what the process's umask allows, as the target itself would.
        std::string path = targetPath + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
        const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0)
            return {descriptor, std::move(path)};
        if (errno != EEXIST)
            throw CFileException("cannot create a file beside \"" + targetPath + "\": " + std::strerror(errno));
    }
}

CReplacingFile::CReplacingFile(const std::string& targetPath) : CReplacingFile(targetPath, CreateTemporary(targetPath))
{
}

CReplacingFile::CReplacingFile(const std::string& targetPath, Temporary temporary)
try : CDiskFile(temporary.descriptor, temporary.path), m_target(targetPath),
      m_permissions(ExistingPermissions(targetPath))
{
} catch (...) {
    std::remove(temporary.path.c_str());
}

CReplacingFile::~CReplacingFile()
{
    if (!m_committed)
        std::remove(GetPath().c_str());
}

void CReplacingFile::Commit()
{
    SyncAndClose();
    std::error_code error;
    if (m_permissions)
        std::filesystem::permissions(GetPath(), *m_permissions, error);
    if (error || std::rename(GetPath().c_str(), m_target.c_str()) != 0)
        throw CFileException("cannot replace \"" + m_target + "\": " +
                             (error ? error.message() : std::string(std::strerror(errno))));
    m_committed = true;
}

} // namespace korvane
