#pragma once
// A file that replaces another only once it is whole. The bytes go to a temporary file in the folder of the file
// being replaced; Commit flushes and syncs it, renames it over that file and syncs the folder. Until then the file
// stays as it was, and an object that goes without a successful Commit removes its temporary, so a failed or
// interrupted write never leaves a short file where the user's file was. The temporary is private from its creation
// and has the file's own permissions (and owner and group, where the system allows) before its first byte.
//
// The target is the path the user named. Where it is a symbolic link (or a chain of them), the file it names is
// replaced and the link stays, as opening the link for writing would write that file, also where it does not exist
// yet. A link in a shared folder (sticky and writable by all, such as /tmp) is followed only where it is the saving
// user's own or the folder owner's, as the system follows links there when it protects them, whatever it is set to:
// another user's link there is refused, and nothing is made or changed. A regular file or a pipe another user made
// first in such a folder (neither the saving user's nor the folder owner's) is refused too, as the system refuses to
// open one there to create it when it protects them. Messages name the target, never the temporary.
//
// The target is looked at once, its links followed by the system, and what that look found decides the way; then it
// is opened for writing as its path names it, which checks the user's permission as opening it for writing would (a
// file its user may not write is refused), and that open must find the very file looked at. Nothing of this needs
// /proc. A file another program put in the path's place meanwhile is refused, and the rename goes only over the file
// that was looked at (or over none, where that one is gone): another file in its place refuses the save, naming the
// target.
//
// Where a rename would change what the file is (a file with more names than one, a pipe, a device) or the folder would
// refuse it (no new file may be made there, or a sticky folder keeps another user's file), the file is written in place
// instead, as opening it for writing would write it, in memory bounded by a constant whatever is written and whatever
// the file held (see InPlaceWriter.h). A pipe or a device takes the bytes as they are written, and so does a regular
// file that one of the process's own descriptors holds, named as that descriptor (/dev/stdout, /dev/fd/N,
// /proc/self/fd/N): there the bytes go where the descriptor stands, as the shell's `>` and `>>` write, and the file is
// not replaced. A regular file keeps its old bytes until the new ones are whole: those are held (a few MiB in memory,
// more on the disk, in a file no folder names) and written over its old bytes at Commit, and of the old bytes those the
// new ones cover are kept the same way until the new ones are all written and synced, and put back if they cannot be.
// Where no room can be had for either, the save is refused before the file is touched. A pipe that no program reads is
// waited for a few seconds, then refused; a reader that takes bytes, however few, is waited for, one that takes none
// for a few seconds ends the save with a message that says how much it took, or that nothing could be seen where the
// output does not tell (a terminal, whose user may hold it, is waited for while its other end is there); a reader that
// leaves fails the write with a message, never ends the process with SIGPIPE (the signal is held back from the writing
// thread alone, so that a host's handling of it stays as the host set it). Every open of the target is one that does
// not wait; only once it is known to be the file looked at is a regular file to be written in place made one that does.
#include "platform/DiskFile.h"
#include "platform/InPlaceWriter.h"
#include "platform/SaveTarget.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>

namespace korvane {

class CReplacingFile : public CDiskFile {
public:
    // Creates the temporary beside the file the target names, or opens the file to be written in place; raises
    // CFileException when it cannot.
    explicit CReplacingFile(const std::string& targetPath);
    // As above, with `betweenCheckAndOpen` run once the target's links are checked and before it is opened: where
    // another program could change the path (a test stands in for one there).
    CReplacingFile(const std::string& targetPath, const std::function<void()>& betweenCheckAndOpen);
    ~CReplacingFile() override;

    // The permissions the file gets: by default those of the file it replaces, or what the umask gives a new one.
    // Set before the first byte, the temporary has them from then on. A pipe or a device keeps its own.
    void SetPermissions(std::filesystem::perms permissions);

    // Puts the written bytes in the replaced file's place, with its permissions and, where the system allows, its
    // owner and group; raises CFileException (and removes the temporary) on failure. A folder that cannot be synced
    // after the rename is reported too, though the file has then been replaced. Written in place, a regular file
    // that cannot take the new bytes gets its old ones back, and the message says whether it did.
    void Commit();

    // Written in place, the bytes go to the file (see InPlaceWriter.h), which is not read back: Read finds nothing
    // after what is written, and Seek goes nowhere but where the writing is.
    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void* buffer, std::size_t count) override;
    std::uint64_t GetPosition() const override;
    std::uint64_t GetLength() const override;
    void Seek(std::uint64_t offset) override;
    void Flush() override;

private:
    using Way = save::Way;
    CReplacingFile(const std::string& targetPath, save::Target target);
    // Gives the temporary the owner and group as far as the system allows, then the permissions.
    void KeepAttributes();
    void ApplyPermissions(int descriptor, const char* what) const;
    void CommitReplace();
    void CommitInPlace();
    void SyncFolder() const;

    Way m_way;
    std::string m_replaced;
    std::optional<std::pair<dev_t, ino_t>> m_identity;
    std::string m_temporary;
    int m_target;
    std::optional<std::filesystem::perms> m_permissions;
    std::optional<std::pair<uid_t, gid_t>> m_owner;
    bool m_committed = false;
    // Where the file is written in place.
    std::optional<save::InPlaceWriter> m_writer;
};

} // namespace korvane
