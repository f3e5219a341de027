#pragma once
// Paths inside schematics and settings may be Windows-style (backslashes, a drive letter). They are kept as they
// are everywhere and turned into native paths only where a file is opened.
#include <string>

namespace korvane {

inline bool IsPathSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Backslashes become slashes and a leading drive ("C:") is dropped: "C:\Data\x.wav" opens "/Data/x.wav".
std::string ToNativePath(const std::string& path);

// Whether a regular file exists at the path, tested without opening it.
bool IsExistingFile(const std::string& path);

} // namespace korvane
