/*
 * Cuts a text to a host's fixed buffer, which must have room for maxChars + 1 bytes.
 */
#include "vst/HostText.h"

#include <algorithm>
#include <cstring>

namespace korvane::vst {

void CopyHostText(char* target, const std::string& text, int maxChars)
{
    // maxChars must not be negative: the cast would turn it into a huge limit.
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(maxChars));
    std::memcpy(target, text.data(), length);
    target[length] = 0;
}

} // namespace korvane::vst
