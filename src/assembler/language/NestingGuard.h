#pragma once
// A bound on how deeply the recursive rules of the in-program languages (parenthesised expressions, function
// arguments, element indices) enter themselves in one parse. Each level costs the parser library a run of nested
// calls, so text nested without end would exhaust the stack of the thread that reads it: past the bound the guarded
// rule does not match, and the parse stops there as at any text that no rule accepts.
#include <boost/spirit/include/classic_core.hpp>

namespace korvane {

// The depth of one parse, with the bound: far above what anyone writes, and a few hundred kilobytes of stack at
// most.
class NestingDepth {
public:
    static constexpr int kMaxDepth = 100;

    // False when one more level would pass the bound (and from then on Exceeded is true).
    bool Enter()
    {
        if (m_depth >= kMaxDepth) {
            m_exceeded = true;
            return false;
        }
        ++m_depth;
        return true;
    }
    void Leave() { --m_depth; }
    bool Exceeded() const { return m_exceeded; }

private:
    int m_depth = 0;
    bool m_exceeded = false;
};

template <typename SubjectT>
class NestingGuardParser
    : public boost::spirit::classic::unary<SubjectT, boost::spirit::classic::parser<NestingGuardParser<SubjectT>>> {
public:
    using self_t = NestingGuardParser<SubjectT>;
    using base_t = boost::spirit::classic::unary<SubjectT, boost::spirit::classic::parser<self_t>>;

    template <typename ScannerT>
    struct result {
        using type = typename boost::spirit::classic::parser_result<SubjectT, ScannerT>::type;
    };

    NestingGuardParser(const SubjectT& subject, NestingDepth& depth) : base_t(subject), m_depth(&depth) {}

    template <typename ScannerT>
    typename boost::spirit::classic::parser_result<self_t, ScannerT>::type parse(const ScannerT& scan) const
    {
        if (!m_depth->Enter())
            return scan.no_match();
        auto hit = this->subject().parse(scan);
        m_depth->Leave();
        return hit;
    }

private:
    NestingDepth* m_depth;
};

// The subject, matched only while the depth stays within its bound.
template <typename SubjectT>
NestingGuardParser<SubjectT> Nested(const SubjectT& subject, NestingDepth& depth)
{
    return NestingGuardParser<SubjectT>(subject, depth);
}

} // namespace korvane
