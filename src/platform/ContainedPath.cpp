/*
 * Checks a name in two passes: first by its spelling, then by where the joined path leads once
 * links are resolved.
 */
#include "platform/ContainedPath.h"

#include "platform/NativePath.h"

#include <filesystem>
#include <system_error>

namespace korvane {

namespace {

bool HasDriveLetter(const std::string& name)
{
    return name.size() >= 2 && name[1] == ':';
}

bool HasParentComponent(const std::string& name)
{
    std::size_t start = 0;
    // A ".." counts as a whole component: "a/../b" is found, "..b" is not.
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !IsPathSeparator(name[end]))
            ++end;
        if (name.compare(start, end - start, "..") == 0 && end - start == 2)
            return true;
        start = end + 1;
    }
    return false;
}

// The path with every link that exists resolved; the part that does not exist is kept as it stands.
std::filesystem::path Resolved(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    // When resolving fails, the path is tidied by its text alone.
    return error ? path.lexically_normal() : resolved;
}

} // namespace

std::optional<std::string> ContainedPath(const std::string& folder, const std::string& name)
{
    if (name.empty() || IsPathSeparator(name.front()) || HasDriveLetter(name) || HasParentComponent(name))
        return std::nullopt;
    const std::filesystem::path base = Resolved(ToNativePath(folder));
    const std::filesystem::path full = Resolved(base / ToNativePath(name));
    const std::filesystem::path inside = full.lexically_relative(base);
    // A "." means the name leads back to the folder itself, which is refused, as is a path that
    // must first climb out.
    if (inside.empty() || inside == "." || *inside.begin() == "..")
        return std::nullopt;
    // Answers the path as spelled, not the resolved one.
    return ToNativePath(folder) + "/" + ToNativePath(name);
}

} // namespace korvane
