/*
 * Checks byte-based string helpers directly through tables of inputs and expected results, then
 * checks the components that expose the same operations in a schematic. The component tests set
 * values in a TestComponent source, link its outputs to the inputs, and pull results with the R2L
 * calls, which take a wave number and an output index. Pushes go the other way through
 * L2R_TriggerId and are counted at linked sinks. Positions and counts are bytes, so a multi-byte
 * UTF-8 character can be cut in half.
 */
#include "components/data/StringComponents.h"
#include "registry/ConnectionKind.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

TEST(StringComponentsTest, ExtractSplitAndReplaceCountBytes)
{
    struct Case {
        std::string s;
        int pos;
        int count;
        std::string extract, left, right;
    };
    // A count beyond the end is cut to what is left: position 4 with count 10 gives "ef". A
    // negative position extracts nothing and splits everything to the right, while a position at
    // or past the end splits everything to the left. In the row with é, position 1 falls on its
    // second byte, so the extract starts with the lone byte A9.
    const Case cases[] = {
        {"abcdef", 0, 2, "ab", "", "abcdef"},
        {"abcdef", 4, 10, "ef", "abcd", "ef"},
        {"abcdef", 6, 1, "", "abcdef", ""},
        {"abcdef", 10, 1, "", "abcdef", ""},
        {"abcdef", -1, 3, "", "", "abcdef"},
        {"abcdef", 2, -1, "", "ab", "cdef"},
        {"\xC3\xA9t\xC3\xA9", 1, 2, "\xA9t", "\xC3", "\xA9t\xC3\xA9"},
        {"", 0, 1, "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(strings::Extract(c.s, c.pos, c.count), c.extract) << c.s << " " << c.pos;
        EXPECT_EQ(strings::SplitLeft(c.s, c.pos), c.left) << c.s << " " << c.pos;
        EXPECT_EQ(strings::SplitRight(c.s, c.pos), c.right) << c.s << " " << c.pos;
    }

    struct ReplaceCase {
        int pos;
        std::string r, result;
    };
    // Replace overwrites in place and never changes the length: "XYZ" at 4 covers bytes 4 and 5,
    // and the Z is dropped. A negative position, or one equal to the length, leaves the text as it
    // was.
    const ReplaceCase replaces[] = {{2, "XY", "abXYef"}, {4, "XYZ", "abcdXY"}, {6, "XY", "abcdef"},
                                    {-1, "XY", "abcdef"}, {0, "", "abcdef"},   {0, "123456789", "123456"}};
    for (const ReplaceCase& c : replaces)
        EXPECT_EQ(strings::Replace("abcdef", c.pos, c.r), c.result) << c.pos << " " << c.r;
}

TEST(StringComponentsTest, FindsForwardAndBackwardWithAndWithoutCase)
{
    struct Case {
        std::string t, f;
        bool caseSensitive, reverse;
        int at;
    };
    // The expected value is the byte offset where the match starts, in reverse searches too: the
    // last "abc" in "xxabcabc" is at 5. No match gives -1, and so does an empty search text.
    const Case cases[] = {
        {"xxabcabc", "abc", true, false, 2},
        {"xxabcabc", "abc", true, true, 5},
        {"abc", "ax", true, true, -1},
        {"abc", "ax", true, false, -1},
        {"xabc", "ABC", false, false, 1},
        {"xabc", "ABC", true, false, -1},
        {"abcabc", "c", true, true, 5},
        {"abc", "", true, false, -1},
        {"", "a", true, true, -1},
        {"abab", "ba", true, true, 1},
        // Only ASCII letters fold: the two bytes of é (C3 A9) and É (C3 89) stay different.
        {"caf\xC3\xA9", "CAF\xC3\xA9", false, false, 0},
        {"caf\xC3\xA9", "\xC3\x89", false, false, -1},
        // A search for the bytes of é never matches inside another character.
        {"\xC3\xA9\xC3\xA9", "\xC3\xA9", true, true, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(strings::Find(c.t, c.f, c.caseSensitive, c.reverse), c.at)
            << c.t << " / " << c.f << " case " << c.caseSensitive << " rev " << c.reverse;
}

TEST(StringComponentsTest, ReverseFindAnswersTheLastOccurrenceThroughTheComponent)
{
    // The component's output, its text, sub string, Case and Rev pulled from a source.
    SchematicBuilder s;
    TestComponent& source = s.Add({}, {kKindString, kKindString, kKindBoolean, kKindBoolean});
    CInstCustom& find = s.Create(435);
    // Output i feeds input i, so the indices used on the source below are also the component's
    // input numbers.
    for (int i = 0; i < 4; ++i)
        s.Link(source, i, find, i);
    struct Case {
        std::string t, f;
        bool caseSensitive;
        int forward, reverse;
    };
    // Occurrences may overlap: "aa" is found in "aaa" at 0 and, in reverse, at 1, and "abca" in
    // "abcabca" at 0 and 3.
    const Case cases[] = {
        // An earlier match that spans a later failed candidate of the first byte.
        {"xaba", "aba", true, 1, 1},
        {"aaa", "aa", true, 0, 1},
        {"abab", "abab", true, 0, 0},
        {"abcabca", "abca", true, 0, 3},
        {"XABA", "aba", false, 1, 1},
        // Where a later candidate matches, it is the last occurrence as before.
        {"xxabcabc", "abc", true, 2, 5},
        {"abc", "ax", true, -1, -1},
        {"xabc", "ABC", false, 1, 1},
        {"aba", "", true, -1, -1},
    };
    // A fresh wave for each pull keeps the result independent of any value remembered for an
    // earlier wave.
    int wave = 1;
    for (const Case& c : cases) {
        source.m_strings[0] = c.t;
        source.m_strings[1] = c.f;
        source.m_booleans[2] = c.caseSensitive;
        source.m_booleans[3] = false;
        EXPECT_EQ(find.R2L_GetInt(wave++, 0), c.forward) << c.t << " / " << c.f;
        source.m_booleans[3] = true;
        EXPECT_EQ(find.R2L_GetInt(wave++, 0), c.reverse) << c.t << " / " << c.f << " rev";
    }
}

TEST(StringComponentsTest, CharacterCodes)
{
    // The first byte is read as unsigned, so E9 gives 233 and not a negative number. Later bytes
    // are ignored, and an empty text gives 0.
    EXPECT_EQ(strings::ToAscii("\xE9t\xC3"), 233);
    EXPECT_EQ(strings::ToAscii(""), 0);
    EXPECT_EQ(strings::FromAscii(65), "A");
    EXPECT_EQ(strings::FromAscii(0), "");
    // Codes are reduced to their low byte: 256 becomes 0 and -191 becomes 65. Only a code of
    // exactly 0 gives an empty string; 256 gives one NUL byte, which has to be built with a length
    // because a plain literal would compare as empty.
    EXPECT_EQ(strings::FromAscii(256), std::string(1, '\0'));
    EXPECT_EQ(strings::FromAscii(-191), "A");
}

TEST(StringComponentsTest, ComponentsComputeFromTheirInputsAndPassPushesOn)
{
    SchematicBuilder s;
    TestComponent& source = s.Add({}, {kKindString, kKindInt, kKindString, kKindBoolean});
    source.m_strings[0] = "abcdef";
    source.m_ints[1] = 2;
    source.m_strings[2] = "XY";
    source.m_booleans[3] = true;
    // Links output fromOutputs[i] of the shared source to input i of a new component. One output
    // may feed several inputs: {0, 1, 1} uses the integer 2 as both position and count, which cuts
    // "cd" out of "abcdef".
    auto place = [&](int typeId, std::vector<int> fromOutputs) -> CInstCustom& {
        CInstCustom& c = s.Create(typeId);
        for (std::size_t i = 0; i < fromOutputs.size(); ++i)
            s.Link(source, fromOutputs[i], c, static_cast<int>(i));
        return c;
    };
    EXPECT_EQ(place(434, {0}).R2L_GetInt(1, 0), 6);
    EXPECT_EQ(place(433, {0, 1, 1}).R2L_GetString(1, 0, nullptr), "cd");
    EXPECT_EQ(place(435, {0, 2, 3, 3}).R2L_GetInt(1, 0), -1);
    CInstCustom& split = place(436, {0, 1});
    EXPECT_EQ(split.R2L_GetString(1, 0, nullptr), "ab");
    EXPECT_EQ(split.R2L_GetString(1, 1, nullptr), "cdef");
    EXPECT_EQ(place(437, {0, 1, 2}).R2L_GetString(1, 0, nullptr), "abXYef");
    EXPECT_EQ(place(432, {0}).R2L_GetInt(1, 0), 'a');
    EXPECT_EQ(place(431, {1}).R2L_GetString(1, 0, nullptr), "\x02");
    CInstCustom& toArray = place(438, {0});
    EXPECT_EQ(*toArray.R2L_GetStringArray(1, 0), (StringArrayValue{"a", "b", "c", "d", "e", "f"}));
    CInstCustom& fromArray = s.Create(441);
    // With nothing linked the array counts as empty. The pull after linking uses wave 2, so it
    // cannot be confused with this answer.
    EXPECT_EQ(fromArray.R2L_GetString(1, 0, nullptr), "");
    s.Link(toArray, 0, fromArray, 0);
    EXPECT_EQ(fromArray.R2L_GetString(2, 0, nullptr), "abcdef");

    // A push at any input reaches every output with the same wave, without comparing waves.
    TestComponent& left = s.Add({kKindString}, {});
    TestComponent& right = s.Add({kKindString}, {});
    s.Link(split, 0, left, 0);
    s.Link(split, 1, right, 0);
    // Both pushes carry wave 7 but arrive at different inputs. Each is passed on to both outputs,
    // which makes two at either sink.
    split.L2R_TriggerId(7, 1);
    split.L2R_TriggerId(7, 0);
    ASSERT_EQ(left.Count("L2R_TriggerId"), 2);
    EXPECT_EQ(right.Count("L2R_TriggerId"), 2);
    EXPECT_EQ(left.m_received.back().wave, 7);
}

TEST(StringComponentsTest, SortStringArraySortsACopyByBytes)
{
    SchematicBuilder s;
    TestComponent& source = s.Add({}, {kKindStringArray});
    auto& sort = dynamic_cast<CInstSortStringArray&>(s.Create(277));
    TestComponent& sink = s.Add({kKindStringArray}, {});
    s.Link(source, 0, sort, 0);
    s.Link(sort, 0, sink, 0);

    sort.L2R_TriggerId(1, 0); // no array: nothing
    EXPECT_EQ(sink.Count("L2R_TriggerId"), 0);

    // By byte value the capitals (41, 42) come before the small letters (61, 62), and é comes last
    // because it starts with C3. The duplicate "a" is kept.
    StringArrayValue values{"b", "a", "\xC3\xA9", "B", "A", "a"};
    source.m_stringArrays[0] = &values;
    sort.L2R_TriggerId(1000, 0);
    EXPECT_EQ(sink.Count("L2R_TriggerId"), 1);
    EXPECT_NE(sink.m_received.back().wave, 1000); // a new wave
    EXPECT_EQ(*sort.R2L_GetStringArray(3, 0), (StringArrayValue{"A", "B", "a", "a", "b", "\xC3\xA9"}));
    EXPECT_EQ(values[0], "b"); // the source's array is untouched
    // Read as a string, the array has a line break after each element, the last one included.
    EXPECT_EQ(sort.R2L_GetString(3, 0, nullptr), "A\r\nB\r\na\r\na\r\nb\r\n\xC3\xA9\r\n");
    EXPECT_EQ(sort.R2L_GetString(3, 1, nullptr), "");
}
