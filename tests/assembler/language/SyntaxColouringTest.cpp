// The three colouring grammars: span lists for small texts, the final colour of every character for larger ones
// (later spans win), and where each grammar stops.
#include "assembler/LanguageEntryPoints.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace korvane {
namespace {

// The colours as letters: m magenta, b blue, g green, o olive, r maroon, d dark olive, x red, "." black.
char Letter(std::uint32_t colour)
{
    switch (colour) {
    case 0xFF00FF: return 'm';
    case 0xFF0000: return 'b'; // blue in the high byte
    case 0x008000: return 'g';
    case 0x008080: return 'o';
    case 0x000080: return 'r';
    case 0x004040: return 'd';
    case 0x0000FF: return 'x';
    case 0: return '.';
    default: return '?';
    }
}

enum class Language { kAsm, kCode, kEvents };

CColourSpanList Colour(Language language, const std::string& text, const CStringArray& labels = {})
{
    CColourSpanList spans;
    if (language == Language::kAsm)
        ColourAssemblerSource(text, spans, labels, {});
    else if (language == Language::kCode)
        ColourCodeSource(text, spans);
    else
        ColourEventSource(text, spans);
    return spans;
}

// The final colours of the text, one letter per character; the lines of the expectation are joined with a black
// line end.
std::string Letters(Language language, const std::string& text, const CStringArray& labels = {})
{
    std::string letters;
    for (const std::uint32_t colour : CharacterColours(text.size(), Colour(language, text, labels)))
        letters += Letter(colour);
    return letters;
}

// Lines of a text joined with line ends, or lines of letters joined with the black of the line end.
std::string Lines(std::initializer_list<std::string> lines, const char* joint = "\n")
{
    std::string joined;
    for (const std::string& line : lines)
        joined += (joined.empty() ? "" : joint) + line;
    return joined;
}

std::string Dots(int count)
{
    return std::string(static_cast<std::size_t>(count), '.');
}

using Span = std::tuple<int, int, char>;

std::vector<Span> Spans(Language language, const std::string& text, const CStringArray& labels = {})
{
    std::vector<Span> list;
    for (const auto& span : Colour(language, text, labels))
        list.emplace_back(span->m_start, span->m_end, Letter(span->m_textColour));
    return list;
}

CStringArray SizePassLabels(const std::string& text)
{
    std::int32_t sizes[4] = {};
    CStringArray names;
    CArray<std::uint16_t> offsets;
    SizeAssemblerSource(text, &sizes[0], &sizes[1], &sizes[2], &sizes[3], names, offsets);
    return names;
}

TEST(SyntaxColouringTest, AssemblerSpansOfSmallTexts)
{
    const struct {
        const char* text;
        std::vector<Span> spans;
    } cases[] = {
        {"add eax,ebx;", {{0, 3, 'm'}, {4, 7, 'b'}, {7, 8, '.'}, {8, 11, 'b'}, {11, 12, '.'}}},
        // The number's span, then the ";", then the whole statement black.
        {"stage 2;", {{6, 7, 'r'}, {7, 8, '.'}, {0, 8, '.'}}},
        // "fld" of the stack-operand form that failed stays under the span of the form that matched.
        {"fldlg2;", {{0, 3, 'm'}, {0, 6, 'm'}, {6, 7, '.'}}},
        {"", {}},
        {"ADD EAX,EBX;", {}}, // keywords are lower case; the editor lowers the text first
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.spans, Spans(Language::kAsm, c.text)) << c.text;
}

TEST(SyntaxColouringTest, AssemblerColoursOfALargerText)
{
    const std::string text = Lines({"lp: fld a[2];", "fstp st(1);", "movaps xmm1,b[eax];", "mov eax,[ebp+8];",
                                    "int w=sawtooth; float f[4]=rand(0,1);", "monoin m;", "mov eax,sine;",
                                    "cmpps xmm0,xmm1,5; // done", "jnz lp; jnz nowhere;"});
    const std::string expected = Lines({"bbb.mmm.g.o..",
                                        "mmmm....o..",
                                        // "mov" with a lane operand first took "aps xmm1" as a name
                                        "mmmmmmgbbbb.g.bbb..",
                                        "mmm.bbb..bbb.r..",
                                        "mmm.g.oooooooo..mmmmm.g.r............",
                                        "mmmmmm.g.",
                                        "mmm.bbb.oooo.",
                                        "mmmmm.bbbb.bbbb.o.........",
                                        "mmm.bb..mmm.xxxxxxx."},
                                       ".");
    EXPECT_EQ(expected, Letters(Language::kAsm, text, SizePassLabels(text)));
    // A name is no lexeme: the blank inside belongs to its span.
    EXPECT_EQ("mmmmmmgbbbb.ggg.", Letters(Language::kAsm, "movaps xmm0,a b;"));
    // With no label list every label reference is red; list entries are compared with their blanks trimmed.
    EXPECT_EQ("mmm.xx.", Letters(Language::kAsm, "jnz lp;"));
    CStringArray labels;
    labels.Add(" lp ");
    EXPECT_EQ("mmm.bb.", Letters(Language::kAsm, "jnz lp;", labels));
}

TEST(SyntaxColouringTest, AssemblerColouringStops)
{
    const struct {
        const char* text;
        std::string letters;
    } cases[] = {
        {"fld1;\nfrob xmm0;\nfld1;", "mmmm." + Dots(17)}, // a mnemonic not in the table
        {"fld1; /* open\nfld1;", "mmmm." + Dots(14)},     // a block comment without its end
        {"fld1; /* shut */ fld1;", "mmmm." + Dots(12) + "mmmm."}, // comments stay black
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.letters, Letters(Language::kAsm, c.text)) << c.text;
}

TEST(SyntaxColouringTest, CodeColoursOfALargerText)
{
    const std::string text = Lines({"streamin in; streamout out;", "float g = 0.5, t[4] = rand(0,1), s;",
                                    "out = int(in)*g + t[in<=s];", "hop(2){ s = max(s,1); }",
                                    "stage(0){ loop(3){ s = s%2; } /* c */ }"});
    const std::string expected = Lines({"mmmmmmmm.bbm.mmmmmmmmm.bbbm",
                                        "ggggg.b.m.dddm.bmdm.m.ggggmdmdmm.bm",
                                        "bbb.m.ggg.bb.mb.m.bmbbmmbmm",
                                        "gggmdmm.b.m.gggmbmdmm.m",
                                        "gggggmdmm.ggggmdmm.b.m.bmdm.m.........m"},
                                       ".");
    EXPECT_EQ(expected, Letters(Language::kCode, text));
}

TEST(SyntaxColouringTest, CodeColouringStops)
{
    const struct {
        const char* text;
        std::string letters;
    } cases[] = {
        // b was never declared: a and "=" keep their colours, the rest stays black.
        {"float a; a = b;", "ggggg.bm.b.m" + Dots(3)},
        {"float a; b = a;", "ggggg.bm." + Dots(6)},
        {"float a; /* open", "ggggg.bm" + Dots(8)},
        {"float a; a = a; float c;", "ggggg.bm.b.m.bm" + Dots(9)}, // a declaration after a statement
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.letters, Letters(Language::kCode, c.text)) << c.text;
}

TEST(SyntaxColouringTest, EventScriptColours)
{
    const std::string text =
        Lines({"polyin k; floatout lvl;",
               "k.midievent(status,channel,data1,data2){ lvl = 0.5; lvl.midievent(noteon); x = 1+2; sleep(); }",
               "k.trigger(){ lvl.trigger(); }"});
    const std::string expected =
        Lines({"mmmmmm.b..mmmmmmmm.bbb.",
               // the "1" was coloured by the value assignment tried first
               "b.ggggggggg" + Dots(30) + "bbb...dddm.bbb.gggggggggmbbbbbbmm.b.m.d..m.gggggmmm..",
               "b.ggggggg....bbb.ggggggg..m.."},
              ".");
    EXPECT_EQ(expected, Letters(Language::kEvents, text));
    const struct {
        const char* text;
        std::string letters;
    } cases[] = {
        // The same input declared twice: the second declaration's name is not accepted.
        {"floatin a; floatin a; floatout b;", "mmmmmmm.b..mmmmmmm" + Dots(15)},
        // White space is the only thing skipped: a comment stops the colouring.
        {"floatin a; // c\nfloatout b;", "mmmmmmm.b." + Dots(17)},
        // A handler for a name that was never declared is not accepted.
        {"floatin a; b.trigger(){ }", "mmmmmmm.b." + Dots(15)},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.letters, Letters(Language::kEvents, c.text)) << c.text;
}

} // namespace
} // namespace korvane
