/*
 * Looks up the install folder, keeps the running file's path and builds folder chains.
 * GetInstallFolder tries the registry first, then the fallback given to SetFallbackInstallFolder,
 * and shows a message last. The fallback and the module path are globals, each behind its own
 * mutex, as different threads may set and read them.
 */
#include "platform/FolderFunctions.h"

#include "platform/RegistryKey.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"

#include <filesystem>
#include <mutex>

namespace korvane {

namespace {
std::mutex g_modulePathMutex;
std::string g_modulePath;
// Read by whichever thread looks for the install folder (a wave table's start, for one).
std::mutex g_fallbackMutex;
std::string g_fallbackInstallFolder;

// Returns a copy, so the lock is released before the caller uses the text.
std::string FallbackInstallFolder()
{
    std::lock_guard lock(g_fallbackMutex);
    return g_fallbackInstallFolder;
}

bool Exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(ToNativePath(path), ec);
}

void MakeFolder(const std::string& path)
{
    std::error_code ignored; // a level that cannot be made shows up at the caller's next file operation
    std::filesystem::create_directory(ToNativePath(path), ignored);
}
} // namespace

std::string GetInstallFolder()
{
    CRegistryKey key;
    key.SetRootKey(HKEY_LOCAL_MACHINE);
    const bool found = key.SetKey(kInstallKey, false, true) != 0;
    if (std::string folder = found ? key.ReadString(kInstallFolderValue, {}) : std::string(); !folder.empty())
        return folder;
    if (std::string fallback = FallbackInstallFolder(); !fallback.empty())
        return fallback;
    // A key that exists without a folder name gives an empty answer silently.
    if (!found)
        ShowMessage("The install folder could not be found. Try re-installing the software");
    return {};
}

void SetFallbackInstallFolder(const std::string& folder)
{
    std::lock_guard lock(g_fallbackMutex);
    g_fallbackInstallFolder = folder;
}

bool CreateFolderPath(const std::string& path)
{
    if (path.empty() || Exists(path))
        return !path.empty();
    for (std::size_t k = 0; k < path.size(); ++k) {
        // For "a/b/c" this makes "a" and "a/b"; the last level follows the loop. Skipping index 0
        // avoids an empty prefix for "/a".
        if (IsPathSeparator(path[k]) && k > 0 && !Exists(path.substr(0, k)))
            MakeFolder(path.substr(0, k));
    }
    MakeFolder(path);
    // False also covers levels that could not be made, so it does not prove creation.
    return false;
}

void SetModuleFilePath(const std::string& path)
{
    std::lock_guard lock(g_modulePathMutex);
    g_modulePath = path;
}

std::string GetFolderOfPath(const std::string& path)
{
    const auto last = path.find_last_of("\\/");
    return last == std::string::npos ? std::string() : path.substr(0, last);
}

std::string GetModuleFileFolder()
{
    std::lock_guard lock(g_modulePathMutex);
    return GetFolderOfPath(g_modulePath);
}

} // namespace korvane
