/*
 * Converts between numbers and text with a "C" locale object that is created on first use and then
 * shared. FormatC switches the calling thread to it for the length of the call; AtofC passes it as
 * an argument instead.
 */
#include "platform/CLocaleText.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <vector>

namespace korvane {

namespace {
locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Makes the "C" locale the calling thread's locale for the scope.
class CLocaleScope {
public:
    CLocaleScope() : m_previous(uselocale(CLocale())) {}
    // Restores the thread's locale on each way out, exceptions included.
    ~CLocaleScope() { uselocale(m_previous); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_previous;
};
} // namespace

std::string FormatC(const char* format, ...)
{
    CLocaleScope scope;
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up its argument list, so it works on a copy and the real pass keeps
    // args.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    // A negative length is a formatting error and gives an empty text.
    if (length > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<std::size_t>(length));
    }
    va_end(args);
    return text;
}

double AtofC(const std::string& text)
{
    return strtod_l(text.c_str(), nullptr, CLocale());
}

int AtoiC(const std::string& text)
{
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    // Parsing in 64 bits leaves room to clamp: "3000000000" gives 2147483647.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace korvane
