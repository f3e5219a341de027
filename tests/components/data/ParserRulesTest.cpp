#include "components/data/ParserRules.h"
#include "registry/ConnectionKind.h"
#include "support/QuietMessages.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <thread>

using namespace korvane;
using namespace korvane::test;

namespace {

// A Custom Parser fed by a text source, rule components made by the factory, and a log of what the parser and the
// action rules fire, in order.
class Grammar {
public:
    Grammar()
        : text(s.Add({}, {kKindString})), parser(Make<CInstCustomParser>(243))
    {
        s.Link(text, 0, parser, 0);
        Watch(parser, 2, [] { return std::string("before"); });
        Watch(parser, 1, [this] { return std::string(parser.GetSuccess() ? "success" : "failure"); });
        Watch(parser, 3, [] { return std::string("after"); });
    }

    template <class T>
    T& Make(int typeId)
    {
        return dynamic_cast<T&>(s.Create(typeId));
    }
    // A rule component whose input 0 is linked from the output.
    template <class T>
    T& Rule(int typeId, CInstCustom& user, int output)
    {
        T& rule = Make<T>(typeId);
        s.Link(user, output, rule, 0);
        return rule;
    }
    // A component with a text source at input 1 (Rule String, Rule Range).
    template <class T>
    T& Text(int typeId, CInstCustom& user, int output, const std::string& value)
    {
        T& rule = Rule<T>(typeId, user, output);
        TestComponent& source = s.Add({}, {kKindString});
        source.m_strings[0] = value;
        s.Link(source, 0, rule, 1);
        sources[&rule] = &source;
        return rule;
    }
    void SetText(CInstCustom& rule, const std::string& value) { sources.at(&rule)->m_strings[0] = value; }

    // Logs describe() whenever the output fires.
    void Watch(CInstCustom& component, int output, std::function<std::string()> describe)
    {
        TestComponent& sink = s.Add({kKindTrigger}, {});
        s.Link(component, output, sink, 0);
        sink.m_onTrigger = [this, describe](int, int) { log.push_back(describe()); };
    }
    void WatchInteger(CInstRuleInteger& rule)
    {
        Watch(rule, 1, [&rule] { return std::to_string(rule.R2L_GetInt(0, 1)); });
    }
    void WatchCapture(CInstRuleAction& rule)
    {
        Watch(rule, 2, [&rule] { return "'" + rule.R2L_GetString(0, 2, nullptr) + "'"; });
    }

    bool Parse(const std::string& value)
    {
        if (!fetched) {
            parser.Initialise();
            fetched = true;
        }
        log.clear();
        text.m_strings[0] = value;
        parser.L2R_TriggerId(parser.NewUniqueId(), 0);
        return parser.R2L_GetBoolean(0, 1);
    }

    SchematicBuilder s;
    TestComponent& text;
    CInstCustomParser& parser;
    std::map<CInstCustom*, TestComponent*> sources;
    std::vector<std::string> log;
    bool fetched = false;
};

using Log = std::vector<std::string>;

struct ParseCase {
    const char* text;
    bool success;
    Log log;
};

void ExpectParses(Grammar& g, const std::vector<ParseCase>& cases)
{
    for (const ParseCase& c : cases) {
        EXPECT_EQ(g.Parse(c.text), c.success) << '"' << c.text << '"';
        EXPECT_EQ(g.log, c.log) << '"' << c.text << '"';
    }
}

} // namespace

TEST(ParserRulesTest, AnIntegerEntryRuleDeliversTheIntAsWrittenAndFiresBeforeSuccessAfterInOrder)
{
    Grammar g;
    auto& integer = g.Rule<CInstRuleInteger>(245, g.parser, 0);
    g.WatchInteger(integer);
    ExpectParses(g, {
                        {"  12  ", true, {"before", "12", "success", "after"}},
                        {"-7", true, {"before", "-7", "success", "after"}},
                        {"+3", true, {"before", "3", "success", "after"}},
                        // Every int comes back whole: above 2^24, and at both ends of the range.
                        {"16777217", true, {"before", "16777217", "success", "after"}},
                        {"2147483647", true, {"before", "2147483647", "success", "after"}},
                        {"-2147483648", true, {"before", "-2147483648", "success", "after"}},
                        // A matched prefix has fired its action.
                        {"12 x", false, {"before", "12", "failure", "after"}},
                        {"", false, {"before", "failure", "after"}},
                        // Beyond 32 bits the integer parser fails.
                        {"99999999999", false, {"before", "failure", "after"}},
                    });
}

TEST(ParserRulesTest, PrimitivesMatchAfterWhitespaceAndTheirCharactersFollowOneAnother)
{
    Grammar g;
    auto& literal = g.Text<CInstRuleString>(247, g.parser, 0, "ab");
    auto& alpha = g.Rule<CInstRuleAlpha>(254, literal, 0);
    g.Rule<CInstRuleAlnum>(251, alpha, 0);
    ExpectParses(g, {
                        {"abc1", true, {"before", "success", "after"}},
                        {" \t\nab c \r 9 \f\v", true, {"before", "success", "after"}},
                        {"a bc1", false, {"before", "failure", "after"}},
                        {"ab1c", false, {"before", "failure", "after"}},
                        {"abc", false, {"before", "failure", "after"}},
                    });
}

TEST(ParserRulesTest, RuleStringAndRuleRangeEdgeCases)
{
    {
        Grammar g;
        g.Text<CInstRuleString>(247, g.parser, 0, "");
        EXPECT_TRUE(g.Parse(""));
        EXPECT_TRUE(g.Parse("  "));
        EXPECT_FALSE(g.Parse("x"));
    }
    {
        // "a" keeps the rule as it was: never built, it never matches.
        Grammar g;
        auto& range = g.Text<CInstRuleRange>(265, g.parser, 0, "a");
        EXPECT_FALSE(g.Parse("a"));
        g.SetText(range, "az");
        g.parser.FetchRule();
        EXPECT_TRUE(g.Parse("  q"));
        EXPECT_FALSE(g.Parse("Q"));
        EXPECT_FALSE(g.Parse("qq"));
        // A shorter text now keeps the "az" range.
        g.SetText(range, "0");
        g.parser.FetchRule();
        EXPECT_TRUE(g.Parse("z"));
        // Characters compare signed: from 'a' to a byte above 127 is an empty range.
        g.SetText(range, "a\xe9");
        g.parser.FetchRule();
        EXPECT_FALSE(g.Parse("b"));
        EXPECT_FALSE(g.Parse("\xe9"));
        g.SetText(range, "\xe0\xef");
        g.parser.FetchRule();
        EXPECT_TRUE(g.Parse("\xe9"));
    }
}

TEST(ParserRulesTest, RepetitionsAndAlternativesBacktrackWithoutUndoingActions)
{
    Grammar g;
    // Or(Sequence(Integer, String ";"), Plus(Alpha)), optional, then star of the whole.
    auto& star = g.Rule<CInstRuleStar>(248, g.parser, 0);
    auto& either = g.Rule<CInstRuleOr>(246, star, 0);
    auto& sequence = g.Rule<CInstRuleSequence>(252, either, 0);
    auto& integer = g.Rule<CInstRuleInteger>(245, sequence, 0);
    g.Text<CInstRuleString>(247, sequence, 1, ";");
    auto& plus = g.Rule<CInstRulePlus>(255, either, 1);
    g.Rule<CInstRuleAlpha>(254, plus, 0);
    g.WatchInteger(integer);
    ExpectParses(g, {
                        {"", true, {"before", "success", "after"}},
                        {"1; ab 2;", true, {"before", "1", "2", "success", "after"}},
                        // The integer matched and fired before the missing ';' sent the alternative back.
                        {"1; 5 x", false, {"before", "1", "5", "failure", "after"}},
                    });
}

TEST(ParserRulesTest, ACyclicListGrammarParsesRecursively)
{
    Grammar g;
    // list := Integer then zero or more of ("," then list).
    auto& list = g.Rule<CInstRuleSequence>(252, g.parser, 0);
    auto& integer = g.Rule<CInstRuleInteger>(245, list, 0);
    auto& star = g.Rule<CInstRuleStar>(248, list, 1);
    auto& more = g.Rule<CInstRuleSequence>(252, star, 0);
    g.Text<CInstRuleString>(247, more, 0, ",");
    g.s.Link(more, 1, list, 0);
    g.WatchInteger(integer);
    ExpectParses(g, {
                        {"1, 2,3", true, {"before", "1", "2", "3", "success", "after"}},
                        {"4", true, {"before", "4", "success", "after"}},
                        {"1,,2", false, {"before", "1", "failure", "after"}},
                    });
}

TEST(ParserRulesTest, ALeftRecursiveGrammarFailsInsteadOfExhaustingTheStack)
{
    Grammar g;
    auto& sequence = g.Rule<CInstRuleSequence>(252, g.parser, 0);
    g.s.Link(sequence, 0, sequence, 0);
    g.Text<CInstRuleString>(247, sequence, 1, "x");
    EXPECT_FALSE(g.Parse("xx"));
}

TEST(ParserRulesTest, ALeftRecursiveAlternativeYieldsToTheOtherOne)
{
    // list := (list then "x") or "y": entered again where it stands, the list gives way to "y".
    Grammar g;
    auto& either = g.Rule<CInstRuleOr>(246, g.parser, 0);
    auto& sequence = g.Rule<CInstRuleSequence>(252, either, 0);
    g.s.Link(sequence, 0, either, 0);
    g.Text<CInstRuleString>(247, sequence, 1, "x");
    g.Text<CInstRuleString>(247, either, 1, "y");
    ExpectParses(g, {
                        {"y", true, {"before", "success", "after"}},
                        {"yx", false, {"before", "failure", "after"}},
                        {"x", false, {"before", "failure", "after"}},
                    });
}

// A comma list as a cycle of rules: Integer, then Optional of ("," then the same Integer). Each item nests three
// rule references deeper than the one before.
struct CommaList {
    CommaList()
    {
        auto& integer = g.Rule<CInstRuleInteger>(245, g.parser, 0);
        auto& optional = g.Rule<CInstOptionalRule>(264, integer, 0);
        auto& comma = g.Text<CInstRuleString>(247, optional, 0, ",");
        g.s.Link(comma, 0, integer, 0);
        g.Watch(integer, 1, [this, &integer] {
            delivered.push_back(integer.R2L_GetInt(0, 1));
            return std::string();
        });
    }
    bool Parse(int items)
    {
        delivered.clear();
        std::string text = "0";
        for (int i = 1; i < items; ++i)
            text += ", " + std::to_string(i);
        return g.Parse(text);
    }
    Grammar g;
    std::vector<int> delivered;
};

// Runs the work on a thread whose stack holds the deepest parse in any build, the sanitizers' included.
void OnLargeStack(const std::function<void()>& work)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, std::size_t{128} << 20);
    pthread_t thread;
    const auto run = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    const int created = pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work));
    pthread_attr_destroy(&attributes);
    ASSERT_EQ(created, 0);
    pthread_join(thread, nullptr);
}

TEST(ParserRulesTest, ARightRecursiveListParsesThousandsOfItems)
{
    CommaList list;
    OnLargeStack([&] {
        for (int items : {1, 334, 2000, kMaxRuleNesting / 3}) {
            EXPECT_TRUE(list.Parse(items)) << items;
            ASSERT_EQ(list.delivered.size(), static_cast<std::size_t>(items));
            EXPECT_EQ(list.delivered.back(), items - 1);
        }
    });
}

TEST(ParserRulesTest, AParseThatNestsTooDeeplyFailsWithAMessage)
{
    QuietMessages quiet;
    CommaList list;
    OnLargeStack([&] { EXPECT_FALSE(list.Parse(kMaxRuleNesting / 3 + 1)); });
    EXPECT_EQ(TakeMessageTexts(), std::vector<std::string>{"CInstCustomParser::L2R_TriggerId> rule nesting>" +
                                                           std::to_string(kMaxRuleNesting)});
    // The next parse starts afresh.
    EXPECT_TRUE(list.Parse(3));
    EXPECT_EQ(list.delivered, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(TakeMessageTexts().empty());
}

TEST(ParserRulesTest, RuleActionCapturesTrimmedTextAndCopiesItsOnlyOperand)
{
    Grammar g;
    // name := capture(Plus(Alnum)) then "=" then capture(Real) ... the second action has only output 1.
    auto& name = g.Rule<CInstRuleAction>(250, g.parser, 0);
    auto& plus = g.Rule<CInstRulePlus>(255, name, 1);
    g.Rule<CInstRuleAlnum>(251, plus, 0);
    auto& equals = g.Text<CInstRuleString>(247, name, 0, "=");
    auto& value = g.Rule<CInstRuleAction>(250, equals, 0);
    auto& real = g.Rule<CInstRuleReal>(244, value, 1);
    g.WatchCapture(name);
    g.WatchCapture(value);
    g.Watch(real, 1, [&real] { return std::to_string(real.R2L_GetFloat(0, 1)); });
    ExpectParses(g, {
                        {"  ab1 = 2.5e1 ", true, {"before", "'ab1'", "25.000000", "'2.5e1'", "success", "after"}},
                        {"x=", false, {"before", "'x'", "failure", "after"}},
                    });

    // An action with only output 0 linked passes its operand's parser and captures nothing.
    Grammar h;
    auto& copy = h.Rule<CInstRuleAction>(250, h.parser, 0);
    h.Text<CInstRuleString>(247, copy, 0, "k");
    h.WatchCapture(copy);
    ExpectParses(h, {{"k", true, {"before", "success", "after"}}});
}

TEST(ParserRulesTest, CompositesSeeLaterRebuildsButOneOperandCopiesKeepTheirParser)
{
    Grammar g;
    auto& sequence = g.Rule<CInstRuleSequence>(252, g.parser, 0);
    auto& first = g.Text<CInstRuleString>(247, sequence, 0, "a");
    g.Text<CInstRuleString>(247, sequence, 1, "b");
    auto& single = g.Make<CInstRuleOr>(246);
    g.s.Link(single, 0, first, 0);
    EXPECT_TRUE(g.Parse("ab"));
    CParserRule* copied = single.L2R_GetRule(single.NewUniqueId(), 0);

    // Another fetch rebuilds "first" with a new text: the sequence refers to it, the single-operand Or copied it.
    g.SetText(first, "c");
    first.L2R_GetRule(first.NewUniqueId(), 0);
    EXPECT_TRUE(g.Parse("cb"));
    EXPECT_FALSE(g.Parse("ab"));
    EXPECT_TRUE(ParseWholeText(copied->weak_from_this(), "a"));
}

TEST(ParserRulesTest, ARuleWhoseComponentIsGoneNeverMatches)
{
    Grammar g;
    auto& sequence = g.Rule<CInstRuleSequence>(252, g.parser, 0);
    auto& integer = g.Rule<CInstRuleInteger>(245, sequence, 0);
    g.Text<CInstRuleString>(247, sequence, 1, ";");
    // A one-operand copy of the integer's parser, made before the integer goes.
    auto& copy = g.Make<CInstRuleOr>(246);
    g.s.Link(copy, 1, integer, 0);
    EXPECT_TRUE(g.Parse("1;"));
    CParserRule* copied = copy.L2R_GetRule(copy.NewUniqueId(), 0);

    g.s.Container().RemoveComponent(&integer).reset();
    EXPECT_FALSE(g.Parse("1;"));
    EXPECT_EQ(g.log, (Log{"before", "failure", "after"}));
    // The copied parser still matches, but its action reports to nobody.
    EXPECT_TRUE(ParseWholeText(copied->weak_from_this(), "1"));

    // The entry rule itself gone: still before, failure, after.
    g.s.Container().RemoveComponent(&sequence).reset();
    EXPECT_FALSE(g.Parse("1;"));
    EXPECT_EQ(g.log, (Log{"before", "failure", "after"}));
}

TEST(ParserRulesTest, AParserWithoutAnEntryRuleFiresOnlySuccess)
{
    Grammar g;
    EXPECT_FALSE(g.Parse(""));
    EXPECT_EQ(g.log, (Log{"failure"}));
    // Linked after the fetch: not seen until the next one.
    g.Text<CInstRuleString>(247, g.parser, 0, "");
    EXPECT_FALSE(g.Parse(""));
    g.parser.OnRefresh();
    EXPECT_TRUE(g.Parse(""));
}

TEST(ParserRulesTest, ParsesOnTwoThreadsKeepTheirActionsApart)
{
    // Two schematics, each with a list of integers whose action records what it delivers.
    struct Listed {
        explicit Listed(int base) : base(base)
        {
            auto& star = g.Rule<CInstRuleStar>(248, g.parser, 0);
            auto& integer = g.Rule<CInstRuleInteger>(245, star, 0);
            g.Watch(integer, 1, [this, &integer] {
                delivered.push_back(integer.R2L_GetInt(0, 1));
                return std::string();
            });
            g.Parse("");
        }
        void Run()
        {
            for (int i = 0; i < 200; ++i)
                g.Parse(std::to_string(base) + " " + std::to_string(base + 1));
        }
        Grammar g;
        int base;
        std::vector<int> delivered;
    };
    Listed a(10);
    Listed b(50);
    std::thread first([&] { a.Run(); });
    std::thread second([&] { b.Run(); });
    first.join();
    second.join();
    ASSERT_EQ(a.delivered.size(), 400u);
    ASSERT_EQ(b.delivered.size(), 400u);
    for (std::size_t i = 0; i < a.delivered.size(); ++i) {
        EXPECT_EQ(a.delivered[i], 10 + static_cast<int>(i % 2));
        EXPECT_EQ(b.delivered[i], 50 + static_cast<int>(i % 2));
    }
}
