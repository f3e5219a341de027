#include "platform/SplitText.h"

namespace korvane {

namespace {
// The text with every occurrence of from replaced, left to right, in one pass.
std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to)
{
    std::string replaced;
    replaced.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t pos; (pos = text.find(from, start)) != std::string::npos; start = pos + from.size()) {
        replaced.append(text, start, pos - start);
        replaced += to;
    }
    replaced.append(text, start, std::string::npos);
    return replaced;
}

// Only ASCII white space is trimmed, so the bytes of multibyte characters are never cut.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
} // namespace

void SplitText(std::string text, CStringArray& result, std::string separator)
{
    text = ReplaceAll(ReplaceAll(text, ",\r\n", ","), "\r\n", ",");
    if (text.empty())
        return;
    // The text left to split is [begin, end). Its end is trimmed once: taking pieces from the front never brings
    // white space to the end.
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (end > begin && IsSpace(text[end - 1]))
        --end;
    do {
        while (begin < end && IsSpace(text[begin]))
            ++begin;
        const std::size_t p = separator.empty() ? std::string::npos : text.find(separator, begin);
        if (p == std::string::npos || p + separator.size() > end) {
            result.Add(text.substr(begin, end - begin));
            return;
        }
        result.Add(text.substr(begin, p - begin));
        begin = p + 1;
    } while (begin < end);
}

} // namespace korvane
