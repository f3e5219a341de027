/*
 * Splits a native path at its last slash, lists the folder before it and tests each entry's name
 * against the part after it. Names go through WildcardMatch, which adds the Windows special cases
 * to a plain '*' and '?' matcher. That matcher remembers just the latest '*', so it needs no
 * recursion.
 */
#include "platform/FileSearch.h"

#include "platform/NativePath.h"

#include <cctype>
#include <dirent.h>

namespace korvane {

namespace {

bool SameLetter(char a, char b)
{
    // The casts matter: toupper is undefined for negative char values other than EOF.
    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
}

// Greedy match with backtracking to the last '*'.
bool Match(const std::string& pattern, const std::string& name)
{
    std::size_t p = 0, n = 0;
    std::size_t star = std::string::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && SameLetter(pattern[p], name[n])))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string::npos) {
            // The last '*' takes one more character: for "*ab" and "aab", 'b' fails at index 1, so
            // matching restarts there and succeeds.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace

bool WildcardMatch(const std::string& pattern, const std::string& name)
{
    if (pattern == "*.*" || Match(pattern, name))
        return true;
    // Needs something before ".*", so that pattern alone does not shrink to an empty one.
    return pattern.size() > 2 && pattern.ends_with(".*") && name.find('.') == std::string::npos &&
           Match(pattern.substr(0, pattern.size() - 2), name);
}

std::vector<std::string> FindFileNames(const std::string& pattern)
{
    const std::string native = ToNativePath(pattern);
    const std::size_t slash = native.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : native.substr(0, slash));
    const std::string wildcard = slash == std::string::npos ? native : native.substr(slash + 1);
    std::vector<std::string> names;
    if (wildcard.empty())
        return names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        if (WildcardMatch(wildcard, entry->d_name))
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

} // namespace korvane
