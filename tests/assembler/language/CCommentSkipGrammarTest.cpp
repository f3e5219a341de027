/*
 * Checks the skip grammar both alone and as the skipper of a phrase. OneMatch applies it once
 * without a skipper, so the length shows exactly where a single match ends.
 */
#include "assembler/language/CCommentSkipGrammar.h"

#include <gtest/gtest.h>

#include <cstring>

namespace korvane {
namespace {

namespace sp = boost::spirit::classic;

// Characters one match of the skip grammar takes at the start of the text; -1 when it does not match.
int OneMatch(const char* text)
{
    CCommentSkipGrammar skip;
    const sp::parse_info<const char*> info = sp::parse(text, text + std::strlen(text), skip);
    return info.hit ? static_cast<int>(info.length) : -1;
}

TEST(CCommentSkipGrammarTest, OneMatchIsOneSpaceOrOneComment)
{
    const struct {
        const char* text;
        int length;
    } cases[] = {
        {" x", 1},          {"\tx", 1},           {"\nx", 1},         {"\vx", 1},       {"\fx", 1},
        {"\rx", 1},         {"  ", 1},            {"// c\r\nx", 6},   {"// c\rx", 5},   {"// c\nx", 5},
        {"// to the end", 13}, {"//", 2},         {"/* a */x", 7},    {"/**/", 4},      {"/* a */ */", 7},
        {"/* /* a */ */", 10}, {"/* a\n b */", 10}, {"/* unclosed", -1}, {"x", -1},     {"/", -1},
        {"", -1},           {"\xA0", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.length, OneMatch(c.text)) << '"' << c.text << '"';
}

TEST(CCommentSkipGrammarTest, SkipsBetweenTokensOfAPhrase)
{
    CCommentSkipGrammar skip;
    const char* text = "a /* b */ , // c\n d";
    // Passing skip as the fourth argument lets the parser drop blanks and comments between tokens.
    const sp::parse_info<const char*> info =
        sp::parse(text, text + std::strlen(text), sp::ch_p('a') >> ',' >> 'd', skip);
    EXPECT_TRUE(info.full);
}

} // namespace
} // namespace korvane
