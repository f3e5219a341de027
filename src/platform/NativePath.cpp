#include "platform/NativePath.h"

#include <cctype>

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

} // namespace korvane
