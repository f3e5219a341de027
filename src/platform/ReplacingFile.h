#pragma once
// A file that replaces another only once it is whole. The bytes go to a temporary file in the folder of the file
// being replaced; Commit flushes and syncs it, renames it over that file and syncs the folder. Until then the file
// stays as it was, and an object that goes without a successful Commit removes its temporary, so a failed or
// interrupted write never leaves a short file where the user's file was.
//
// The target is the path the user named. Where it is a symbolic link (or a chain of them), the file it names is
// replaced and the link stays, as opening the link for writing would write that file, also where it does not exist
// yet. A file its user may not write is refused as opening it would be. Messages name the target, never the
// temporary.
#include "platform/DiskFile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>

namespace korvane {

class CReplacingFile : public CDiskFile {
public:
    // Creates the temporary beside the file the target names; raises CFileException when it cannot.
    explicit CReplacingFile(const std::string& targetPath);
    ~CReplacingFile() override;

    // The permissions the file gets: by default those of the file it replaces, or what the umask gives a new one.
    void SetPermissions(std::filesystem::perms permissions) { m_permissions = permissions; }

    // Puts the written bytes in the replaced file's place, with its permissions and, where the system allows, its
    // owner and group; raises CFileException (and removes the temporary) on failure. A folder that cannot be synced
    // after the rename is reported too, though the file has then been replaced.
    void Commit();

private:
    // The file being replaced (links followed) with what it keeps, and the temporary made beside it.
    struct Replacement {
        std::string replaced;
        std::optional<std::filesystem::perms> permissions;
        std::optional<std::pair<uid_t, gid_t>> owner;
        int descriptor = -1;
        std::string temporary;
    };
    static Replacement Prepare(const std::string& targetPath);
    CReplacingFile(const std::string& targetPath, Replacement replacement);
    // Gives the temporary the permissions, and the owner and group as far as the system allows.
    void KeepAttributes();
    void SyncFolder() const;

    std::string m_replaced;
    std::string m_temporary;
    std::optional<std::filesystem::perms> m_permissions;
    std::optional<std::pair<uid_t, gid_t>> m_owner;
    bool m_committed = false;
};

} // namespace korvane
