/*
 * Checks the text made from a printf-style format and one number, an int or a double. A format may
 * hold plain text, %% and at most one conversion that suits the argument's type; a format that
 * breaks this yields the empty text instead of an error.
 */
#include "components/data/NumberFormat.h"

#include <gtest/gtest.h>

#include <string>

using namespace korvane;

TEST(NumberFormatTest, AcceptedFormatsOfAnInteger)
{
    // For %5.3d the precision gives 007 and the width adds two spaces. %9999d is the widest field
    // accepted, as %10000d is refused.
    const std::pair<std::string, std::string> cases[] = {
        {"%03d", "007"},      {"%d", "7"},         {"%i items", "7 items"}, {"%-4d|", "7   |"},
        {"%+d", "+7"},        {"%x", "7"},         {"%#o", "07"},           {"%u", "7"},
        {"100%% %d", "100% 7"}, {"%5.3d", "  007"}, {"no number", "no number"}, {"50%%", "50%"},
        {"%9999d", std::string(9998, ' ') + "7"},
    };
    for (const auto& [format, expected] : cases)
        EXPECT_EQ(FormatIntegerText(format, 7), expected) << format;
    EXPECT_EQ(FormatIntegerText("%c", 65), "A");
    // The expected string needs its explicit length of 3, as a plain literal would end at the NUL.
    EXPECT_EQ(FormatIntegerText("[%c]", 0), std::string("[\0]", 3)) << "a NUL character stays in the text";
}

TEST(NumberFormatTest, AcceptedFormatsOfADouble)
{
    const std::pair<std::string, std::string> cases[] = {
        {"%5.1f", "  3.1"}, {"%.2f", "3.14"}, {"%e", "3.141590e+00"}, {"%G", "3.14159"},
        {"%a", "0x1.921f9f01b866ep+1"}, {"x=%08.3F", "x=0003.142"}, {"%% only", "% only"},
    };
    for (const auto& [format, expected] : cases)
        EXPECT_EQ(FormatDoubleText(format, 3.14159), expected) << format;
}

TEST(NumberFormatTest, RefusedFormatsGiveTheEmptyText)
{
    for (const char* format : {"%d %d", "%s", "%n", "%*d", "%.*f", "%ld", "%lld", "%hd", "%Lf", "%p", "%", "abc%",
                               "%5", "%10000d", "%.10000f", "%f", "%q", "%1$d"}) {
        EXPECT_EQ(FormatIntegerText(format, 7), "") << format;
    }
    for (const char* format : {"%d", "%f %f", "%c", "%lf", "%s", "%x"})
        EXPECT_EQ(FormatDoubleText(format, 1.5), "") << format;
}
