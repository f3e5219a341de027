#pragma once
// Small Spirit classic parsers that the in-schematic grammars (parser rules, the State Machine's map) share: the
// phrase-level scanner they run on, a parser that hands its action the matched range instead of the subject's
// value, and the trimming of a matched range.
#include <boost/spirit/include/classic_core.hpp>

#include <cctype>

namespace korvane::spirit {

namespace sp = boost::spirit::classic;

// A character range parsed at phrase level: whitespace (C isspace) is skipped before every primitive.
using PhraseScanner = sp::phrase_scanner_t;

// Matches what the subject matches but carries no attribute, so an action attached to it receives the matched
// (first, last) range (the text of a number rather than its value).
template <typename SubjectT>
struct Matched : sp::parser<Matched<SubjectT>> {
    template <typename ScannerT>
    struct result {
        using type = typename sp::match_result<ScannerT, sp::nil_t>::type;
    };

    explicit Matched(const SubjectT& subject) : m_subject(subject) {}

    template <typename ScannerT>
    typename sp::match_result<ScannerT, sp::nil_t>::type parse(const ScannerT& scan) const
    {
        auto hit = m_subject.parse(scan);
        if (!hit)
            return scan.no_match();
        return scan.create_match(hit.length(), sp::nil_t(), scan.first, scan.first);
    }

    SubjectT m_subject;
};

template <typename SubjectT>
Matched<SubjectT> MatchedText(const SubjectT& subject)
{
    return Matched<SubjectT>(subject);
}

inline bool IsSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Narrows [first, last) by the whitespace at its right end, then at its left end.
inline void Trim(const char*& first, const char*& last)
{
    while (last != first && IsSpace(last[-1]))
        --last;
    while (first != last && IsSpace(*first))
        ++first;
}

// Parses [first, last) at phrase level: true when the parser matched and only whitespace follows the match.
template <typename ParserT>
bool ParseWhole(const char* first, const char* last, const ParserT& parser)
{
    PhraseScanner scan(first, last);
    if (!parser.parse(scan))
        return false;
    while (first != last && IsSpace(*first))
        ++first;
    return first == last;
}

} // namespace korvane::spirit
