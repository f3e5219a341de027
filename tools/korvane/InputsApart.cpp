#include "InputsApart.h"

#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <utility>

namespace {

// The device and inode of the file a path names, its links followed; nothing where it names none.
std::optional<std::pair<dev_t, ino_t>> Identity(const std::string& path)
{
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return std::pair(status.st_dev, status.st_ino);
}

} // namespace

void KeepOutputsApart(const std::vector<ReadFile>& inputs, const std::vector<std::string>& outputs)
{
    for (const std::string& output : outputs) {
        const auto written = Identity(output);
        if (!written)
            continue;
        for (const ReadFile& input : inputs) {
            if (Identity(input.path) == written)
                throw std::runtime_error("cannot write \"" + output + "\": it is the same file as " + input.role +
                                         " \"" + input.path + "\"");
        }
    }
}
