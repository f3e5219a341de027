#include "platform/ReplacingFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvane {

namespace {

// As many links as the system follows in one path before it gives up.
constexpr int kLinkLimit = 40;

std::string Failure(const char* what, const std::string& path, int error)
{
    return std::string(what) + " \"" + path + "\": " + std::strerror(error);
}

// The file a path names once its symbolic links are followed, as opening it would: a chain of links to its end,
// also where that end does not exist yet.
std::string FollowLinks(const std::string& targetPath)
{
    std::filesystem::path path = targetPath;
    for (int hops = 0;; ++hops) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error)))
            return path.string();
        if (hops == kLinkLimit)
            throw CFileException(Failure("cannot open", targetPath, ELOOP));
        const std::filesystem::path next = std::filesystem::read_symlink(path, error);
        if (error)
            throw CFileException(Failure("cannot open", targetPath, error.value()));
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
}

// A filesystem without permissions (FAT, some network shares) refuses to change them; the file is then as the
// filesystem makes it.
bool IsRefused(int error)
{
    return error == EPERM || error == ENOSYS || error == EOPNOTSUPP;
}

bool ChangeOwner(int descriptor, uid_t owner, gid_t group)
{
    return ::fchown(descriptor, owner, group) == 0;
}

} // namespace

CReplacingFile::Replacement CReplacingFile::Prepare(const std::string& targetPath)
{
    Replacement replacement;
    replacement.replaced = FollowLinks(targetPath);
    const char* replaced = replacement.replaced.c_str();
    struct stat status {};
    if (::stat(replaced, &status) == 0) {
        if (S_ISDIR(status.st_mode))
            throw CFileException("cannot write \"" + targetPath + "\": it is a folder");
        // Refused as opening it for writing would refuse it (the superuser may write any file).
        if (::faccessat(AT_FDCWD, replaced, W_OK, AT_EACCESS) != 0 && errno == EACCES)
            throw CFileException(Failure("cannot open", targetPath, EACCES));
        if (S_ISREG(status.st_mode)) {
            replacement.permissions = static_cast<std::filesystem::perms>(status.st_mode & 07777);
            replacement.owner = std::pair(status.st_uid, status.st_gid);
        }
    }
    // A short name of our own, so that a file whose name is as long as names may be can still be replaced.
    const std::filesystem::path folder = std::filesystem::path(replacement.replaced).parent_path();
    static std::atomic<unsigned> counter{0};
    for (;;) {
        const std::string name =
            ".korvane-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
        replacement.temporary = (folder / name).string();
        // A new file gets what the process's umask allows, as the target itself would.
        replacement.descriptor = ::open(replacement.temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (replacement.descriptor >= 0)
            return replacement;
        if (errno != EEXIST)
            throw CFileException(Failure("cannot create a file beside", targetPath, errno));
    }
}

CReplacingFile::CReplacingFile(const std::string& targetPath) : CReplacingFile(targetPath, Prepare(targetPath))
{
}

CReplacingFile::CReplacingFile(const std::string& targetPath, Replacement replacement)
try : CDiskFile(replacement.descriptor, targetPath), m_replaced(std::move(replacement.replaced)),
      m_temporary(replacement.temporary), m_permissions(replacement.permissions), m_owner(replacement.owner)
{
} catch (...) {
    std::remove(replacement.temporary.c_str());
}

CReplacingFile::~CReplacingFile()
{
    if (!m_committed)
        std::remove(m_temporary.c_str());
}

void CReplacingFile::Commit()
{
    KeepAttributes();
    SyncAndClose();
    if (std::rename(m_temporary.c_str(), m_replaced.c_str()) != 0)
        throw CFileException(Failure("cannot replace", GetPath(), errno));
    m_committed = true;
    SyncFolder();
}

void CReplacingFile::KeepAttributes()
{
    const int descriptor = GetDescriptor();
    if (m_permissions && ::fchmod(descriptor, static_cast<mode_t>(*m_permissions)) != 0 && !IsRefused(errno))
        throw CFileException(Failure("cannot replace", GetPath(), errno));
    // The superuser keeps the owner and the group; another user keeps the group where it is a member of it. Only
    // what differs is changed: a change of owner clears the set-user-id bit.
    struct stat own {};
    if (!m_owner || ::fstat(descriptor, &own) != 0)
        return;
    const auto [owner, group] = *m_owner;
    if (own.st_uid != owner && ChangeOwner(descriptor, owner, group))
        return;
    if (own.st_gid != group)
        ChangeOwner(descriptor, static_cast<uid_t>(-1), group);
}

void CReplacingFile::SyncFolder() const
{
    // The rename is on the disk only once the folder is. A folder its user may write but not read cannot be opened
    // to sync it, and some filesystems do not sync folders: the file is then as safe as they make it.
    const std::filesystem::path folder = std::filesystem::path(m_replaced).parent_path();
    const int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    const bool synced = ::fsync(descriptor) == 0 || errno == EINVAL;
    const int error = errno;
    ::close(descriptor);
    if (!synced)
        throw CFileException(Failure("cannot write", GetPath(), error));
}

} // namespace korvane
