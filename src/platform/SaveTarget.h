#pragma once
// Where a save (see ReplacingFile.h) writes and how: the file the user's path names, its links followed as the system
// follows them, and whether it is replaced by a temporary beside it, written in place or written as a stream.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <utility>

namespace korvane::save {

enum class Way { Replace, InPlace, Stream };

// The file being replaced (links followed) with what it keeps, the device and inode it had when it was opened (none
// for a new file), and the temporary made beside it (`descriptor`); or the file opened to be written in place
// (`target`).
struct Target {
    Way way = Way::Replace;
    std::string replaced;
    std::optional<std::pair<dev_t, ino_t>> identity;
    std::optional<std::filesystem::perms> permissions;
    std::optional<std::pair<uid_t, gid_t>> owner;
    int descriptor = -1;
    std::string temporary;
    int target = -1;
};

// Chooses the way for `targetPath` and makes what it needs; `betweenCheckAndOpen` (where given) runs once the
// target's links are checked and before it is opened. Raises CFileException, naming the target, where the save is
// refused.
Target Choose(const std::string& targetPath, const std::function<void()>& betweenCheckAndOpen);

// The file a path names once its symbolic links are followed, as opening it would: a chain of links to its end,
// also where that end does not exist yet. A link in a shared folder is followed only where it is the follower's own
// or the folder owner's, so that no user can point another's save at a file of the first one's choosing: the rule
// the system keeps when it protects such links (fs.protected_symlinks), which a save keeps whatever that says.
// Raises CFileException, naming the target, for a loop of links or a link refused so. `descriptor` is set to the
// number of the process's own descriptor that a link of the chain stands for (/dev/stdout, /dev/fd/N,
// /proc/self/fd/N), if one does.
std::string FollowLinks(const std::string& targetPath, std::optional<int>& descriptor);
std::string FollowLinks(const std::string& targetPath);

// The folder that holds `path` ("." for a bare name).
std::string FolderOf(const std::string& path);
bool IsFile(const struct stat& status, const std::pair<dev_t, ino_t>& identity);
// The message of a save whose target another program put another file in place of.
std::string Changed(const std::string& targetPath);

} // namespace korvane::save
