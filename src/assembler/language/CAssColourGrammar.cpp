// The colouring grammar of the assembly dialect. Its instruction forms are one table, in the order they are tried;
// the alternatives are built from it.
#include "assembler/FormParser.h"
#include "assembler/language/CCommentSkipGrammar.h"
#include "assembler/language/ColourPainter.h"
#include "assembler/language/SyntaxColouring.h"
#include "assembler/language/TrimmedText.h"

#include <boost/spirit/include/classic_core.hpp>

#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace korvane {

namespace {

namespace sp = boost::spirit::classic;
using Rule = CommentSkipRule;

// A form: its mnemonic and its operands. Operand letters: X an xmm register, R a general register, V a name, K a
// lane operand (name[0-3]), E an indexed operand (name[eax]), M a memory operand ([register]), N an integer, W an
// integer or a wave name, D a predicate digit 0-7, S a stack operand (st(0-7)), L a label reference. "," "[" "]"
// are punctuation, "+" is matched but not coloured, and a lower-case word is that register's name.
struct ColourForm {
    const char* mnemonic;
    const char* operands;
};

const ColourForm kForms[] = {
    // 1
    {"addps", "X,X"}, {"addps", "X,V"}, {"add", "R,R"}, {"add", "R,W"}, {"add", "R,K"},
    // 2
    {"andps", "X,X"}, {"andps", "X,V"}, {"andnps", "X,X"}, {"and", "R,N"},
    // 3
    {"call", "R"},
    // 4
    {"cmp", "R,N"}, {"cmp", "R,R"}, {"cmpps", "X,X,D"}, {"cmpps", "X,V,D"},
    // 5
    {"cvtps2dq", "X,X"}, {"cvtdq2ps", "X,X"}, {"cvtps2dq", "X,V"}, {"cvtdq2ps", "X,V"},
    // 6, 7
    {"divps", "X,X"}, {"divps", "X,V"},
    // 8
    {"fld1", ""}, {"fstp", "S"}, {"fld", "S"}, {"f2xm1", ""}, {"fscale", ""}, {"fyl2x", ""}, {"fldlg2", ""},
    {"frndint", ""}, {"fprem", ""}, {"fcos", ""}, {"fild", "K"}, {"fist", "K"}, {"fistp", "K"}, {"fld", "E"},
    {"fld", "K"}, {"fld", "M"}, {"fstp", "M"}, {"fptan", ""}, {"fsin", ""}, {"fsincos", ""}, {"fsub", ""},
    {"fstp", "E"}, {"fstp", "K"}, {"fst", "K"}, {"fxch", ""}, {"fmul", ""}, {"fadd", ""},
    // 9
    {"inc", "M"},
    // 10
    {"jnz", "L"}, {"jz", "L"}, {"jg", "L"}, {"jng", "L"}, {"jl", "L"}, {"jnl", "L"}, {"jnz", "N"},
    // 11
    {"movd", "R,X"}, {"mov", "M,R"}, {"mov", "eax,[ebp+N]"}, {"mov", "R,R"}, {"mov", "R,K"}, {"mov", "K,R"},
    {"mov", "R,W"}, {"mov", "R,M"}, {"mov", "M,W"},
    // 12, 13
    {"maxps", "X,V"}, {"minps", "X,V"},
    // 14
    {"minps", "X,M"}, {"movaps", "M,X"}, {"movaps", "X,M"}, {"movaps", "E,X"}, {"movaps", "X,E"}, {"movaps", "X,X"},
    {"movaps", "X,V"}, {"movaps", "V,X"},
    // 15
    {"paddd", "X,V"}, {"pand", "X,V"}, {"pslld", "X,N"},
    // 16, 17
    {"mulps", "X,X"}, {"mulps", "X,V"},
    // 18
    {"orps", "X,X"}, {"orps", "X,V"},
    // 19 to 24
    {"pop", "R"}, {"push", "R"}, {"rcpps", "X,X"}, {"rdtsc", ""}, {"shl", "R,N"}, {"shr", "R,N"},
    // 25
    {"subps", "X,X"}, {"sub", "R,W"},
    // 26 to 28
    {"subps", "X,V"}, {"sqrtps", "X,X"}, {"shufps", "X,X,N"},
};

// One character or one parser matched as a token with its own span.
template <typename P>
auto Token(const P& parser)
{
    return parser >> sp::eps_p;
}

} // namespace

class CAssColourGrammar {
public:
    CAssColourGrammar(ColourPainter& paint, const CStringArray* labelNames);
    const Rule& Start() const { return m_program; }

private:
    void DefineOperands();
    void DefineStatements();
    // The rule of a literal word in one colour, made once per word (the forms refer to it).
    const Rule& WordRule(std::map<std::string, Rule>& rules, const std::string& word, TokenColour colour);
    FormParser<Rule> Form(const ColourForm& form);
    bool IsLabel(const std::string& word) const;

    ColourPainter& m_paint;
    const CStringArray* m_labelNames;

    Rule m_xmm, m_reg, m_name, m_lane, m_indexed, m_memory, m_int, m_imm, m_digit, m_stack, m_label, m_real, m_comma,
        m_open, m_close, m_parenOpen, m_parenClose, m_equals, m_semicolon, m_wave;
    std::map<std::string, Rule> m_mnemonics, m_registerWords;
    std::vector<std::unique_ptr<Rule>> m_alternatives;
    Rule m_instruction, m_declaration, m_labelDefinition, m_stage, m_program;
};

CAssColourGrammar::CAssColourGrammar(ColourPainter& paint, const CStringArray* labelNames)
    : m_paint(paint), m_labelNames(labelNames)
{
    DefineOperands();
    DefineStatements();
}

bool CAssColourGrammar::IsLabel(const std::string& word) const
{
    if (m_labelNames == nullptr)
        return false;
    const std::string trimmed = TrimmedText(word);
    for (int i = 0; i < m_labelNames->GetSize(); ++i)
        if (TrimmedText((*m_labelNames)[i]) == trimmed)
            return true;
    return false;
}

void CAssColourGrammar::DefineOperands()
{
    ColourPainter& paint = m_paint;
    const auto punctuation = [&paint](const char* text) { return sp::str_p(text)[paint(kBlack)]; };
    m_comma = punctuation(",");
    m_open = punctuation("[");
    m_close = punctuation("]");
    m_equals = punctuation("=");
    m_semicolon = punctuation(";");
    m_parenOpen = punctuation("(");
    m_parenClose = punctuation(")");

    m_xmm = sp::lexeme_d[sp::str_p("xmm") >> sp::range_p('0', '7')][paint(kBlue)];
    m_reg = (sp::str_p("eax") | "ebx" | "ecx" | "edx" | "ebp")[paint(kBlue)];
    // Not a lexeme: blanks and comments inside a name are passed over and belong to its span.
    m_name = (sp::alpha_p >> *sp::alnum_p)[paint(kGreen)];
    m_lane = m_name >> m_open >> Token(sp::range_p('0', '3'))[paint(kOlive)] >> m_close;
    m_indexed = m_name >> m_open >> sp::str_p("eax")[paint(kBlue)] >> m_close;
    m_memory = m_open >> m_reg >> m_close;
    m_int = Token(sp::int_p)[paint(kMaroon)];
    m_wave = (sp::str_p("sine") | "sawtooth" | "triangle")[paint(kOlive)];
    m_imm = m_int | m_wave;
    m_digit = Token(sp::range_p('0', '7'))[paint(kOlive)];
    m_stack = sp::str_p("st") >> m_parenOpen >> m_digit >> m_parenClose;
    m_label = (sp::alpha_p >> *sp::alnum_p)[([this](const char* first, const char* last) {
        m_paint.Add(first, last, IsLabel(std::string(first, last)) ? kBlue : kRed);
    })];
    m_real = sp::real_p;
}

const Rule& CAssColourGrammar::WordRule(std::map<std::string, Rule>& rules, const std::string& word,
                                        TokenColour colour)
{
    const auto [it, added] = rules.try_emplace(word);
    if (added) // the key's text lives as long as the map
        it->second = sp::str_p(it->first.c_str())[m_paint(colour)];
    return it->second;
}

FormParser<Rule> CAssColourGrammar::Form(const ColourForm& form)
{
    std::vector<FormToken<Rule>> tokens{{{}, &WordRule(m_mnemonics, form.mnemonic, kMagenta)}};
    const std::string operands = form.operands;
    for (std::size_t i = 0; i < operands.size(); ++i) {
        const char c = operands[i];
        if (std::islower(static_cast<unsigned char>(c))) {
            std::size_t end = i;
            while (end < operands.size() && std::islower(static_cast<unsigned char>(operands[end])))
                ++end;
            tokens.push_back({{}, &WordRule(m_registerWords, operands.substr(i, end - i), kBlue)});
            i = end - 1;
            continue;
        }
        const Rule* rule = nullptr;
        switch (c) {
        case 'X': rule = &m_xmm; break;
        case 'R': rule = &m_reg; break;
        case 'V': rule = &m_name; break;
        case 'K': rule = &m_lane; break;
        case 'E': rule = &m_indexed; break;
        case 'M': rule = &m_memory; break;
        case 'N': rule = &m_int; break;
        case 'W': rule = &m_imm; break;
        case 'D': rule = &m_digit; break;
        case 'S': rule = &m_stack; break;
        case 'L': rule = &m_label; break;
        case ',': rule = &m_comma; break;
        case '[': rule = &m_open; break;
        case ']': rule = &m_close; break;
        default: tokens.push_back({std::string(1, c), nullptr}); continue; // "+", not coloured
        }
        tokens.push_back({{}, rule});
    }
    tokens.push_back({{}, &m_semicolon});
    return FormParser<Rule>(std::move(tokens));
}

void CAssColourGrammar::DefineStatements()
{
    ColourPainter& paint = m_paint;
    // The forms in table order: each alternative is one form or the alternatives after it.
    const Rule* rest = nullptr;
    for (std::size_t i = std::size(kForms); i-- > 0;) {
        auto alternative = std::make_unique<Rule>();
        if (rest == nullptr)
            *alternative = Form(kForms[i]);
        else
            *alternative = Form(kForms[i]) | *rest;
        rest = alternative.get();
        m_alternatives.push_back(std::move(alternative));
    }
    m_instruction = *rest;

    const auto keyword = [&paint](const char* word) { return sp::str_p(word)[paint(kMagenta)]; };
    m_declaration =
        (keyword("float") >> m_name >> m_open >> m_int >> m_close >>
         !((m_equals >> "rand" >> m_parenOpen >> m_real >> m_comma >> m_real >> m_parenClose) | (m_equals >> m_real)) >>
         m_semicolon) |
        (keyword("float") >> m_name >> m_equals >> m_real >> m_semicolon) |
        (keyword("int") >> m_name >> m_equals >> (m_wave | m_int) >> m_semicolon) |
        ((sp::str_p("streamin") | "polyin" | "monoin" | "polyboolin" | "memin")[paint(kMagenta)] >> m_name >>
         m_semicolon) |
        ((sp::str_p("streamout") | "polyout" | "monoout" | "polyboolout")[paint(kMagenta)] >> m_name >> m_semicolon);
    // The name and its ":" are one span, recorded after the ":"'s own.
    m_labelDefinition = (*sp::alnum_p >> sp::str_p(":")[paint(kBlack)])[paint(kBlue)];
    // Recorded after the number's span, so the whole statement shows black.
    m_stage = (sp::str_p("stage") >> m_int >> m_semicolon)[paint(kBlack)];
    m_program = *(m_instruction | m_declaration | m_labelDefinition | m_stage);
}

void ColourAssemblerText(std::string text, CColourSpanList& spans, const CStringArray& labelNames,
                         const CArray<std::uint16_t>& /*labelOffsets*/)
{
    ColourPainter paint(text.c_str(), spans);
    const CAssColourGrammar grammar(paint, &labelNames);
    sp::parse(text.c_str(), grammar.Start(), CommentSkipParser());
}

} // namespace korvane
