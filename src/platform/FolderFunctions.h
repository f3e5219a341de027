#pragma once
// Where the environment is installed, the running file's folder, and folder creation.
// Paths here may be Windows-style texts; they become native paths only where the file system is touched.
#include <string>

namespace korvane {

inline constexpr const char* kInstallKey = "Software\\Velmora\\korvane_0_9_5";
inline constexpr const char* kInstallFolderValue = "Install Folder";

// The "Install Folder" value of the installation key under HKEY_LOCAL_MACHINE, asked anew at every call; while it
// names none, the fallback folder when one is set (the command-line tool's build folder). Without either, a missing
// key shows "The install folder could not be found. Try re-installing the software" and the answer is empty.
std::string GetInstallFolder();
// The folder GetInstallFolder answers while the settings name no install folder; empty for none (the default).
void SetFallbackInstallFolder(const std::string& folder);

// True when the path already existed; otherwise creates every missing level and answers false.
bool CreateFolderPath(const std::string& path);

void SetModuleFilePath(const std::string& path);
// The text in front of the last separator, empty when there is none.
std::string GetFolderOfPath(const std::string& path);
std::string GetModuleFileFolder();

} // namespace korvane
