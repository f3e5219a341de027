/*
 * Rewrites text in one pass, doubling each backslash so that a literal backslash before t stays
 * distinct from an escaped tab.
 */
#include "Commands.h"

std::string EscapedText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\\': out += "\\\\"; break;
        default: out += c; break;
        }
    }
    return out;
}
