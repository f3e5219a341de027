/*
 * Formats values as text, with the point and rectangle forms built on DescribeNumber.
 */
#include "platform/graphics/Describe.h"

#include <cstdio>

namespace korvane::graphics {

std::string DescribeNumber(double value)
{
    if (value == 0)
        value = 0; // no "-0"
    char buffer[32];
    // Keeps six significant digits, so 1234567 becomes 1.23457e+06 and close values can read the
    // same.
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

std::string DescribeColour(ARGB colour)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(colour));
    return buffer;
}

std::string DescribePoint(PointF p)
{
    return DescribeNumber(p.X) + "," + DescribeNumber(p.Y);
}

std::string DescribeRect(const RectF& r)
{
    return DescribeNumber(r.X) + ", " + DescribeNumber(r.Y) + ", " + DescribeNumber(r.Width) + ", " +
           DescribeNumber(r.Height);
}

std::string DescribeText(const std::string& text)
{
    std::string out = "\"";
    // Unsigned, so that bytes from 0x80 up, as in UTF-8, are not taken for control characters and
    // pass through unchanged.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20) {
            char buffer[8];
            // Two hex digits: a tab becomes \x09.
            std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
            out += buffer;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

} // namespace korvane::graphics
