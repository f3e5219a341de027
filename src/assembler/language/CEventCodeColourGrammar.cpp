// The colouring grammar of the event script. It skips white space only, so a comment stops it. Declared names are
// collected as the text is read: a declaration of a name that is already declared is not accepted.
#include "assembler/language/CCommentSkipGrammar.h"
#include "assembler/language/ColourPainter.h"
#include "assembler/language/NestingGuard.h"
#include "assembler/language/SyntaxColouring.h"

#include <boost/spirit/include/classic_core.hpp>
#include <boost/spirit/include/classic_symbols.hpp>

#include <string>

namespace korvane {

namespace sp = boost::spirit::classic;

// The rules are made for each colouring and hold no state of their own, so colourings on several threads do not
// meet.
struct CEventCodeColourGrammar {
    explicit CEventCodeColourGrammar(ColourPainter& paint) : paint(paint) {}
    ColourPainter& paint;
    // The names declared so far in this run.
    mutable sp::symbols<int> declared;
    mutable NestingDepth nesting;

    template <typename ScannerT>
    struct definition {
        using Rule = sp::rule<ScannerT>;

        explicit definition(const CEventCodeColourGrammar& self)
        {
            ColourPainter& paint = self.paint;
            sp::symbols<int>& declared = self.declared;
            const auto magenta = [&paint](const char* text) { return sp::str_p(text)[paint(kMagenta)]; };
            const auto green = [&paint](const char* text) { return sp::str_p(text)[paint(kGreen)]; };
            const auto declareBlue = [&paint, &declared](const char* first, const char* last) {
                const std::string name(first, last);
                if (!name.empty() && sp::find(declared, name.c_str()) == nullptr)
                    declared.add(name.c_str());
                paint.Add(first, last, kBlue);
            };

            const auto word = sp::lexeme_d[sp::alpha_p >> *(sp::alnum_p | '_')];
            // Rejected where a declared name matches at least as long.
            freshName = (word - sp::lexeme_d[declared])[declareBlue];
            statementName = sp::lexeme_d[*sp::alnum_p][declareBlue];
            handlerName = (sp::lexeme_d[declared] >> sp::eps_p)[paint(kBlue)];
            plainName = word;

            declaration = ((sp::str_p("polyin") | "monoin" | "floatin")[paint(kMagenta)] >> freshName >> ';') |
                          ((sp::str_p("polyout") | "monoout" | "floatout")[paint(kMagenta)] >> freshName >> ';');

            factor = sp::int_p | ('(' >> expression >> ')');
            term = factor >> *(('*' >> factor) | ('/' >> factor));
            expression = Nested(term >> *(('+' >> term) | ('-' >> term)), self.nesting);

            statement =
                (statementName >> '=' >> (sp::real_p >> sp::eps_p)[paint(kDarkOlive)] >> magenta(";")) |
                (plainName >> magenta("=") >> expression >> magenta(";")) |
                (statementName >> '.' >> green("trigger") >> '(' >> ')' >> magenta(";")) |
                (statementName >> '.' >> green("midievent") >> magenta("(") >>
                 (sp::str_p("noteon") | "noteoff")[paint(kBlue)] >> magenta(")") >> magenta(";")) |
                (green("sleep") >> magenta("(") >> magenta(")") >> magenta(";"));
            body = *statement;

            handler = (handlerName >> '.' >> green("midievent") >> '(' >> "status" >> ',' >> "channel" >> ',' >>
                       "data1" >> ',' >> "data2" >> ')' >> '{' >> body >> '}') |
                      (handlerName >> '.' >> green("trigger") >> '(' >> ')' >> '{' >> body >> '}');
            program = *declaration >> *handler;
        }

        const Rule& start() const { return program; }

        Rule freshName, statementName, handlerName, plainName, declaration, factor, term, expression, statement,
            body, handler, program;
    };
};

void ColourEventCodeText(std::string text, CColourSpanList& spans, int /*a*/, int /*b*/)
{
    ColourPainter paint(text.c_str(), spans);
    const CEventCodeColourGrammar grammar(paint);
    const CEventCodeColourGrammar::definition<WhiteSpaceScanner> rules(grammar);
    sp::parse(text.c_str(), rules.start(), sp::space_p);
}

} // namespace korvane
