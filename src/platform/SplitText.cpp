#include "platform/SplitText.h"

#include <cctype>

namespace korvane {

namespace {
void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (std::size_t pos = 0; (pos = text.find(from, pos)) != std::string::npos; pos += to.size())
        text.replace(pos, from.size(), to);
}

// Only ASCII white space is trimmed, so the bytes of multibyte characters are never cut.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

void Trim(std::string& text)
{
    std::size_t first = 0;
    while (first < text.size() && IsSpace(text[first]))
        ++first;
    std::size_t last = text.size();
    while (last > first && IsSpace(text[last - 1]))
        --last;
    text = text.substr(first, last - first);
}
} // namespace

void SplitText(std::string text, CStringArray& result, std::string separator)
{
    ReplaceAll(text, ",\r\n", ",");
    ReplaceAll(text, "\r\n", ",");
    while (!text.empty()) {
        Trim(text);
        const auto p = separator.empty() ? std::string::npos : text.find(separator);
        if (p == std::string::npos) {
            result.Add(text);
            return;
        }
        result.Add(text.substr(0, p));
        text.erase(0, p + 1);
    }
}

} // namespace korvane
