#include "platform/ReplacingFile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <linux/magic.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <thread>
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

std::string FolderOf(const std::string& path)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? "." : folder.string();
}

// A link in a shared folder (sticky and writable by all, such as /tmp) is followed only where it is the follower's
// own or the folder owner's, so that no user can point another's save at a file of the first one's choosing. This is
// the rule the system keeps when it protects such links (fs.protected_symlinks); a save keeps it whatever that says.
bool MayFollow(const std::filesystem::path& link, const struct stat& status)
{
    struct stat folder {};
    if (::stat(FolderOf(link.string()).c_str(), &folder) != 0)
        return false;
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared || status.st_uid == ::geteuid() || status.st_uid == folder.st_uid;
}

// The file a path names once its symbolic links are followed, as opening it would: a chain of links to its end,
// also where that end does not exist yet. A link the rule above forbids refuses the save.
std::string FollowLinks(const std::string& targetPath)
{
    std::filesystem::path path = targetPath;
    for (int hops = 0;; ++hops) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path.string();
        if (hops == kLinkLimit)
            throw CFileException(Failure("cannot open", targetPath, ELOOP));
        if (!MayFollow(path, status))
            throw CFileException(Failure("cannot open", targetPath, EACCES) + ": \"" + path.string() +
                                 "\" is a link of another user's in a folder that all may write");
        std::error_code error;
        const std::filesystem::path next = std::filesystem::read_symlink(path, error);
        if (error)
            throw CFileException(Failure("cannot open", targetPath, error.value()));
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
}

std::string DescriptorPath(int descriptor)
{
    return "/proc/self/fd/" + std::to_string(descriptor);
}

bool IsFile(const struct stat& status, const std::pair<dev_t, ino_t>& identity)
{
    return status.st_dev == identity.first && status.st_ino == identity.second;
}

// Whether the file the target's open found is the one at the end of its links: another program may have put
// something else in the path's place since they were followed. A descriptor link of the system's (/dev/stdout, which
// leads through /proc) names its file with a text that is no path (such as "pipe:[N]"): its file is the one opened.
bool IsChainEnd(const std::string& end, const struct stat& opened)
{
    struct stat found {};
    if (::lstat(end.c_str(), &found) == 0)
        return IsFile(found, {opened.st_dev, opened.st_ino});
    struct statfs folder {};
    return ::statfs(FolderOf(end).c_str(), &folder) == 0 && folder.f_type == PROC_SUPER_MAGIC;
}

std::string Changed(const std::string& targetPath)
{
    return "cannot write \"" + targetPath + "\": another program put another file in its place during the save";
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

// How long a save waits for a program to read the pipe it writes.
constexpr auto kReaderWait = std::chrono::seconds(5);

// The file the target's open found, opened again to be written in place: through its descriptor, so that it is the
// very file that was looked at whatever the path names by now. A regular file is opened for reading too (its old
// bytes are kept); a pipe is waited for until a program reads it, for a few seconds, the writes then waiting for that
// reader as usual.
int OpenAgain(int opened, const struct stat& status, const std::string& targetPath)
{
    const std::string path = DescriptorPath(opened);
    const int flags = (S_ISREG(status.st_mode) ? O_RDWR : O_WRONLY) | O_NOCTTY | O_CLOEXEC;
    if (!S_ISFIFO(status.st_mode)) {
        const int descriptor = ::open(path.c_str(), flags);
        if (descriptor < 0)
            throw CFileException(Failure("cannot open", targetPath, errno));
        return descriptor;
    }
    const auto deadline = std::chrono::steady_clock::now() + kReaderWait;
    for (;;) {
        // Opened without waiting, a pipe refuses a writer while no program reads it.
        Descriptor writer(::open(path.c_str(), flags | O_NONBLOCK));
        if (writer.number >= 0) {
            const int mode = ::fcntl(writer.number, F_GETFL);
            if (mode < 0 || ::fcntl(writer.number, F_SETFL, mode & ~O_NONBLOCK) != 0)
                throw CFileException(Failure("cannot open", targetPath, errno));
            return writer.Release();
        }
        if (errno != ENXIO && errno != EINTR)
            throw CFileException(Failure("cannot open", targetPath, errno));
        if (std::chrono::steady_clock::now() >= deadline)
            throw CFileException("cannot write \"" + targetPath + "\": it is a pipe that no program reads");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// Holds SIGPIPE back from the calling thread while it writes into a pipe, so that a reader that left makes the write
// fail with EPIPE instead of ending the process; a SIGPIPE such a write raised is taken before the thread's mask is
// put back, one that was pending before is left. What the process does with the signal stays as its host set it.
class PipeSignalHeld {
public:
    PipeSignalHeld()
    {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        sigset_t pending;
        m_pendingBefore = ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
        ::pthread_sigmask(SIG_BLOCK, &m_pipe, &m_previous);
    }
    ~PipeSignalHeld() { ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

    // After a write that failed with EPIPE.
    void TakeRaised()
    {
        const timespec none{};
        if (!m_pendingBefore)
            ::sigtimedwait(&m_pipe, nullptr, &none);
    }

private:
    sigset_t m_pipe;
    sigset_t m_previous;
    bool m_pendingBefore = false;
};

} // namespace

CReplacingFile::Replacement CReplacingFile::Prepare(const std::string& targetPath,
                                                    const std::function<void()>& betweenCheckAndOpen)
{
    Replacement replacement;
    replacement.replaced = FollowLinks(targetPath);
    const std::string folder = FolderOf(replacement.replaced);
    if (betweenCheckAndOpen)
        betweenCheckAndOpen();
    // Opened once as the target names it, the system following its links (also its own, such as /dev/stdout), for
    // neither reading nor writing yet: what that open found decides the way.
    const Descriptor opened(::open(targetPath.c_str(), O_PATH | O_CLOEXEC));
    if (opened.number < 0 && errno != ENOENT)
        throw CFileException(Failure("cannot open", targetPath, errno));
    const bool exists = opened.number >= 0;
    struct stat status {};
    if (exists) {
        if (::fstat(opened.number, &status) != 0)
            throw CFileException(Failure("cannot open", targetPath, errno));
        if (!IsChainEnd(replacement.replaced, status))
            throw CFileException(Changed(targetPath));
        if (S_ISDIR(status.st_mode))
            throw CFileException("cannot write \"" + targetPath + "\": it is a folder");
        // Refused as opening it for writing would refuse it (the superuser may write any file).
        if (::faccessat(AT_FDCWD, DescriptorPath(opened.number).c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES)
            throw CFileException(Failure("cannot open", targetPath, EACCES));
        if (!S_ISREG(status.st_mode))
            replacement.way = Way::Stream;
        else if (status.st_nlink > 1 || RenameRefused(folder, status))
            replacement.way = Way::InPlace;
        replacement.identity = std::pair(status.st_dev, status.st_ino);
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
    Descriptor target(OpenAgain(opened.number, status, targetPath));
    replacement.descriptor = MemoryFile(targetPath);
    replacement.target = target.Release();
    return replacement;
}

CReplacingFile::CReplacingFile(const std::string& targetPath) : CReplacingFile(targetPath, std::function<void()>())
{
}

CReplacingFile::CReplacingFile(const std::string& targetPath, const std::function<void()>& betweenCheckAndOpen)
    : CReplacingFile(targetPath, Prepare(targetPath, betweenCheckAndOpen))
{
}

CReplacingFile::CReplacingFile(const std::string& targetPath, Replacement replacement)
try : CDiskFile(replacement.descriptor, targetPath), m_way(replacement.way),
      m_replaced(std::move(replacement.replaced)), m_identity(replacement.identity),
      m_temporary(replacement.temporary), m_target(replacement.target), m_permissions(replacement.permissions),
      m_owner(replacement.owner)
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
    // Only over the file that was opened (or over none): another program may have put another in its place since.
    struct stat found {};
    if (m_identity && ::lstat(m_replaced.c_str(), &found) == 0 && !IsFile(found, *m_identity))
        throw CFileException(Changed(GetPath()));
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
        PipeSignalHeld held;
        if (const int error = CopyBytes(GetDescriptor(), target.number)) {
            if (error == EPIPE)
                held.TakeRaised();
            throw CFileException(Failure("cannot write", GetPath(), error));
        }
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
