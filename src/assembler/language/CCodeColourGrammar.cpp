// The colouring grammar of the Code language. Names become declared as their declarations are read; a use of a
// name that was not declared earlier in the text is not accepted, so the colouring stops there.
#include "assembler/language/CCommentSkipGrammar.h"
#include "assembler/language/ColourPainter.h"
#include "assembler/language/NestingGuard.h"
#include "assembler/language/SyntaxColouring.h"

#include <boost/spirit/include/classic_core.hpp>
#include <boost/spirit/include/classic_symbols.hpp>

#include <string>

namespace korvane {

namespace {
namespace sp = boost::spirit::classic;
using Rule = CommentSkipRule;
} // namespace

// Spirit rules refer to one another by reference, which lets m_functionCall use m_expression
// before it is defined. The object must therefore stay in place while its rules are in use.
class CCodeColourGrammar {
public:
    explicit CCodeColourGrammar(ColourPainter& paint);
    const Rule& Start() const { return m_program; }

private:
    ColourPainter& m_paint;
    // Filled by the action of m_newName during the parse and read by m_declaredName in the same
    // run.
    sp::symbols<int> m_declared;
    NestingDepth m_nesting;
    Rule m_newName, m_declaredName, m_real, m_count, m_item, m_declaration, m_functionCall, m_factor, m_term,
        m_expression, m_assignment, m_hop, m_loop, m_block, m_program;
};

CCodeColourGrammar::CCodeColourGrammar(ColourPainter& paint) : m_paint(paint)
{
    const auto op = [&paint](const char* text) { return sp::str_p(text)[paint(kMagenta)]; };
    const auto keyword = [&paint](const char* text) { return sp::str_p(text)[paint(kGreen)]; };

    // Not a lexeme: the skipper runs between its characters.
    m_newName = (sp::alpha_p >> *(sp::alnum_p | '_'))[([this](const char* first, const char* last) {
        const std::string name(first, last);
        // Actions run even when their alternative fails later. For "float a[4];" the "=" form
        // reads the name first, then the "[" form reads it again, so the name may already be
        // present.
        if (sp::find(m_declared, name.c_str()) == nullptr)
            m_declared.add(name.c_str());
        m_paint.Add(first, last, kBlue);
    })];
    m_declaredName = (sp::lexeme_d[m_declared] >> sp::eps_p)[paint(kBlue)];
    // With eps_p the parser becomes a sequence, so the action receives the matched range instead
    // of the number's value.
    m_real = (sp::real_p >> sp::eps_p)[paint(kDarkOlive)];
    m_count = (sp::int_p >> sp::eps_p)[paint(kDarkOlive)];

    // The bare name comes last because it would also match the start of the two longer forms.
    m_item = (m_newName >> op("=") >> m_real) |
             (m_newName >> op("[") >> m_count >> op("]") >>
              !((op("=") >> keyword("rand") >> op("(") >> m_real >> op(",") >> m_real >> op(")")) |
                (op("=") >> m_real))) |
             m_newName;
    m_declaration =
        (keyword("float") >> m_item >> *(op(",") >> m_item) >> op(";")) |
        ((sp::str_p("streamin") | "polyin" | "monoin" | "polyboolin")[paint(kMagenta)] >> m_newName >> op(";")) |
        ((sp::str_p("streamout") | "polyout" | "monoout" | "polyboolout")[paint(kMagenta)] >> m_newName >> op(";"));

    const auto call = [&](const char* function) {
        return keyword(function) >> op("(") >> m_expression >> op(")");
    };
    m_functionCall = call("log10") | call("rndint") | (keyword("int") >> '(' >> m_expression >> ')') |
                     call("sin1") | call("cos1") | call("tan1") |
                     (keyword("max") >> op("(") >> m_expression >> op(",") >> m_expression >> op(")")) |
                     (keyword("min") >> op("(") >> m_expression >> op(",") >> m_expression >> op(")"));
    // The first matching alternative wins, so the indexed form precedes the plain name; otherwise
    // "a[0]" would stop after "a". A sign belongs to the number: "-2" is a factor, "-a" is not.
    m_factor = m_functionCall | m_real | (m_declaredName >> op("[") >> m_expression >> op("]")) | m_declaredName |
               (op("(") >> m_expression >> op(")"));
    // All on one level, each with its factor, tried in this order: for "<=" the "<" alternative fails on its
    // factor and "<=" follows.
    const auto then = [&](const char* text) { return op(text) >> m_factor; };
    m_term = m_factor >> *(then("%") | then("*") | then("/") | then("&") | then("|") | then("<") | then("<=") |
                           then(">") | then(">=") | then("==") | then("!="));
    // Parentheses, indices and function arguments all recurse through this rule, so one nesting
    // counter here covers every cycle.
    m_expression = Nested(m_term >> *((op("+") >> m_term) | (op("-") >> m_term)), m_nesting);

    m_assignment = (m_declaredName >> op("=") >> m_expression >> op(";")) |
                   (m_declaredName >> op("[") >> m_expression >> op("]") >> op("=") >> m_expression >> op(";"));
    // The body takes assignments only, so a loop inside a hop, or a hop inside a loop, does not
    // match.
    m_hop = keyword("hop") >> op("(") >> m_count >> op(")") >> op("{") >> *m_assignment >> op("}");
    m_loop = keyword("loop") >> op("(") >> m_count >> op(")") >> op("{") >> *m_assignment >> op("}");
    m_block = (keyword("stage") >> op("(") >> (sp::range_p('0', '3') >> sp::eps_p)[paint(kDarkOlive)] >> op(")") >>
               op("{") >> *(m_assignment | m_hop | m_loop) >> op("}")) |
              m_assignment | m_hop | m_loop;
    // Declarations must all precede the first block; a later one ends the match.
    m_program = *m_declaration >> *m_block;
}

void ColourCodeText(std::string text, CColourSpanList& spans, int /*a*/, int /*b*/)
{
    ColourPainter paint(text.c_str(), spans);
    // A new grammar for each call starts with no declared names.
    const CCodeColourGrammar grammar(paint);
    // The result is not checked: text after the point where matching stops simply gets no further
    // colouring. The parse must use the same buffer that the painter was given.
    sp::parse(text.c_str(), grammar.Start(), CommentSkipParser());
}

} // namespace korvane
