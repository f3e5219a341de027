/*
 * Parses assembler text one statement at a time and hands each to a listener as a CStatement. The
 * grammar is a list of entries, each a literal lead and a Spirit rule, built once from the
 * instruction form table and the fixed declarations, then sorted into buckets by first character.
 * For each statement the parser skips blanks and comments, tries the entries of the matching
 * bucket in order and takes the first whose rule hits. The rules' actions write into a single
 * shared CStatement, so the two public functions take the engine lock before they touch the
 * grammar.
 */
#include "assembler/AssemblerGrammar.h"

#include "assembler/CCode.h"
#include "assembler/FormParser.h"
#include "assembler/InstructionForms.h"
#include "assembler/language/CCommentSkipGrammar.h"
#include "runtime/EngineLock.h"
#include "platform/CLocaleText.h"

#include <boost/spirit/include/classic_chset.hpp>
#include <boost/spirit/include/classic_core.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace korvane {

namespace {

namespace sp = boost::spirit::classic;

using Rule = CommentSkipRule;

using Token = FormToken<Rule>;

// The rules' actions capture this, so the object must stay where it was built; Grammar() keeps it
// in a static.
class AssemblerGrammar {
public:
    AssemblerGrammar();
    std::size_t Parse(const char* text, CAssemblerListener& listener);
    bool IsLead(std::string_view word) const;

private:
    struct Entry {
        std::string lead; // the literal the statement begins with; empty for the label
        CStatement::Kind kind;
        const CInstructionForm* form = nullptr;
        int connectorKind = 0;
        Rule rule;
    };

    void DefineOperands();
    void AddForms();
    void AddDeclarations();
    Entry& AddEntry(std::string lead, CStatement::Kind kind);
    void BuildBuckets();
    const char* Skip(const char* position, const char* end) const;

    // Actions that store what an operand matched.
    auto SetInt(int CStatement::*field, int value)
    {
        return [this, field, value](const char*, const char*) { m_captured.*field = value; };
    }
    auto SetDigit(int CStatement::*field)
    {
        return [this, field](char digit) { m_captured.*field = digit - '0'; };
    }
    auto SetTable(int kind)
    {
        return [this, kind](const char* first, const char* last) {
            // The view points into the parsed text, so a listener that keeps the name beyond the
            // text's life has to copy it.
            m_captured.table = kind;
            m_captured.tableName = std::string_view(first, static_cast<std::size_t>(last - first));
        };
    }
    auto SetReal(float CStatement::*field)
    {
        return [this, field](const char* first, const char* last) {
            m_captured.*field = static_cast<float>(AtofC(std::string(first, last)));
        };
    }

    const CommentSkipParserType m_skipper = CommentSkipParser();
    CStatement m_captured;

    Rule m_sseFirst, m_sseSecond, m_regFirst, m_regSecond, m_name, m_lane, m_varLane, m_varIndexed, m_int,
        m_intOrTable, m_digit, m_real, m_realHigh, m_label;
    // Held by pointer so that an Entry keeps its address while the list grows; the buckets and the
    // references from AddEntry rely on that.
    std::vector<std::unique_ptr<Entry>> m_entries;
    // Per first character, the entries that can begin there, in matching order.
    std::array<std::vector<const Entry*>, 256> m_buckets;
};

AssemblerGrammar::AssemblerGrammar()
{
    // The order matters: entries are tried in the order they are added, the forms copy pointers to
    // the operand rules, and the buckets need the complete list. The label comes after the
    // instructions and declarations.
    DefineOperands();
    AddForms();
    AddDeclarations();
    AddEntry("", CStatement::kLabel).rule = m_label;
    AddEntry("stage", CStatement::kStage).rule =
        sp::str_p("stage") >> sp::int_p[([this](int stage) { m_captured.stage = stage; })] >>
        sp::eps_p([this] { return m_captured.stage >= 0 && m_captured.stage <= 3; }) >> ';';
    BuildBuckets();
}

void AssemblerGrammar::DefineOperands()
{
    const auto letter = sp::chset_p("a-zA-Z");
    const auto letterOrDigit = sp::chset_p("a-zA-Z0-9");

    // lexeme_d switches skipping off, so "xmm3" matches but "xmm 3" does not. First and second
    // operand have separate rules because each stores into its own field.
    m_sseFirst = sp::lexeme_d[sp::str_p("xmm") >> sp::range_p('0', '7')[SetDigit(&CStatement::x)]];
    m_sseSecond = sp::lexeme_d[sp::str_p("xmm") >> sp::range_p('0', '7')[SetDigit(&CStatement::y)]];
    const auto registers = [this](int CStatement::*field) {
        return sp::str_p("eax")[SetInt(field, kEax)] | sp::str_p("ebx")[SetInt(field, kEbx)] |
               sp::str_p("ecx")[SetInt(field, kEcx)] | sp::str_p("edx")[SetInt(field, kEdx)] |
               sp::str_p("ebp")[SetInt(field, kEbp)];
    };
    m_regFirst = registers(&CStatement::reg1);
    m_regSecond = registers(&CStatement::reg2);

    // A name may hold skipped text between its characters; the view spans it.
    m_name = (letter >> *letterOrDigit)[([this](const char* first, const char* last) {
        m_captured.name = std::string_view(first, static_cast<std::size_t>(last - first));
    })];
    m_lane = sp::ch_p('[') >> sp::range_p('0', '3')[SetDigit(&CStatement::lane)] >> ']';
    m_varLane = m_name >> m_lane;
    m_varIndexed = m_name >> sp::str_p("[eax]");
    m_int = sp::int_p[([this](int value) { m_captured.imm = value; })];
    // A table name sets table and tableName, a plain number sets imm; the listener tells them
    // apart by these fields.
    m_intOrTable = sp::str_p("sine")[SetTable(CCode::kSineWave)] | sp::str_p("sawtooth")[SetTable(CCode::kSawWave)] |
                   sp::str_p("triangle")[SetTable(CCode::kTriangleWave)] | m_int;
    m_digit = sp::range_p('0', '7')[SetDigit(&CStatement::digit)];
    // Reals are converted from their text, in the "C" locale.
    m_real = (sp::real_p >> sp::eps_p)[SetReal(&CStatement::real)];
    // The eps_p turns the number into a sequence, whose action receives the matched text; an
    // action on real_p alone would receive a converted double.
    m_realHigh = (sp::real_p >> sp::eps_p)[SetReal(&CStatement::real2)];
    // A label is its text up to the ":", skipped text included.
    m_label = (*letterOrDigit >> ':')[([this](const char* first, const char* last) {
        // last is just past the colon, hence the 1: "loop:" gives "loop". A lone ":" also matches,
        // with an empty name.
        m_captured.name = std::string_view(first, static_cast<std::size_t>(last - 1 - first));
    })];
}

void AssemblerGrammar::AddForms()
{
    // Turns each pattern into tokens: a word, a single punctuation character, or "$" and a letter
    // for an operand. Entries keep a pointer to their form, so the form table must outlive the
    // grammar.
    for (const CInstructionForm& form : GetInstructionForms()) {
        std::vector<Token> tokens;
        const std::string& pattern = form.pattern;
        for (std::size_t i = 0; i < pattern.size();) {
            const char c = pattern[i];
            if (c == ' ') {
                ++i;
            } else if (c == '$') {
                // The position of a letter here is its index in operands, so both lists must
                // change together: "$R" is at 2 and picks m_regFirst. A pattern may use only these
                // letters, as the lookup has no fallback.
                static const std::string kLetters = "XYRQVKENWDIL";
                const Rule* const operands[] = {&m_sseFirst, &m_sseSecond, &m_regFirst, &m_regSecond,
                                                &m_name,     &m_varLane,   &m_varIndexed, &m_int,
                                                &m_intOrTable, &m_digit,   &m_digit,    &m_name};
                tokens.push_back({{}, operands[kLetters.find(pattern[i + 1])]});
                i += 2;
            } else if (std::isalnum(static_cast<unsigned char>(c))) {
                std::size_t end = i;
                while (end < pattern.size() && std::isalnum(static_cast<unsigned char>(pattern[end])))
                    ++end;
                tokens.push_back({pattern.substr(i, end - i), nullptr});
                i = end;
            } else {
                tokens.push_back({std::string(1, c), nullptr});
                ++i;
            }
        }
        tokens.push_back({";", nullptr});
        Entry& entry = AddEntry(form.mnemonic, CStatement::kInstruction);
        entry.form = &form;
        entry.rule = FormParser<Rule>(std::move(tokens));
    }
}

void AssemblerGrammar::AddDeclarations()
{
    const auto setMode = [this](int mode) { return SetInt(&CStatement::mode, mode); };
    // For "float a[4]=rand(-1,1);" this captures count 4, real -1, real2 1 and mode kRandom.
    // Without an initializer, mode keeps its CStatement default. A count out of range fails the
    // rule.
    AddEntry("float", CStatement::kFloatArray).rule =
        sp::str_p("float") >> m_name >> '[' >> sp::int_p[([this](int count) { m_captured.count = count; })] >> ']' >>
        sp::eps_p([this] { return m_captured.count >= 1 && m_captured.count <= CArrayVar::kMaxElementCount; }) >>
        !(sp::ch_p('=') >>
          ((sp::str_p("rand") >> '(' >> m_real >> ',' >> m_realHigh >> ')')[setMode(CArrayVar::kRandom)] |
           m_real[setMode(CArrayVar::kConstant)])) >>
        ';';
    // Shares its lead with the array entry: "float g=0.5;" fails there at the missing "[" and is
    // then matched here.
    AddEntry("float", CStatement::kFloat).rule = sp::str_p("float") >> m_name >> '=' >> m_real >> ';';
    AddEntry("int", CStatement::kInt).rule = sp::str_p("int") >> m_name >> '=' >> m_intOrTable >> ';';

    static const struct {
        const char* keyword;
        CStatement::Kind kind;
        int connectorKind;
    } kConnectors[] = {{"polyin", CStatement::kInput, 5},       {"monoin", CStatement::kInput, 6},
                       {"polyboolin", CStatement::kInput, 25},  {"memin", CStatement::kInput, 35},
                       {"streamin", CStatement::kInput, 39},    {"polyout", CStatement::kOutput, 5},
                       {"monoout", CStatement::kOutput, 6},     {"polyboolout", CStatement::kOutput, 25},
                       {"streamout", CStatement::kOutput, 39}};
    for (const auto& connector : kConnectors) {
        Entry& entry = AddEntry(connector.keyword, connector.kind);
        entry.connectorKind = connector.connectorKind;
        entry.rule = sp::str_p(connector.keyword) >> m_name >> ';';
    }
}

AssemblerGrammar::Entry& AssemblerGrammar::AddEntry(std::string lead, CStatement::Kind kind)
{
    m_entries.push_back(std::make_unique<Entry>());
    Entry& entry = *m_entries.back();
    entry.lead = std::move(lead);
    entry.kind = kind;
    return entry;
}

void AssemblerGrammar::BuildBuckets()
{
    for (int c = 0; c < 256; ++c) {
        // The label has no lead, so it enters the bucket of each character that can start one; ":"
        // is included for the empty label.
        const bool labelStart = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':';
        for (const std::unique_ptr<Entry>& entry : m_entries)
            if (entry->lead.empty() ? labelStart : static_cast<unsigned char>(entry->lead[0]) == c)
                m_buckets[static_cast<std::size_t>(c)].push_back(entry.get());
    }
}

const char* AssemblerGrammar::Skip(const char* position, const char* end) const
{
    return sp::parse(position, end, *m_skipper).stop;
}

// Returns the offset where parsing stopped: the text's length when all was accepted, otherwise the
// start of the statement that matched no entry or that the listener refused.
std::size_t AssemblerGrammar::Parse(const char* text, CAssemblerListener& listener)
{
    const char* const end = text + std::strlen(text);
    const char* position = text;
    for (;;) {
        position = Skip(position, end);
        if (position == end)
            break;
        const Entry* matched = nullptr;
        const char* next = position;
        for (const Entry* entry : m_buckets[static_cast<unsigned char>(*position)]) {
            // A cheap byte comparison spares running rules that cannot match. The lead is not
            // consumed, since the rule matches it again.
            const std::size_t leadLength = entry->lead.size();
            if (static_cast<std::size_t>(end - position) < leadLength ||
                std::memcmp(position, entry->lead.data(), leadLength) != 0)
                continue;
            // Cleared for each attempt, because a rule that fails halfway has already run some of
            // its actions.
            m_captured = CStatement{};
            const sp::parse_info<const char*> info = sp::parse(position, end, entry->rule, m_skipper);
            if (info.hit) {
                matched = entry;
                next = info.stop;
                break;
            }
        }
        if (matched == nullptr)
            break;
        m_captured.kind = matched->kind;
        m_captured.form = matched->form;
        if (matched->kind == CStatement::kInput || matched->kind == CStatement::kOutput)
            m_captured.connectorKind = matched->connectorKind;
        // position has not moved yet, so a refusal reports the start of this statement.
        if (!listener.OnStatement(m_captured))
            break;
        position = next;
    }
    return static_cast<std::size_t>(position - text);
}

bool AssemblerGrammar::IsLead(std::string_view word) const
{
    // The label's lead is empty, so without the test an empty word would count as a keyword.
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [word](const std::unique_ptr<Entry>& entry) { return !word.empty() && entry->lead == word; });
}

AssemblerGrammar& Grammar()
{
    static AssemblerGrammar grammar;
    return grammar;
}

} // namespace

std::size_t ParseAssemblerText(const char* text, CAssemblerListener& listener)
{
    // Held for the whole parse, listener calls included, because the statement being filled
    // belongs to the shared grammar.
    CEngineLock lock;
    return Grammar().Parse(text, listener);
}

bool IsStatementKeyword(std::string_view word)
{
    CEngineLock lock;
    return Grammar().IsLead(word);
}

} // namespace korvane
