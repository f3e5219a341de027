/*
 * Runs SplitText over a table of texts and separators and compares the pieces it leaves in a
 * CStringArray, then checks that it appends to earlier content and what two value classes answer
 * from GetValue.
 */
#include "platform/SplitText.h"
#include "model/values/ValueBase.h"

#include <gtest/gtest.h>

using namespace korvane;

TEST(SplitTextTest, SplitsAndTrims)
{
    struct Case {
        std::string text;
        std::string separator;
        std::vector<std::string> parts;
    };
    // Only the empty text gives no piece at all; white space alone gives one empty piece, and
    // empty pieces before or between separators are kept.
    const Case cases[] = {
        {"a, b\r\nc", ",", {"a", "b", "c"}},
        {"a,\r\nb", ",", {"a", "b"}},
        {",a", ",", {"", "a"}},
        {"a,", ",", {"a"}},
        {"  one ;two  ", ";", {"one ", "two"}}, // white space before a separator stays with its piece
        {"a,,b", ",", {"a", "", "b"}},
        {"a,,b,", ",", {"a", "", "b"}}, // a trailing separator adds nothing
        {"a, ", ",", {"a"}},            // nor does one followed by white space only
        {"\xC3\xA4, \xE2\x82\xAC", ",", {"\xC3\xA4", "\xE2\x82\xAC"}},
        {"", ",", {}},
        {"   ", ",", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Fresh for each case: SplitText appends, so a shared array would carry over earlier
        // pieces.
        CStringArray parts;
        SplitText(c.text, parts, c.separator);
        EXPECT_EQ(parts.Items(), c.parts);
    }
}

TEST(SplitTextTest, AppendsToWhatTheArrayHolds)
{
    CStringArray parts;
    parts.Add("x");
    SplitText("y", parts, ",");
    EXPECT_EQ(parts.Items(), (std::vector<std::string>{"x", "y"}));
}

TEST(ValueBaseTest, TextValueHoldsItsTextAndTheBaseAnswersString)
{
    CValueArray values;
    values.push_back(std::make_unique<CValueBase>());
    values.push_back(std::make_unique<CTextValue>("gain"));
    // The base ignores what is set and still answers "String".
    values[0]->SetValue("ignored");
    EXPECT_EQ(values[0]->GetValue(), "String");
    EXPECT_EQ(values[1]->GetValue(), "gain");
    values[1]->SetValue("level");
    EXPECT_EQ(values[1]->GetValue(), "level");
}
