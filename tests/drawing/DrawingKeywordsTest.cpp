// The keyword texts of string formats, font styles and pen dash styles, against values worked out by hand.
#include "drawing/DrawingKeywords.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvane {
namespace {

// One text with the parser it goes to and the number expected; grammar only names the parser in
// the failure message.
struct KeywordCase {
    const char* grammar;
    std::function<int(const std::string&)> parse;
    const char* text;
    int expected;
};

// Flags and font styles add up over the words, whatever their case and whether a space or a comma
// separates them: "VERT NOWRAP" is 2 + 4096 = 4098, and "strikeout italic" is 8 + 2 = 10.
// Alignments choose one value, and centre wins over the far side, so "CENTER RIGHT" gives 1.
TEST(DrawingKeywordsTest, TextsGiveTheirValues)
{
    // Unknown words give 0. Numbers differ by parser: an alignment of 7 passes through unchanged,
    // while a dash style of 9 falls back to 0. A leading 0 does not end the reading of flags, so
    // "0 nowrap" still gives 4096.
    const KeywordCase cases[] = {
        {"flags", StringFormatFlagsFromText, "", 0},
        {"flags", StringFormatFlagsFromText, "nowrap", 4096},
        {"flags", StringFormatFlagsFromText, "VERT NOWRAP", 4098},
        {"flags", StringFormatFlagsFromText, "righttoleft,vertical", 3},
        {"flags", StringFormatFlagsFromText, "16384", 16384}, // a number is taken as it comes
        {"flags", StringFormatFlagsFromText, "0 nowrap", 4096},
        {"flags", StringFormatFlagsFromText, "wrap", 0},
        {"horizontal", HorizontalAlignmentFromText, "", 0},
        {"horizontal", HorizontalAlignmentFromText, "Centre", 1},
        {"horizontal", HorizontalAlignmentFromText, "CENTER RIGHT", 1},
        {"horizontal", HorizontalAlignmentFromText, "right", 2},
        {"horizontal", HorizontalAlignmentFromText, "far", 2},
        {"horizontal", HorizontalAlignmentFromText, "2", 2},
        {"horizontal", HorizontalAlignmentFromText, "7", 7}, // refused later by the format
        {"horizontal", HorizontalAlignmentFromText, "left", 0},
        {"vertical", VerticalAlignmentFromText, "bottom", 2},
        {"vertical", VerticalAlignmentFromText, "down", 2},
        {"vertical", VerticalAlignmentFromText, "Far", 2},
        {"vertical", VerticalAlignmentFromText, "center bottom", 1},
        {"vertical", VerticalAlignmentFromText, "top", 0},
        {"font style", FontStyleFromText, "", 0},
        {"font style", FontStyleFromText, "Bold, Underline", 5},
        {"font style", FontStyleFromText, "BOLD ITALIC", 3},
        {"font style", FontStyleFromText, "strikeout italic", 10},
        {"font style", FontStyleFromText, "12", 12},
        {"font style", FontStyleFromText, "regular", 0},
        {"dash", DashStyleFromText, "", 0},
        {"dash", DashStyleFromText, "dash", 1},
        {"dash", DashStyleFromText, "Dot", 2},
        {"dash", DashStyleFromText, "dashdot", 3},
        {"dash", DashStyleFromText, "DASHDOTDOT", 4},
        {"dash", DashStyleFromText, "dash dot", 0}, // compared whole
        {"dash", DashStyleFromText, "3", 3},
        {"dash", DashStyleFromText, "9", 0},
        {"dash", DashStyleFromText, "solid", 0},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the message names the parser and
    // the text.
    for (const KeywordCase& c : cases)
        EXPECT_EQ(c.parse(c.text), c.expected) << c.grammar << " '" << c.text << "'";
}

} // namespace
} // namespace korvane
