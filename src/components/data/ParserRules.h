#pragma once
// Parser-rule components and the Custom Parser. Rule components linked by Rule connections form a grammar: each
// holds one stored rule, rebuilt from its operands' rules when a fetch arrives with a new request id (which also
// ends the recursion of a cyclic grammar). Composites refer to their operands' rule objects, so a later rebuild of
// an operand is seen; the references are weak, so a rule whose component is gone never matches and cyclic grammars
// keep nothing alive. The Custom Parser parses the text at its input with the grammar at its output 0 and reports
// whether the whole text matched; action rules deliver the matched pieces during the parse.
#include "components/data/CInstNamed.h"
#include "components/data/SpiritParsers.h"

#include <boost/spirit/include/classic_stored_rule.hpp>

#include <memory>
#include <string>

namespace korvane {

// A component that receives the ranges its action matched.
class CRuleActionTarget {
public:
    virtual void OnMatch(const char* first, const char* last) = 0;

protected:
    ~CRuleActionTarget() = default;
};

// The rule object of one rule component: a stored rule (empty, never matching, until first assigned) and the
// component that its actions report to. Owned by its component; every other holder keeps a weak reference.
class CParserRule : public std::enable_shared_from_this<CParserRule> {
public:
    boost::spirit::classic::stored_rule<spirit::PhraseScanner> m_rule;
    // Cleared when the component goes, so an action in a parser copied elsewhere reports nowhere.
    CRuleActionTarget* m_target = nullptr;
};

// How deeply rule references may nest within the parses of one thread. A rule that calls itself further on in the
// text nests once more for every piece it consumes (a comma list three times per item); the limit keeps that
// within a thread's stack: a level takes about 100 to 200 bytes of it in an optimised build.
constexpr int kMaxRuleNesting = 10000;

// Parses the whole text with the rule at phrase level (whitespace skipped, also at the end): true when the rule
// matched and the text was then consumed. A rule that is gone never matches; a rule entered again at the position
// where it is already being parsed (left recursion) does not match there. A parse that reaches kMaxRuleNesting
// fails as a whole and says so through tooDeep.
bool ParseWholeText(const std::weak_ptr<CParserRule>& rule, const std::string& text, bool* tooDeep = nullptr);

// What every rule component shares: the rule object and the rebuild on a new request id.
class CInstRuleBase : public CInstNamed {
public:
    CInstRuleBase(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                  const ComponentNames& names);
    ~CInstRuleBase() override;
    void LeaveEngine() override;

    // The rule object, rebuilt first when the request id is new.
    CParserRule* L2R_GetRule(int wave, int connector) override;
    // Linking never starts anything (Rule Range and Optional Rule keep the base answer).
    bool TriggerOnLink(int index) override;

protected:
    // Asks the operands with the request id and assigns the new parser (or leaves the rule as it was).
    virtual void Rebuild(int wave) = 0;
    // The rule object at the far end of an output's first link, or null.
    CParserRule* Operand(int output, int wave);
    // The weak reference to this component's own rule object, for actions.
    std::weak_ptr<CParserRule> Self() const { return m_rule; }

    std::shared_ptr<CParserRule> m_rule;
    int m_requestId = -1;
};

// A character range from the first to the second character of the text at input 1 (compared as signed
// characters), then output 0's rule. A text shorter than two characters keeps the rule as it was.
class CInstRuleRange : public CInstRuleBase {
public:
    CInstRuleRange(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    bool TriggerOnLink(int index) override;

protected:
    void Rebuild(int wave) override;

private:
    std::string m_text;
};

// The literal text at input 1, then output 0's rule.
class CInstRuleString : public CInstRuleBase {
public:
    CInstRuleString(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

protected:
    void Rebuild(int wave) override;

private:
    std::string m_text;
};

class CInstRuleAlpha : public CInstRuleBase {
public:
    CInstRuleAlpha(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

protected:
    void Rebuild(int wave) override;
};

class CInstRuleAlnum : public CInstRuleBase {
public:
    CInstRuleAlnum(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

protected:
    void Rebuild(int wave) override;
};

// Zero or one of output 0's rule.
class CInstOptionalRule : public CInstRuleBase {
public:
    CInstOptionalRule(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    bool TriggerOnLink(int index) override;

protected:
    void Rebuild(int wave) override;
};

class CInstRulePlus : public CInstRuleBase {
public:
    CInstRulePlus(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

protected:
    void Rebuild(int wave) override;
};

class CInstRuleStar : public CInstRuleBase {
public:
    CInstRuleStar(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

protected:
    void Rebuild(int wave) override;
};

// Output 0's rule then output 1's; with one operand linked a copy of its rule object (its parser of that moment).
class CInstRuleSequence : public CInstRuleBase {
public:
    CInstRuleSequence(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

protected:
    void Rebuild(int wave) override;
};

// Output 0's rule or output 1's, in that order; one operand as Rule Sequence.
class CInstRuleOr : public CInstRuleBase {
public:
    CInstRuleOr(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

protected:
    void Rebuild(int wave) override;
};

// Output 1's rule with the capture action, then output 0's rule. The captured text (trimmed) is answered at
// output 2, which fires with a new wave at every capture.
class CInstRuleAction : public CInstRuleBase, public CRuleActionTarget {
public:
    CInstRuleAction(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    std::string R2L_GetString(int wave, int connector, void* context) override;
    void OnMatch(const char* first, const char* last) override;

protected:
    void Rebuild(int wave) override;

private:
    std::string m_captured;
};

// A number with its action, then output 0's rule. The action converts the matched text (atoi for integers, atof
// for reals, in the "C" locale), holds it as the last value and fires output 1 with a new wave.
class CInstRuleNumber : public CInstRuleBase, public CRuleActionTarget {
public:
    using CInstRuleBase::CInstRuleBase;

protected:
    // Output 1 fires: the last value has been set.
    void Delivered();
};

// The last value is an int, so that every int the text holds comes back as written (a float rounds what lies above
// 2^24, and 2^31 converts back to no int); a number beyond the int range is clamped to it.
class CInstRuleInteger : public CInstRuleNumber {
public:
    CInstRuleInteger(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    // The last value.
    int R2L_GetInt(int wave, int connector) override;
    void OnMatch(const char* first, const char* last) override;

protected:
    void Rebuild(int wave) override;

private:
    int m_lastValue = 0;
};

// The last value is a 32-bit float.
class CInstRuleReal : public CInstRuleNumber {
public:
    CInstRuleReal(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    float R2L_GetFloat(int wave, int connector) override;
    void OnMatch(const char* first, const char* last) override;

protected:
    void Rebuild(int wave) override;

private:
    float m_lastValue = 0.0f;
};

// Parses the text at input 0 at every push with the entry rule fetched at Initialise and OnRefresh: output 2
// ("before"), the parse with its actions, output 1 ("success"), output 3 ("after"), all with the incoming wave.
class CInstCustomParser : public CInstNamed {
public:
    CInstCustomParser(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    void Initialise() override;
    void OnRefresh() override;
    void L2R_TriggerId(int wave, int connector) override;
    // The success flag at output 1, false at any other.
    bool R2L_GetBoolean(int wave, int connector) override;
    bool TriggerOnLink(int index) override;

    // Asks output 0 for the grammar's entry rule with a new wave (nothing without an engine root).
    void FetchRule();
    bool GetSuccess() const { return m_success; }

private:
    std::weak_ptr<CParserRule> m_entry;
    bool m_hasEntry = false;
    bool m_success = false;
};

} // namespace korvane
