#pragma once
// A file that replaces another only once it is whole. The bytes go to a temporary file in the target's folder;
// Commit flushes and syncs it and renames it over the target. Until then the target stays as it was, and an
// object that goes without a successful Commit removes its temporary, so a failed or interrupted write never
// leaves a short file where the user's file was.
#include "platform/DiskFile.h"

#include <filesystem>
#include <optional>
#include <string>

namespace korvane {

class CReplacingFile : public CDiskFile {
public:
    // Creates the temporary beside the target; raises CFileException when it cannot.
    explicit CReplacingFile(const std::string& targetPath);
    ~CReplacingFile() override;

    // The permissions the target gets: by default those of the file it replaces, or what the umask gives a new one.
    void SetPermissions(std::filesystem::perms permissions) { m_permissions = permissions; }

    // Puts the written bytes in the target's place; raises CFileException (and removes the temporary) on failure.
    void Commit();

    const std::string& GetTargetPath() const { return m_target; }

private:
    struct Temporary {
        int descriptor;
        std::string path;
    };
    static Temporary CreateTemporary(const std::string& targetPath);
    CReplacingFile(const std::string& targetPath, Temporary temporary);

    std::string m_target;
    std::optional<std::filesystem::perms> m_permissions;
    bool m_committed = false;
};

} // namespace korvane
