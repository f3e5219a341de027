/*
 * Turns Windows-style paths into native ones and tests for files under the converted name.
 */
#include "platform/NativePath.h"

#include <cctype>
#include <filesystem>

namespace korvane {

std::string ToNativePath(const std::string& path)
{
    std::string out = path;
    if (out.size() >= 2 && out[1] == ':' && std::isalpha(static_cast<unsigned char>(out[0])))
        out.erase(0, 2);
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

bool IsExistingFile(const std::string& path)
{
    // With an error_code the test does not throw; a failed lookup answers false.
    std::error_code error;
    return std::filesystem::is_regular_file(ToNativePath(path), error);
}

} // namespace korvane
