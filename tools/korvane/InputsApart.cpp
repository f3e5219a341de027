#include "InputsApart.h"

#include "platform/File.h"
#include "platform/SaveTarget.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <utility>
#include <variant>

namespace {

using Identity = std::pair<dev_t, ino_t>;

// The device and inode of the file a path names, its links followed; nothing where it names none.
std::optional<Identity> IdentityOf(const std::string& path)
{
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return std::pair(status.st_dev, status.st_ino);
}

// The file a save to the path lands in: the one it names, or where none exists yet, the place its links lead to (a
// link the save would refuse to follow is left to the save to refuse).
std::variant<Identity, std::filesystem::path> Landing(const std::string& path)
{
    if (const auto identity = IdentityOf(path))
        return *identity;
    std::error_code error;
    try {
        const std::filesystem::path end = std::filesystem::weakly_canonical(korvane::save::FollowLinks(path), error);
        if (!error)
            return end;
    } catch (const korvane::CFileException&) {
    }
    const std::filesystem::path whole = std::filesystem::absolute(path, error);
    return error ? std::filesystem::path(path) : whole;
}

} // namespace

void KeepOutputsApart(const std::vector<ReadFile>& inputs, const std::vector<ReadFile>& outputs)
{
    constexpr const char* kInstead = "; write to another file, then move it into place";
    for (auto output = outputs.begin(); output != outputs.end(); ++output) {
        if (output->path.empty())
            continue;
        const auto written = IdentityOf(output->path);
        for (const ReadFile& input : inputs) {
            if (written && IdentityOf(input.path) == written)
                throw std::runtime_error("cannot write \"" + output->path + "\": it is the same file as " +
                                         input.role + " \"" + input.path + "\"" + kInstead);
        }
        const auto landing = Landing(output->path);
        for (auto other = outputs.begin(); other != output; ++other) {
            if (!other->path.empty() && Landing(other->path) == landing)
                throw std::runtime_error("cannot write " + other->role + " \"" + other->path + "\" and " +
                                         output->role + " \"" + output->path + "\": they are one file; give each " +
                                         "a file of its own");
        }
    }
}
