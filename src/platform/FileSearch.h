#pragma once
// File search with Windows wildcards: the last part of a pattern such as "C:\Takes\*.wav" or "takes/t?ke*" picks the
// names in its folder.
#include <string>
#include <vector>

namespace korvane {

// True when the name matches the wildcard pattern: '*' any run of characters, '?' one character, letters compared
// without regard to ASCII case. As on Windows, "*.*" matches every name and a pattern ending in ".*" also matches
// the name without any extension ("take.*" matches "take").
bool WildcardMatch(const std::string& pattern, const std::string& name);

// The names (without folder) of the entries of the pattern's folder that match its last part, in the order the
// file system lists them, sub-folders and "." and ".." included when they match. The pattern may be Windows-style;
// without a folder it searches the current directory. Nothing is found for an empty last part or a folder that
// cannot be read.
std::vector<std::string> FindFileNames(const std::string& pattern);

} // namespace korvane
