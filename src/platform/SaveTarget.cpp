#include "platform/SaveTarget.h"

#include "platform/File.h"
#include "platform/SaveWriting.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <linux/magic.h>
#include <optional>
#include <sys/vfs.h>
#include <thread>
#include <unistd.h>

namespace korvane::save {

namespace {

// As many links as the system follows in one path before it gives up.
constexpr int kLinkLimit = 40;

// Whether a file of `owner`'s is another user's in a shared folder (sticky and writable by all, such as /tmp): one
// that neither the user saving nor the folder's owner owns. A folder that cannot be looked at counts as shared.
bool IsOthersInSharedFolder(const std::string& path, uid_t owner)
{
    struct stat folder {};
    if (::stat(FolderOf(path).c_str(), &folder) != 0)
        return true;
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return shared && owner != ::geteuid() && owner != folder.st_uid;
}

std::string OthersRefused(const std::string& targetPath, const std::string& path, const char* what)
{
    return Failure("cannot open", targetPath, EACCES) + ": \"" + path + "\" is a " + what +
           " of another user's in a folder that all may write";
}

// The number of the descriptor of this process that the link `path` stands for, where it is one of the system's
// links to its descriptors (/proc/self/fd/N, which /dev/stdout, /dev/stderr and /dev/fd/N lead to).
std::optional<int> OwnDescriptor(const std::filesystem::path& path)
{
    struct statfs system {};
    if (::statfs(path.parent_path().c_str(), &system) != 0 || system.f_type != PROC_SUPER_MAGIC)
        return std::nullopt;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::canonical(path.parent_path(), error);
    if (error || (folder != std::filesystem::canonical("/proc/self/fd", error) &&
                  folder != std::filesystem::canonical("/proc/thread-self/fd", error)))
        return std::nullopt;
    const std::string name = path.filename().string();
    int number = -1;
    const auto [end, failure] = std::from_chars(name.data(), name.data() + name.size(), number);
    if (failure != std::errc() || end != name.data() + name.size())
        return std::nullopt;
    return number;
}

} // namespace

std::string FollowLinks(const std::string& targetPath, std::optional<int>& descriptor)
{
    std::filesystem::path path = targetPath;
    for (int hops = 0;; ++hops) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path.string();
        if (const std::optional<int> number = OwnDescriptor(path))
            descriptor = number;
        if (hops == kLinkLimit)
            throw CFileException(Failure("cannot open", targetPath, ELOOP));
        if (IsOthersInSharedFolder(path.string(), status.st_uid))
            throw CFileException(OthersRefused(targetPath, path.string(), "link"));
        std::error_code error;
        const std::filesystem::path next = std::filesystem::read_symlink(path, error);
        if (error)
            throw CFileException(Failure("cannot open", targetPath, error.value()));
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
}

std::string FollowLinks(const std::string& targetPath)
{
    std::optional<int> descriptor;
    return FollowLinks(targetPath, descriptor);
}

namespace {

// Whether the file the target's look found is the one at the end of its links: another program may have put
// something else in the path's place since they were followed. A descriptor link of the system's (/dev/stdout, which
// leads through /proc) names its file with a text that is no path (such as "pipe:[N]"): its file is the one found.
bool IsChainEnd(const std::string& end, const struct stat& looked)
{
    struct stat found {};
    if (::lstat(end.c_str(), &found) == 0)
        return IsFile(found, {looked.st_dev, looked.st_ino});
    struct statfs folder {};
    return ::statfs(FolderOf(end).c_str(), &folder) == 0 && folder.f_type == PROC_SUPER_MAGIC;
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

// The target opened for writing as its path names it: this open is the check of the user's permission (the
// superuser may write any file), and it must find the very file looked at, or another program put another in its
// place. A regular file to be written in place is opened for reading too (its old bytes are kept). The open never
// waits, whatever is at the path by then (another program may have put a pipe nobody reads there since the look):
// only once the file is known to be the one looked at is the descriptor of a regular file to be written in place made
// one that waits, as its writing needs; a pipe's or a device's stays one that does not, and its writes wait for its
// reader a bounded time.
// A pipe refuses the open while no program reads it: it is waited for a few seconds until one does. A program that is
// running cannot be opened for writing, but the rename of a temporary replaces it: there the open answers no
// descriptor.
int OpenToWrite(const std::string& targetPath, const struct stat& looked, Way way)
{
    const bool pipe = S_ISFIFO(looked.st_mode);
    const int flags = (way == Way::InPlace ? O_RDWR : O_WRONLY) | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kReaderSeconds);
    for (;;) {
        Descriptor opened(::open(targetPath.c_str(), flags));
        if (opened.number >= 0) {
            struct stat found {};
            if (::fstat(opened.number, &found) != 0)
                throw CFileException(Failure("cannot open", targetPath, errno));
            if (!IsFile(found, {looked.st_dev, looked.st_ino}))
                throw CFileException(Changed(targetPath));
            if (way == Way::InPlace && ::fcntl(opened.number, F_SETFL, flags & ~O_NONBLOCK) != 0)
                throw CFileException(Failure("cannot open", targetPath, errno));
            return opened.Release();
        }
        if (way == Way::Replace && errno == ETXTBSY)
            return -1;
        // A regular file refuses no open so: a pipe without a reader took its place.
        if (errno == ENXIO && S_ISREG(looked.st_mode))
            throw CFileException(Changed(targetPath));
        if (errno != EINTR && !(pipe && errno == ENXIO))
            throw CFileException(Failure("cannot open", targetPath, errno));
        if (pipe && std::chrono::steady_clock::now() >= deadline)
            throw CFileException("cannot write \"" + targetPath + "\": it is a pipe that no program reads");
        if (pipe)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// A copy of the process's own descriptor `number`, which the target names, to write where it stands, as the shell's
// `>` and `>>` write: it must hold the very file looked at, and be open for writing.
int CopyOfDescriptor(const std::string& targetPath, int number, const struct stat& looked)
{
    struct stat found {};
    if (::fstat(number, &found) != 0 || !IsFile(found, {looked.st_dev, looked.st_ino}))
        throw CFileException(Changed(targetPath));
    const int flags = ::fcntl(number, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY)
        throw CFileException(Failure("cannot write", targetPath, flags < 0 ? errno : EBADF));
    const int copy = ::fcntl(number, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        throw CFileException(Failure("cannot open", targetPath, errno));
    return copy;
}

} // namespace

std::string FolderOf(const std::string& path)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? "." : folder.string();
}

bool IsFile(const struct stat& status, const std::pair<dev_t, ino_t>& identity)
{
    return status.st_dev == identity.first && status.st_ino == identity.second;
}

std::string Changed(const std::string& targetPath)
{
    return "cannot write \"" + targetPath + "\": another program put another file in its place during the save";
}

Target Choose(const std::string& targetPath, const std::function<void()>& betweenCheckAndOpen)
{
    Target target;
    std::optional<int> descriptor;
    target.replaced = FollowLinks(targetPath, descriptor);
    const std::string folder = FolderOf(target.replaced);
    if (betweenCheckAndOpen)
        betweenCheckAndOpen();
    // Looked at once as the target names it, the system following its links (also its own, such as /dev/stdout),
    // without opening it for reading or writing: what the look found decides the way.
    const Descriptor looked(::open(targetPath.c_str(), O_PATH | O_CLOEXEC));
    if (looked.number < 0 && errno != ENOENT)
        throw CFileException(Failure("cannot open", targetPath, errno));
    const bool exists = looked.number >= 0;
    struct stat status {};
    Descriptor opened(-1);
    if (exists) {
        if (::fstat(looked.number, &status) != 0)
            throw CFileException(Failure("cannot open", targetPath, errno));
        // A file no folder holds any more (a descriptor's, such as /proc/self/fd/N, after its name was removed) is at
        // the end of no chain either: it was deleted, not replaced.
        if (status.st_nlink == 0)
            throw CFileException("cannot write \"" + targetPath + "\": it was deleted");
        if (!IsChainEnd(target.replaced, status))
            throw CFileException(Changed(targetPath));
        if (S_ISDIR(status.st_mode))
            throw CFileException("cannot write \"" + targetPath + "\": it is a folder");
        // A file or a pipe another user made first in a shared folder is not written, so that no user can have
        // another's save land in a file the first one still controls: the system refuses to open one there to create
        // it where it protects them (fs.protected_regular, fs.protected_fifos), a save whatever those say.
        if ((S_ISREG(status.st_mode) || S_ISFIFO(status.st_mode)) &&
            IsOthersInSharedFolder(target.replaced, status.st_uid))
            throw CFileException(
                OthersRefused(targetPath, target.replaced, S_ISFIFO(status.st_mode) ? "pipe" : "file"));
        // A regular file that the process's own descriptor holds (/dev/stdout redirected to a file) is written where
        // the descriptor stands, never replaced: a pipe or a device there is opened anew, which writes the same.
        const bool atDescriptor = descriptor && S_ISREG(status.st_mode);
        if (!S_ISREG(status.st_mode) || atDescriptor)
            target.way = Way::Stream;
        else if (status.st_nlink > 1 || RenameRefused(folder, status))
            target.way = Way::InPlace;
        target.identity = std::pair(status.st_dev, status.st_ino);
        target.permissions = static_cast<std::filesystem::perms>(status.st_mode & 07777);
        target.owner = std::pair(status.st_uid, status.st_gid);
        opened.Reset(atDescriptor ? CopyOfDescriptor(targetPath, *descriptor, status)
                                  : OpenToWrite(targetPath, status, target.way));
    } else {
        target.permissions = static_cast<std::filesystem::perms>(0666 & ~CreationMask());
    }
    // A short name of our own, so that a file whose name is as long as names may be can still be replaced.
    static std::atomic<unsigned> counter{0};
    while (target.way == Way::Replace) {
        const std::string name =
            ".korvane-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
        target.temporary = (std::filesystem::path(folder) / name).string();
        target.descriptor = ::open(target.temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (target.descriptor >= 0)
            return target;
        if (errno == EEXIST)
            continue;
        // A folder that refuses a new file may still hold one its user may write.
        if (!exists || (errno != EACCES && errno != EPERM))
            throw CFileException(Failure("cannot create a file beside", targetPath, errno));
        target.way = Way::InPlace;
        opened.Reset(OpenToWrite(targetPath, status, target.way));
    }
    target.temporary.clear();
    // Kept as it is: its permissions, owner and group are its own already.
    target.permissions.reset();
    target.owner.reset();
    target.target = opened.Release();
    return target;
}

} // namespace korvane::save
