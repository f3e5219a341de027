#include "platform/ReplacingFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/mman.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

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

std::string FolderOf(const std::string& path)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? "." : folder.string();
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

// The process's umask, read without changing it (changing it for a moment would give a file another thread creates
// meanwhile the wrong permissions); where the system does not tell, it is changed for that moment after all.
mode_t CreationMask()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// A sticky folder (such as /tmp) lets anyone make a file in it, but a rename over a file there only by the file's
// owner, the folder's owner or the superuser.
bool RenameRefused(const std::string& folder, const struct stat& file)
{
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0 || (status.st_mode & S_ISVTX) == 0)
        return false;
    const uid_t self = ::geteuid();
    return self != 0 && file.st_uid != self && status.st_uid != self;
}

// Copies what `from` holds, from its start, to `to` at its position; answers 0 or the error that stopped it.
int CopyBytes(int from, int to)
{
    std::vector<char> buffer(64 * 1024);
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(from, buffer.data(), buffer.size(), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0 ? 0 : errno;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return put == 0 ? EIO : errno;
            done += put;
        }
        offset += got;
    }
}

// Puts the bytes `from` holds in the regular file `to` in place of its own, on the disk; answers 0 or the error.
int Overwrite(int from, int to)
{
    struct stat status {};
    if (::fstat(from, &status) != 0 || ::lseek(to, 0, SEEK_SET) != 0)
        return errno;
    if (const int error = CopyBytes(from, to))
        return error;
    if (::ftruncate(to, status.st_size) != 0 || ::fsync(to) != 0)
        return errno;
    return 0;
}

// An open descriptor, closed when it goes.
struct Descriptor {
    explicit Descriptor(int open) : number(open) {}
    ~Descriptor()
    {
        if (number >= 0)
            ::close(number);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Release() { return std::exchange(number, -1); }
    int number;
};

// A file in memory, never on the disk nor in any folder.
int MemoryFile(const std::string& targetPath)
{
    const int descriptor = ::memfd_create("korvane-save", MFD_CLOEXEC);
    if (descriptor < 0)
        throw CFileException(Failure("cannot write", targetPath, errno));
    return descriptor;
}

// The file opened as it is, to be written in place (read too where its old bytes are kept), and the file in memory
// that gathers the new bytes until then.
std::pair<int, int> OpenInPlace(const std::string& targetPath, bool stream)
{
    Descriptor target(::open(targetPath.c_str(), (stream ? O_WRONLY : O_RDWR) | O_NOCTTY | O_CLOEXEC));
    if (target.number < 0)
        throw CFileException(Failure("cannot open", targetPath, errno));
    const int memory = MemoryFile(targetPath);
    return {target.Release(), memory};
}

} // namespace

CReplacingFile::Replacement CReplacingFile::Prepare(const std::string& targetPath)
{
    Replacement replacement;
    replacement.replaced = FollowLinks(targetPath);
    const std::string folder = FolderOf(replacement.replaced);
    // The file as opening the target would find it, also through the system's own links (/dev/stdout).
    struct stat status {};
    const bool exists = ::stat(targetPath.c_str(), &status) == 0;
    if (exists) {
        if (S_ISDIR(status.st_mode))
            throw CFileException("cannot write \"" + targetPath + "\": it is a folder");
        // Refused as opening it for writing would refuse it (the superuser may write any file).
        if (::faccessat(AT_FDCWD, targetPath.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES)
            throw CFileException(Failure("cannot open", targetPath, EACCES));
        if (!S_ISREG(status.st_mode))
            replacement.way = Way::Stream;
        else if (status.st_nlink > 1 || RenameRefused(folder, status))
            replacement.way = Way::InPlace;
        replacement.permissions = static_cast<std::filesystem::perms>(status.st_mode & 07777);
        replacement.owner = std::pair(status.st_uid, status.st_gid);
    } else {
        replacement.permissions = static_cast<std::filesystem::perms>(0666 & ~CreationMask());
    }
    // A short name of our own, so that a file whose name is as long as names may be can still be replaced.
    static std::atomic<unsigned> counter{0};
    while (replacement.way == Way::Replace) {
        const std::string name =
            ".korvane-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
        replacement.temporary = (std::filesystem::path(folder) / name).string();
        replacement.descriptor = ::open(replacement.temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (replacement.descriptor >= 0)
            return replacement;
        if (errno == EEXIST)
            continue;
        // A folder that refuses a new file may still hold one its user may write.
        if (!exists || (errno != EACCES && errno != EPERM))
            throw CFileException(Failure("cannot create a file beside", targetPath, errno));
        replacement.way = Way::InPlace;
    }
    replacement.temporary.clear();
    // Kept as it is: its permissions, owner and group are its own already.
    replacement.permissions.reset();
    replacement.owner.reset();
    std::tie(replacement.target, replacement.descriptor) = OpenInPlace(targetPath, replacement.way == Way::Stream);
    return replacement;
}

CReplacingFile::CReplacingFile(const std::string& targetPath) : CReplacingFile(targetPath, Prepare(targetPath))
{
}

CReplacingFile::CReplacingFile(const std::string& targetPath, Replacement replacement)
try : CDiskFile(replacement.descriptor, targetPath), m_way(replacement.way),
      m_replaced(std::move(replacement.replaced)), m_temporary(replacement.temporary), m_target(replacement.target),
      m_permissions(replacement.permissions), m_owner(replacement.owner)
{
    if (m_way == Way::Replace)
        KeepAttributes();
} catch (...) {
    if (replacement.way == Way::Replace)
        std::remove(replacement.temporary.c_str());
    else
        ::close(replacement.target);
}

CReplacingFile::~CReplacingFile()
{
    if (m_way == Way::Replace && !m_committed)
        std::remove(m_temporary.c_str());
    if (m_target >= 0)
        ::close(m_target);
}

void CReplacingFile::SetPermissions(std::filesystem::perms permissions)
{
    if (m_way == Way::Stream)
        return;
    m_permissions = permissions;
    if (m_way == Way::Replace)
        ApplyPermissions(GetDescriptor(), "cannot replace");
}

void CReplacingFile::Commit()
{
    if (m_way == Way::Replace)
        CommitReplace();
    else
        CommitInPlace();
}

void CReplacingFile::CommitReplace()
{
    SyncAndClose();
    if (std::rename(m_temporary.c_str(), m_replaced.c_str()) != 0)
        throw CFileException(Failure("cannot replace", GetPath(), errno));
    m_committed = true;
    SyncFolder();
}

void CReplacingFile::CommitInPlace()
{
    Flush();
    Descriptor target(std::exchange(m_target, -1));
    if (m_way == Way::Stream) {
        // A pipe or a device takes the bytes as they come: there is nothing to truncate nor to sync.
        if (const int error = CopyBytes(GetDescriptor(), target.number))
            throw CFileException(Failure("cannot write", GetPath(), error));
    } else {
        const Descriptor old(MemoryFile(GetPath()));
        if (const int error = CopyBytes(target.number, old.number))
            throw CFileException(Failure("cannot read", GetPath(), error));
        if (const int error = Overwrite(GetDescriptor(), target.number)) {
            const int restoring = Overwrite(old.number, target.number);
            throw CFileException(Failure("cannot write", GetPath(), error) +
                                 (restoring ? "; its old contents could not be put back: " +
                                                  std::string(std::strerror(restoring))
                                            : "; the file keeps its old contents"));
        }
        if (m_permissions)
            ApplyPermissions(target.number, "cannot write");
    }
    if (::close(target.Release()) != 0)
        throw CFileException(Failure("cannot write", GetPath(), errno));
}

void CReplacingFile::KeepAttributes()
{
    // The superuser keeps the owner and the group; another user keeps the group where it is a member of it. Only
    // what differs is changed, before the permissions: a change of owner clears the set-user-id bit.
    const int descriptor = GetDescriptor();
    struct stat own {};
    if (m_owner && ::fstat(descriptor, &own) == 0) {
        const auto [owner, group] = *m_owner;
        const bool ownerChanged = own.st_uid != owner && ChangeOwner(descriptor, owner, group);
        if (!ownerChanged && own.st_gid != group)
            ChangeOwner(descriptor, static_cast<uid_t>(-1), group);
    }
    ApplyPermissions(descriptor, "cannot replace");
}

void CReplacingFile::ApplyPermissions(int descriptor, const char* what) const
{
    if (m_permissions && ::fchmod(descriptor, static_cast<mode_t>(*m_permissions)) != 0 && !IsRefused(errno))
        throw CFileException(Failure(what, GetPath(), errno));
}

void CReplacingFile::SyncFolder() const
{
    // The rename is on the disk only once the folder is. A folder its user may write but not read cannot be opened
    // to sync it, and some filesystems do not sync folders: the file is then as safe as they make it.
    const int descriptor = ::open(FolderOf(m_replaced).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    const bool synced = ::fsync(descriptor) == 0 || errno == EINVAL;
    const int error = errno;
    ::close(descriptor);
    if (!synced)
        throw CFileException(Failure("cannot write", GetPath(), error));
}

} // namespace korvane
