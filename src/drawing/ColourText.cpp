/*
 * Turns a text into an ARGB colour. The upper-cased text takes one of two paths, chosen by its
 * first character: a parenthesis leads to the numeric fields, anything else to the name table. The
 * paths do not mix, so "(RED)" is white rather than red.
 */
#include "drawing/ColourText.h"

#include "platform/CLocaleText.h"
#include "platform/SplitText.h"

#include <algorithm>
#include <cctype>

namespace korvane {

namespace {

constexpr graphics::ARGB kOpaqueWhite = 0xFFFFFFFF;

struct NamedColour {
    const char* name;
    graphics::ARGB colour;
};

constexpr NamedColour kNamedColours[] = {
    {"BLACK", 0xFF000000},  {"TBLACK", 0x80000000},  {"WHITE", 0xFFFFFFFF}, {"TWHITE", 0x80FFFFFF},
    {"RED", 0xFFFF0000},    {"TRED", 0x80FF0000},    {"GREEN", 0xFF00FF00}, {"TGREEN", 0x8000FF00},
    {"BLUE", 0xFF0000FF},   {"TBLUE", 0x800000FF},   {"YELLOW", 0xFFFFFF00}, {"TYELLOW", 0x80FFFF00},
    {"GREY", 0xFF808080},   {"TGREY", 0x80808080},
};

graphics::ARGB FromFields(const std::string& inner)
{
    if (inner.empty())
        return kOpaqueWhite;
    CStringArray fields;
    SplitText(inner, fields, ":");
    if (fields.GetSize() != 4)
        return kOpaqueWhite;
    graphics::ARGB colour = 0;
    // Fields enter from the top byte down, alpha first: 255:300:0:16 is limited to 255, 255, 0, 16
    // and becomes 0xFFFF0010. A field without a number counts as 0.
    for (int i = 0; i < 4; ++i)
        colour = (colour << 8) | static_cast<graphics::ARGB>(std::clamp(AtoiC(fields[i]), 0, 255));
    return colour;
}

} // namespace

graphics::ARGB ParseColourString(const std::string& text)
{
    std::string upper = text;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (!upper.empty() && upper.front() == '(') {
        // Strips any run of opening and closing parentheses, so "((255:0:0:0" still parses. For
        // "()" first is 1 and last is 0, which the comparison below catches before substr.
        const std::size_t first = upper.find_first_not_of('(');
        if (first == std::string::npos)
            return kOpaqueWhite;
        const std::size_t last = upper.find_last_not_of(')');
        return last < first ? kOpaqueWhite : FromFields(upper.substr(first, last - first + 1));
    }
    // The whole text must match a name; surrounding blanks make it white.
    for (const NamedColour& named : kNamedColours)
        if (upper == named.name)
            return named.colour;
    return kOpaqueWhite;
}

} // namespace korvane
