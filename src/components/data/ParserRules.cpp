/*
 * Builds text parsers out of linked components. Each rule component owns a shared rule object, and
 * L2R_GetRule pulls the rules behind its outputs and rebuilds its own parser from them, once per
 * wave. Rules refer to each other through weak references, so a grammar may contain loops. The
 * custom parser fetches its entry rule on Initialise and on refresh, and a trigger runs it over a
 * text; action and number rules report their matches to their components while that parse is still
 * running. A stack of entries per thread stops left recursion and too deep nesting.
 */
#include "components/data/ParserRules.h"

#include "components/data/DataPins.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "platform/CLocaleText.h"
#include "platform/MessageBox.h"

#include <string>
#include <utility>
#include <vector>

namespace korvane {

namespace {

namespace sp = boost::spirit::classic;
using spirit::PhraseScanner;

// The name constants below pick their text by position, so a new entry belongs at the end or their
// indexes must move too.
constexpr const char* kRuleDescription[] = {
    "Rule for matching a character between the first and second in the input string.",
    "Optional Rule meaning zero or one.",
    "Parsing Rule Plus meaning one or more.",
    "Rule representing alphabetic characters.",
    "Used for creating a sequence of rules.",
    "Rule representing alphanumeric characters.",
    "Used for extracting a parsing matching string.",
    "Kleene Star rule meaning zero or more.",
    "Used for parsing a string.",
    "Used for creating a parsing Or rule.",
    "Used for parsing an Integer number.",
    "Used for parsing a Real number.",
    "For creating a custom parser.",
};

const ComponentNames kRangeNames{"Rule Range", kRuleDescription[0]};
const ComponentNames kOptionalNames{"Optional Rule", kRuleDescription[1]};
const ComponentNames kPlusNames{"Rule Plus", kRuleDescription[2]};
const ComponentNames kAlphaNames{"Rule Alpha", kRuleDescription[3]};
const ComponentNames kSequenceNames{"Rule Sequence", kRuleDescription[4]};
const ComponentNames kAlnumNames{"Rule Alnum", kRuleDescription[5]};
const ComponentNames kActionNames{"Rule Action", kRuleDescription[6]};
const ComponentNames kStarNames{"Rule Star", kRuleDescription[7]};
const ComponentNames kStringNames{"Rule String", kRuleDescription[8]};
const ComponentNames kOrNames{"Rule Or", kRuleDescription[9]};
const ComponentNames kIntegerNames{"Rule Integer", kRuleDescription[10]};
const ComponentNames kRealNames{"Rule Real", kRuleDescription[11]};
const ComponentNames kCustomParserNames{"Custom Parser", kRuleDescription[12]};

// Where each rule reference of the parses on this thread entered its rule, innermost last. Positions along it never
// fall: a rule starts where its caller stands or further on.
struct RuleEntry {
    // A plain pointer is enough: the reference that pushed the entry holds the rule until the
    // entry is popped.
    const CParserRule* rule;
    const char* position;
};
thread_local std::vector<RuleEntry> t_entries;
// Set when a parse of this thread reached kMaxRuleNesting; every reference then fails until that parse ends.
thread_local bool t_tooDeep = false;

// A rule entered again where it already stands could only go on entering itself (left recursion): that entry fails,
// so the alternatives beside it are tried. Since positions never fall, the innermost entry of the same rule is the
// only one that can stand there.
bool IsLeftRecursion(const CParserRule& rule, const char* position)
{
    // For R := R | "x" on the text "x", the inner R finds itself entered at the same position and
    // fails, so "x" is tried and matches. Had R been entered at an earlier position, the entry
    // would be allowed.
    for (auto entry = t_entries.rbegin(); entry != t_entries.rend(); ++entry)
        if (entry->rule == &rule)
            return entry->position == position;
    return false;
}

// Another component's rule object, embedded by weak reference: a rebuild of that rule is seen, and once its
// component is gone the reference never matches.
struct RuleRef : sp::parser<RuleRef> {
    // Classic Spirit asks each parser for its result type; nil_t says that a match carries no
    // value, only a length.
    template <typename ScannerT>
    struct result {
        using type = typename sp::match_result<ScannerT, sp::nil_t>::type;
    };

    explicit RuleRef(CParserRule& rule) : m_rule(rule.weak_from_this()) {}

    sp::match<sp::nil_t> parse(const PhraseScanner& scan) const
    {
        // The lock keeps the rule alive for the whole parse below, even when an action run by it
        // makes the component go.
        const std::shared_ptr<CParserRule> rule = m_rule.lock();
        if (!rule || t_tooDeep || IsLeftRecursion(*rule, scan.first))
            return scan.no_match();
        if (t_entries.size() >= static_cast<std::size_t>(kMaxRuleNesting)) {
            // With the flag set every further reference fails at once, so the parse unwinds
            // instead of trying the remaining alternatives at full depth.
            t_tooDeep = true;
            return scan.no_match();
        }
        t_entries.push_back({rule.get(), scan.first});
        // Pops the entry on every way out, an exception included. It is declared after the lock
        // and therefore runs before the rule is let go.
        struct Leave {
            ~Leave() { t_entries.pop_back(); }
        } leave;
        return rule->m_rule.parse(scan);
    }

    std::weak_ptr<CParserRule> m_rule;
};

// A literal that keeps its own copy of the text, so that parsers copied elsewhere never refer to a component.
struct Literal : sp::parser<Literal> {
    template <typename ScannerT>
    struct result {
        using type = typename sp::match_result<ScannerT, sp::nil_t>::type;
    };

    explicit Literal(const std::string& text) : m_text(std::make_shared<const std::string>(text)) {}

    sp::match<sp::nil_t> parse(const PhraseScanner& scan) const
    {
        const char* first = m_text->data();
        // The end is passed explicitly, so the text's length counts and not a zero character in
        // it.
        return sp::strlit<const char*>(first, first + m_text->size()).parse(scan);
    }

    std::shared_ptr<const std::string> m_text;
};

// The action of an action rule: reports the matched range to the rule's component, while it exists.
struct ReportMatch {
    // Spirit runs an action as soon as its operand has matched, so a report already made stands
    // even if a later part of the parse fails. The range points into the parsed text, and
    // receivers must copy what they need.
    void operator()(const char* first, const char* last) const
    {
        if (const std::shared_ptr<CParserRule> rule = m_rule.lock(); rule && rule->m_target)
            rule->m_target->OnMatch(first, last);
    }

    std::weak_ptr<CParserRule> m_rule;
};

// The rule := the primitive, followed by the next rule when there is one.
template <typename PrimitiveT>
void AssignThen(CParserRule& rule, const PrimitiveT& primitive, CParserRule* next)
{
    // The next rule is embedded by reference, so when it is rebuilt later this rule follows
    // without a rebuild of its own.
    if (next)
        rule.m_rule = primitive >> RuleRef(*next);
    else
        rule.m_rule = primitive;
}

// Rule Sequence and Rule Or: both operands combined; one alone copied (its parser of this moment); none: as was.
template <typename CombineT>
void AssignBinary(CParserRule& rule, CParserRule* first, CParserRule* second, CombineT combine)
{
    if (first && second)
        rule.m_rule = combine(RuleRef(*first), RuleRef(*second));
    else if (first || second)
        rule.m_rule = (first ? first : second)->m_rule;
}

// The pointers are taken by value, so trimming leaves the caller's range alone.
std::string TrimmedText(const char* first, const char* last)
{
    spirit::Trim(first, last);
    return std::string(first, last);
}

} // namespace

// Gives true only when the whole text matched and the nesting limit was not reached. The entry
// rule goes through a RuleRef like any other, so it counts as the first level. A parse started
// from an action shares the entry stack of the outer one, and both count towards the same limit.
bool ParseWholeText(const std::weak_ptr<CParserRule>& rule, const std::string& text, bool* tooDeep)
{
    const std::shared_ptr<CParserRule> entry = rule.lock();
    if (!entry)
        return false;
    // A parse that an action of this one starts keeps its own depth verdict.
    const bool outerTooDeep = std::exchange(t_tooDeep, false);
    const char* first = text.data();
    const bool matched = spirit::ParseWhole(first, first + text.size(), RuleRef(*entry));
    const bool deep = std::exchange(t_tooDeep, outerTooDeep);
    // The caller may pass null when it does not need to tell too deep nesting from a plain
    // mismatch.
    if (tooDeep)
        *tooDeep = deep;
    return matched && !deep;
}

// ---- The shared base ----

CInstRuleBase::CInstRuleBase(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                             const ComponentNames& names)
    : CInstNamed(synth, parent, type, x, y, names), m_rule(std::make_shared<CParserRule>())
{
}

CInstRuleBase::~CInstRuleBase()
{
    LeaveEngineOnce();
}

void CInstRuleBase::LeaveEngine()
{
    // A running parse may hold the rule object longer than the component lives; without a target
    // its matches are no longer reported.
    m_rule->m_target = nullptr;
    CInstNamed::LeaveEngine();
}

CParserRule* CInstRuleBase::L2R_GetRule(int wave, int)
{
    if (wave != m_requestId) {
        // The wave is noted before rebuilding because rules may be linked in a loop. When Rebuild
        // comes back to this component in the same wave, it gets the rule object at once instead
        // of recursing without end; the reference to it then sees the finished parser.
        m_requestId = wave;
        Rebuild(wave);
    }
    return m_rule.get();
}

// Rules answer false for every connector unless they override this; the range and optional rules
// hand the question back to CInstCustom.
bool CInstRuleBase::TriggerOnLink(int)
{
    return false;
}

// Operands hang on a rule's outputs, so rules are pulled from left to right. Callers treat null as
// no operand.
CParserRule* CInstRuleBase::Operand(int output, int wave)
{
    return m_outputs[output]->L2R_GetRule(wave);
}

// ---- Primitives ----

CInstRuleRange::CInstRuleRange(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstRuleBase(synth, parent, type, x, y, kRangeNames)
{
}

bool CInstRuleRange::TriggerOnLink(int index)
{
    return CInstCustom::TriggerOnLink(index);
}

void CInstRuleRange::Rebuild(int wave)
{
    m_text = m_inputs[1]->R2L_GetString(wave);
    // Pulled before the length check, so the rules behind this one are rebuilt even when the text
    // is too short and this rule keeps its earlier parser.
    CParserRule* next = Operand(0, wave);
    if (m_text.size() < 2)
        return;
    // Characters compare as signed 8-bit values, whatever the compiler's char is; a range whose first character
    // lies above its second matches nothing.
    const auto first = static_cast<signed char>(m_text[0]);
    const auto last = static_cast<signed char>(m_text[1]);
    // Only the first two characters count: "az" accepts a to z, while "a-z" means a to '-', that
    // is 97 to 45, and matches nothing. The next rule is then never reached either.
    if (last < first)
        AssignThen(*m_rule, sp::nothing_p, next);
    else
        AssignThen(*m_rule, sp::range_p(first, last), next);
}

CInstRuleString::CInstRuleString(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstRuleBase(synth, parent, type, x, y, kStringNames)
{
}

void CInstRuleString::Rebuild(int wave)
{
    m_text = m_inputs[1]->R2L_GetString(wave);
    // The literal copies the text, so a later change of m_text does not alter a parser already
    // built.
    AssignThen(*m_rule, Literal(m_text), Operand(0, wave));
}

CInstRuleAlpha::CInstRuleAlpha(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstRuleBase(synth, parent, type, x, y, kAlphaNames)
{
}

void CInstRuleAlpha::Rebuild(int wave)
{
    AssignThen(*m_rule, sp::alpha_p, Operand(0, wave));
}

CInstRuleAlnum::CInstRuleAlnum(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstRuleBase(synth, parent, type, x, y, kAlnumNames)
{
}

void CInstRuleAlnum::Rebuild(int wave)
{
    AssignThen(*m_rule, sp::alnum_p, Operand(0, wave));
}

// ---- Repetitions ----

CInstOptionalRule::CInstOptionalRule(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstRuleBase(synth, parent, type, x, y, kOptionalNames)
{
}

bool CInstOptionalRule::TriggerOnLink(int index)
{
    return CInstCustom::TriggerOnLink(index);
}

void CInstOptionalRule::Rebuild(int wave)
{
    // Without an operand the rule keeps the parser it had; plus and star do the same.
    if (CParserRule* operand = Operand(0, wave))
        m_rule->m_rule = !RuleRef(*operand);
}

CInstRulePlus::CInstRulePlus(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstRuleBase(synth, parent, type, x, y, kPlusNames)
{
}

void CInstRulePlus::Rebuild(int wave)
{
    if (CParserRule* operand = Operand(0, wave))
        m_rule->m_rule = +RuleRef(*operand);
}

CInstRuleStar::CInstRuleStar(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstRuleBase(synth, parent, type, x, y, kStarNames)
{
}

void CInstRuleStar::Rebuild(int wave)
{
    if (CParserRule* operand = Operand(0, wave))
        m_rule->m_rule = *RuleRef(*operand);
}

// ---- Sequence and alternative ----

CInstRuleSequence::CInstRuleSequence(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstRuleBase(synth, parent, type, x, y, kSequenceNames)
{
}

void CInstRuleSequence::Rebuild(int wave)
{
    // Pulled in separate statements so that output 0 is rebuilt before output 1; the order of
    // evaluation inside one call would not be fixed.
    CParserRule* first = Operand(0, wave);
    CParserRule* second = Operand(1, wave);
    AssignBinary(*m_rule, first, second, [](const RuleRef& a, const RuleRef& b) { return a >> b; });
}

CInstRuleOr::CInstRuleOr(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstRuleBase(synth, parent, type, x, y, kOrNames)
{
}

void CInstRuleOr::Rebuild(int wave)
{
    CParserRule* first = Operand(0, wave);
    CParserRule* second = Operand(1, wave);
    // The first alternative that matches wins and the second is not tried after it: "a" before
    // "ab" takes only the a of "ab". The longer text therefore belongs on output 0.
    AssignBinary(*m_rule, first, second, [](const RuleRef& a, const RuleRef& b) { return a | b; });
}

// ---- Actions ----

CInstRuleAction::CInstRuleAction(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstRuleBase(synth, parent, type, x, y, kActionNames)
{
    // The rule object reports to this component until LeaveEngine clears the pointer.
    m_rule->m_target = this;
}

void CInstRuleAction::Rebuild(int wave)
{
    CParserRule* next = Operand(0, wave);
    CParserRule* captured = Operand(1, wave);
    // The action encloses only the rule at output 1, so the captured text never includes what the
    // next rule matches. With nothing to capture, this rule takes over a copy of the next rule's
    // parser.
    if (captured)
        AssignThen(*m_rule, RuleRef(*captured)[ReportMatch{Self()}], next);
    else if (next)
        m_rule->m_rule = next->m_rule;
}

void CInstRuleAction::OnMatch(const char* first, const char* last)
{
    spirit::Trim(first, last);
    // Stored before output 2 fires, so whatever pulls the text in response gets the new match. The
    // text stays until the next match replaces it.
    m_captured.assign(first, last);
    datapins::FireNew(*this, 2);
}

std::string CInstRuleAction::R2L_GetString(int, int, void*)
{
    return m_captured;
}

// Called once the new value is stored, so a component reacting to output 1 reads this match and
// not the one before.
void CInstRuleNumber::Delivered()
{
    datapins::FireNew(*this, 1);
}

CInstRuleInteger::CInstRuleInteger(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstRuleNumber(synth, parent, type, x, y, kIntegerNames)
{
    m_rule->m_target = this;
}

void CInstRuleInteger::Rebuild(int wave)
{
    // An action placed directly on int_p would receive a number; ReportMatch takes a character
    // range, which is why the number is wrapped in MatchedText.
    AssignThen(*m_rule, spirit::MatchedText(sp::int_p)[ReportMatch{Self()}], Operand(0, wave));
}

void CInstRuleInteger::OnMatch(const char* first, const char* last)
{
    m_lastValue = AtoiC(TrimmedText(first, last));
    Delivered();
}

int CInstRuleInteger::R2L_GetInt(int, int)
{
    return m_lastValue;
}

CInstRuleReal::CInstRuleReal(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstRuleNumber(synth, parent, type, x, y, kRealNames)
{
    m_rule->m_target = this;
}

void CInstRuleReal::Rebuild(int wave)
{
    AssignThen(*m_rule, spirit::MatchedText(sp::real_p)[ReportMatch{Self()}], Operand(0, wave));
}

void CInstRuleReal::OnMatch(const char* first, const char* last)
{
    // The text is converted as a double and then narrowed to float: "1.5e3" gives 1500, while
    // digits beyond float precision are lost.
    m_lastValue = static_cast<float>(AtofC(TrimmedText(first, last)));
    Delivered();
}

float CInstRuleReal::R2L_GetFloat(int, int)
{
    return m_lastValue;
}

// ---- Custom Parser ----

CInstCustomParser::CInstCustomParser(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kCustomParserNames)
{
}

// The new id makes the rules reached from output 0 rebuild. A trigger does not fetch, so it parses
// with the rules as they were last built. Only a weak reference is kept, since the rule belongs to
// its component.
void CInstCustomParser::FetchRule()
{
    if (!GetSynth())
        return;
    CParserRule* entry = m_outputs[0]->L2R_GetRule(NewUniqueId());
    // Kept apart from m_entry, because an expired reference looks just like one that was never
    // set, and a trigger treats the two cases differently.
    m_hasEntry = entry != nullptr;
    m_entry = entry ? entry->weak_from_this() : std::weak_ptr<CParserRule>();
}

void CInstCustomParser::Initialise()
{
    FetchRule();
}

void CInstCustomParser::OnRefresh()
{
    FetchRule();
}

void CInstCustomParser::L2R_TriggerId(int wave, int)
{
    // The text is pulled into a copy before anything fires, so events during the parse cannot
    // change what is being parsed.
    const std::string text = m_inputs[0]->R2L_GetString(wave);
    if (!m_hasEntry) {
        // With no rule linked only output 1 fires, and a pull there gives false.
        m_success = false;
        datapins::Fire(*this, 1, wave);
        return;
    }
    // An entry rule whose component has gone since the fetch never matches.
    datapins::Fire(*this, 2, wave);
    bool tooDeep = false;
    m_success = ParseWholeText(m_entry, text, &tooDeep);
    if (tooDeep)
        ShowMessage("CInstCustomParser::L2R_TriggerId> rule nesting>" + std::to_string(kMaxRuleNesting));
    datapins::Fire(*this, 1, wave);
    datapins::Fire(*this, 3, wave);
}

bool CInstCustomParser::R2L_GetBoolean(int, int connector)
{
    // Only output 1 carries the result; a pull on any other connector gives false.
    return ConnectorIndex(connector) == 1 && m_success;
}

bool CInstCustomParser::TriggerOnLink(int)
{
    return false;
}

} // namespace korvane
