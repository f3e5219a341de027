/*
 * Checks a format before it is used, so that the conversion in it agrees with the type of the one
 * argument passed along. ParseFormat classifies the whole text, and the two public functions
 * format only when the class is their own or there is no conversion.
 */
#include "components/data/NumberFormat.h"

#include "platform/CLocaleText.h"

#include <cctype>
#include <cstring>

namespace korvane {

namespace {

enum class Conversion { None, Integer, Double, Invalid };

constexpr int kMostDigits = 4;

// Skips up to kMostDigits digits; false when there are more.
bool SkipDigits(const std::string& format, std::size_t& i)
{
    int digits = 0;
    while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) {
        ++i;
        // The digit limit keeps a width or precision at 9999 or below.
        if (++digits > kMostDigits)
            return false;
    }
    return true;
}

// The one conversion the format holds; Invalid for a malformed one or for more than one.
Conversion ParseFormat(const std::string& format)
{
    Conversion found = Conversion::None;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        ++i;
        if (i < format.size() && format[i] == '%')
            continue;
        // strchr also finds the terminating zero, so a zero character inside the text has to be
        // excluded separately.
        while (i < format.size() && std::strchr("-+ #0", format[i]) && format[i] != '\0')
            ++i;
        if (!SkipDigits(format, i))
            return Conversion::Invalid;
        if (i < format.size() && format[i] == '.') {
            ++i;
            if (!SkipDigits(format, i))
                return Conversion::Invalid;
        }
        // Catches a text that ends inside a conversion, such as "%5", and a second conversion, as
        // in "%d%d". "%05.2f" passes: flag 0, width 5, precision 2, then f gives Double.
        if (i >= format.size() || found != Conversion::None)
            return Conversion::Invalid;
        const char letter = format[i];
        if (std::strchr("diuoxXc", letter) && letter != '\0')
            found = Conversion::Integer;
        else if (std::strchr("fFeEgGaA", letter) && letter != '\0')
            found = Conversion::Double;
        else
            return Conversion::Invalid;
    }
    return found;
}

} // namespace

std::string FormatIntegerText(const std::string& format, int value)
{
    const Conversion conversion = ParseFormat(format);
    if (conversion == Conversion::Integer || conversion == Conversion::None)
        return FormatC(format.c_str(), value);
    return {};
}

std::string FormatDoubleText(const std::string& format, double value)
{
    const Conversion conversion = ParseFormat(format);
    if (conversion == Conversion::Double || conversion == Conversion::None)
        return FormatC(format.c_str(), value);
    return {};
}

} // namespace korvane
