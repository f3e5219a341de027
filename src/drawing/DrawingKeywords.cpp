/*
 * Translates texts into the numeric constants of the graphics library. Flags, alignments and font
 * styles all pass through Keywords, each with its own table and a choice between first match and
 * sum. Dash styles have their own lookup, since they need a match of the whole text.
 */
#include "drawing/DrawingKeywords.h"

#include "platform/CLocaleText.h"
#include "platform/graphics/GraphicsTypes.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace korvane {

namespace {

std::string Upper(std::string text)
{
    // Taking the character as unsigned char matters: toupper is undefined for negative values,
    // which a plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

bool Contains(const std::string& text, const char* word)
{
    return text.find(word) != std::string::npos;
}

struct Keyword {
    const char* word;
    int value;
};

// The number the text starts with when it is not 0; else the value of the first keyword found (first = true) or
// the sum of all keywords found.
int Keywords(const std::string& text, std::initializer_list<Keyword> keywords, bool first)
{
    if (text.empty())
        return 0;
    // A result of 0 cannot be told from a text without a number, so "0 BOLD" goes on to the
    // keyword search and yields bold, while "2 BOLD" is 2.
    if (const int number = AtoiC(text))
        return number;
    const std::string upper = Upper(text);
    int value = 0;
    for (const Keyword& keyword : keywords) {
        if (!Contains(upper, keyword.word))
            continue;
        if (first)
            return keyword.value;
        // Each table entry counts once however often its word occurs. The summed tables hold
        // distinct bits, so adding equals combining flags; an entry that repeated a value would
        // break that.
        value += keyword.value;
    }
    return value;
}

} // namespace

int StringFormatFlagsFromText(const std::string& text)
{
    // "nowrap vert" gives 4096 + 2 = 4098.
    return Keywords(text,
                    {{"RIGHTTO", graphics::StringFormatFlagsDirectionRightToLeft},
                     {"VERT", graphics::StringFormatFlagsDirectionVertical},
                     {"NOWRAP", graphics::StringFormatFlagsNoWrap}},
                    false);
}

int HorizontalAlignmentFromText(const std::string& text)
{
    // Table order decides, not the order in the text: "RIGHT CENTER" is centred too.
    return Keywords(text,
                    {{"CENT", graphics::StringAlignmentCenter},
                     {"RIGHT", graphics::StringAlignmentFar},
                     {"FAR", graphics::StringAlignmentFar}},
                    true);
}

int VerticalAlignmentFromText(const std::string& text)
{
    return Keywords(text,
                    {{"CENT", graphics::StringAlignmentCenter},
                     {"BOTT", graphics::StringAlignmentFar},
                     {"DOWN", graphics::StringAlignmentFar},
                     {"FAR", graphics::StringAlignmentFar}},
                    true);
}

int FontStyleFromText(const std::string& text)
{
    // "Bold Italic" gives 1 + 2 = 3.
    return Keywords(text,
                    {{"BOLD", graphics::FontStyleBold},
                     {"ITALIC", graphics::FontStyleItalic},
                     {"UNDERLINE", graphics::FontStyleUnderline},
                     {"STRIKE", graphics::FontStyleStrikeout}},
                    false);
}

int DashStyleFromText(const std::string& text)
{
    // Numbers are compared as text here, so "01" or "2.0" matches nothing and ends as solid. A
    // search inside the text would not do for the words, because "DASHDOT" contains both "DASH"
    // and "DOT".
    static const struct {
        const char* number;
        const char* word;
        int style;
    } kStyles[] = {{"1", "DASH", graphics::DashStyleDash},
                   {"2", "DOT", graphics::DashStyleDot},
                   {"3", "DASHDOT", graphics::DashStyleDashDot},
                   {"4", "DASHDOTDOT", graphics::DashStyleDashDotDot}};
    const std::string upper = Upper(text);
    for (const auto& style : kStyles)
        if (upper == style.number || upper == style.word)
            return style.style;
    return graphics::DashStyleSolid;
}

} // namespace korvane
