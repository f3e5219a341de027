#pragma once
// The grammar of the Code language. Alternatives are tried in the order written; a translation step attached to a
// part runs as soon as that part has matched, also inside an alternative that fails later (for "a<=b" the "<"
// alternative matches "<", fails on "=b" without a step, and "<=" follows). Declarations come before the first
// item. Variables and arrays are the longest names of the translation's tables that the text continues with, with
// no word boundary. What was translated before a stop stays; the statement or declaration tried last tells where
// the parse stopped.
//
// The rules are made for each translation (definition<CommentSkipScanner>) and hold no state of their own, so
// translations on several threads do not meet.
#include "assembler/language/CodeTranslation.h"

#include <boost/spirit/include/classic_core.hpp>

#include <string>

namespace korvane {

struct CodeLanguageGrammar {
    explicit CodeLanguageGrammar(CodeTranslation& translation) : translation(translation) {}
    CodeTranslation& translation;

    template <typename ScannerT>
    struct definition {
        using Rule = boost::spirit::classic::rule<ScannerT>;

        explicit definition(const CodeLanguageGrammar& self)
        {
            namespace sp = boost::spirit::classic;
            using T = CodeTranslation;
            T& t = self.translation;
            const auto step = [&t](void (T::*f)()) { return [&t, f](auto&&...) { (t.*f)(); }; };
            const auto binary = [&t](T::Operator op) { return [&t, op](const char*, const char*) { t.Binary(op); }; };
            const auto text = [](auto f) {
                return [f](const char* first, const char* last) { f(std::string(first, last)); };
            };

            name = sp::lexeme_d[sp::alpha_p >> *(sp::alnum_p | '_')];
            number = sp::real_p[([&t](double value) { t.SetNumber(value); })];
            variable = sp::lexeme_d[t.m_variables];
            array = sp::lexeme_d[t.m_arrays];

            // Declarations.
            const auto copy = [&t](const char* first, const char* last) { t.CopyDeclaration(first, last); };
            const auto addVariable = text([&t](const std::string& n) { t.AddVariableName(n); });
            inputDeclaration = ((sp::str_p("streamin") | "polyin" | "monoin" | "polyboolin") >> name[addVariable] >>
                                ';')[copy];
            outputDeclaration = ((sp::str_p("streamout") | "polyout" | "monoout" | "polyboolout") >>
                                 name[addVariable] >> ';')[copy];
            initialiser = (sp::ch_p('=') >> "rand" >> '(' >> number[step(&T::RandLow)] >> ',' >>
                           number[step(&T::RandHigh)] >> ')')[step(&T::RandInitialiser)] |
                          (sp::ch_p('=') >> number)[step(&T::ValueInitialiser)];
            const auto arrayName = text([&t](const std::string& n) {
                t.SetDeclarationName(n);
                t.AddArrayName(n);
            });
            arrayItem = (name[arrayName] >> '[' >> sp::uint_p[([&t](unsigned n) { t.SetArraySize(n); })] >> ']' >>
                         !initialiser)[step(&T::DeclareArray)];
            const auto scalarName = text([&t](const std::string& n) {
                t.SetDeclarationName(n);
                t.AddVariableName(n);
            });
            scalarItem = ((name[scalarName] >> '=' >> number) | name[scalarName][step(&T::ZeroValue)])[step(
                &T::DeclareScalar)];
            floatDeclaration = sp::str_p("float") >> (arrayItem | scalarItem) >> *(',' >> (arrayItem | scalarItem)) >>
                               ';';
            // Where each declaration and statement starts (after the white space and comments before it), for the
            // line at which a translation stops.
            const auto mark = sp::eps_p[([&t](const char* first, const char*) { t.MarkStatement(first); })];
            declaration = mark >> (floatDeclaration | inputDeclaration | outputDeclaration);

            // Expressions.
            const auto call = [&](const char* function, void (T::*f)()) {
                return (sp::str_p(function) >> '(' >> expression >> ')')[step(f)];
            };
            const auto call2 = [&](const char* function, void (T::*f)()) {
                return (sp::str_p(function) >> '(' >> expression >> ',' >> expression >> ')')[step(f)];
            };
            functionCall = call("log10", &T::Log10) | call("rndint", &T::Rndint) | call("int", &T::Int) |
                           call("sin1", &T::Sin1) | call("cos1", &T::Cos1) | call("tan1", &T::Tangent) |
                           call2("min", &T::Min) | call2("max", &T::Max);
            const auto atStart = [&t](void (T::*f)(const char*)) {
                return [&t, f](const char* first, const char*) { (t.*f)(first); };
            };
            elementRead = ((array >> '[' >> expression)[atStart(&T::ElementIndex)] >> ']')[atStart(&T::ReadElement)];
            factor = functionCall | number[step(&T::PushConstant)] | elementRead |
                     variable[text([&t](const std::string& n) { t.PushVariable(n); })] | ('(' >> expression >> ')');
            term = factor >> *((sp::ch_p('%') >> factor)[step(&T::Remainder)] |
                               (sp::ch_p('*') >> factor)[binary(T::kMultiply)] |
                               (sp::ch_p('/') >> factor)[binary(T::kDivide)] |
                               (sp::ch_p('&') >> factor)[binary(T::kAnd)] |
                               (sp::ch_p('|') >> factor)[binary(T::kOr)] |
                               (sp::ch_p('<') >> factor)[binary(T::kLess)] |
                               (sp::str_p("<=") >> factor)[binary(T::kLessOrEqual)] |
                               (sp::ch_p('>') >> factor)[binary(T::kGreater)] |
                               (sp::str_p(">=") >> factor)[binary(T::kGreaterOrEqual)] |
                               (sp::str_p("==") >> factor)[binary(T::kEqual)] |
                               (sp::str_p("!=") >> factor)[binary(T::kNotEqual)]);
            expression = Nested(term >> *((sp::ch_p('+') >> term)[binary(T::kAdd)] |
                                          (sp::ch_p('-') >> term)[binary(T::kSubtract)]),
                                t.m_nesting);

            // Statements and blocks.
            const auto target = [&t](const char* first, const char* last) { t.SetAssignmentTarget(first, last); };
            assignment = (variable[target] >> '=' >> expression >> ';')[step(&T::Assign)];
            elementAssignment = (array[target] >> '[' >> expression[step(&T::TargetIndex)] >> ']' >> '=' >>
                                 expression >> ';')[step(&T::AssignElement)];
            statement = mark >> (assignment | elementAssignment);
            hopBlock = sp::str_p("hop") >> '(' >> sp::uint_p[([&t](unsigned n) { t.SetHopCount(n); })] >>
                       sp::ch_p(')')[step(&T::HopOpen)] >> '{' >> *statement >> sp::ch_p('}')[step(&T::HopClose)];
            loopBlock = sp::str_p("loop") >> '(' >> sp::uint_p[([&t](unsigned n) { t.SetLoopCount(n); })] >>
                        sp::ch_p(')')[step(&T::LoopOpen)] >> '{' >> *statement >> sp::ch_p('}')[step(&T::LoopClose)];
            stageBlock = sp::str_p("stage") >> '(' >> sp::range_p('0', '3')[([&t](char d) { t.SetStageNumber(d); })] >>
                         sp::ch_p(')')[step(&T::StageOpen)] >> '{' >> *(statement | hopBlock | loopBlock) >>
                         sp::ch_p('}')[step(&T::StageClose)];
            item = stageBlock | statement | hopBlock | loopBlock;
            // A translation that stopped (out of registers, a number or a count it cannot write, nesting past its
            // bound) reads no further declaration or item.
            const auto running = sp::eps_p([&t] { return t.Running(); });
            program = *(running >> declaration) >> *(running >> item);
        }

        const Rule& start() const { return program; }

        Rule name, number, variable, array, inputDeclaration, outputDeclaration, initialiser, arrayItem, scalarItem,
            floatDeclaration, declaration, functionCall, elementRead, factor, term, expression, assignment,
            elementAssignment, statement, hopBlock, loopBlock, stageBlock, item, program;
    };
};

} // namespace korvane
