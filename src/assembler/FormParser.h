#pragma once
// A statement form as a parser: a fixed sequence of tokens, each a literal matched character for character or an
// operand rule, with the scanner's skip before every token. The assemblers build one per row of their form tables.
#include "assembler/language/CCommentSkipGrammar.h"

#include <boost/spirit/include/classic_core.hpp>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace korvane {

template <typename RuleT>
struct FormToken {
    std::string literal;
    const RuleT* operand = nullptr;
};

template <typename RuleT>
class FormParser : public boost::spirit::classic::parser<FormParser<RuleT>> {
public:
    using self_t = FormParser<RuleT>;
    template <typename ScannerT>
    struct result {
        using type = typename boost::spirit::classic::match_result<ScannerT, boost::spirit::classic::nil_t>::type;
    };

    explicit FormParser(std::vector<FormToken<RuleT>> tokens) : m_tokens(std::move(tokens)) {}

    template <typename ScannerT>
    typename boost::spirit::classic::parser_result<self_t, ScannerT>::type parse(const ScannerT& scan) const
    {
        namespace sp = boost::spirit::classic;
        scan.at_end();
        const typename ScannerT::iterator_t start = scan.first;
        std::ptrdiff_t length = 0;
        for (const FormToken<RuleT>& token : m_tokens) {
            const std::ptrdiff_t hit = token.operand != nullptr
                                           ? token.operand->parse(scan).length()
                                           : sp::str_p(token.literal.c_str()).parse(scan).length();
            if (hit < 0)
                return scan.no_match();
            length += hit;
        }
        return scan.create_match(length, sp::nil_t(), start, scan.first);
    }

private:
    std::vector<FormToken<RuleT>> m_tokens;
};

} // namespace korvane
