#pragma once
// The text skipped before every token of the in-program languages (and between the characters of their names).
// One match is one of: a single white-space character (blank, tab, line feed, vertical tab, form feed, carriage
// return); a line comment from "//" up to and including the next line end ("\r\n", "\r" or "\n") or up to the end of
// the text; a block comment from "/*" up to and including the next "*/" (not nested; without its "*/" it does not
// match). The grammar has no state.
#include <boost/spirit/include/classic_chset.hpp>
#include <boost/spirit/include/classic_core.hpp>

namespace korvane {

// The skip rule as a plain parser: languages that skip very often use it directly as their skipper, which spares
// the grammar's definition lookup on every skip.
inline auto CommentSkipParser()
{
    using namespace boost::spirit::classic;
    return chset_p(" \t\n\v\f\r") | (str_p("//") >> *(anychar_p - eol_p) >> (eol_p | end_p)) |
           (str_p("/*") >> *(anychar_p - str_p("*/")) >> str_p("*/"));
}
using CommentSkipParserType = decltype(CommentSkipParser());

// Scanner and rule of the languages that skip white space and comments before every token.
using CommentSkipScanner = boost::spirit::classic::scanner<
    const char*, boost::spirit::classic::scanner_policies<
                     boost::spirit::classic::skip_parser_iteration_policy<CommentSkipParserType>>>;
using CommentSkipRule = boost::spirit::classic::rule<CommentSkipScanner>;

// Scanner of the parses that skip white space only (space_p).
using WhiteSpaceScanner = boost::spirit::classic::scanner<
    const char*,
    boost::spirit::classic::scanner_policies<boost::spirit::classic::skipper_iteration_policy<>>>;

struct CCommentSkipGrammar : public boost::spirit::classic::grammar<CCommentSkipGrammar> {
    template <typename ScannerT>
    struct definition {
        explicit definition(const CCommentSkipGrammar&) { skip = CommentSkipParser(); }

        const boost::spirit::classic::rule<ScannerT>& start() const { return skip; }

        boost::spirit::classic::rule<ScannerT> skip;
    };
};

} // namespace korvane
