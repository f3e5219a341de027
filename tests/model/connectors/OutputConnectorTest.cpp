/*
 * Checks two jobs of an output: answering a value request in a type other than its own kind, and
 * passing pushes and queries on to its links. The conversion cases set what a test source answers,
 * read it back through the output and compare. The link cases fan one source out to several
 * consumers, whose handlers, preset answers and call counts show who was reached and in what
 * order. The last cases cover the link order itself and the drawing style taken from the
 * connection type.
 */
#include "model/connectors/OutputConnector.h"

#include "drawing/MouseMessage.h"
#include "runtime/CFloatBuffer.h"
#include "registry/ConnectorGlyph.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace korvane;
using namespace korvane::test;

namespace {

// What a source answers in its own terms, and what each conversion of its output should give.
struct ConversionCase {
    const char* name;
    int kind;
    // The source's own answers, one for each value type. Several cases give misleading values to
    // those the kind should not use: the Float case has 9 and "x" here but expects 2 and "2.5", so
    // an output that asked for the wrong one would fail.
    float floatValue;
    int intValue;
    std::string text;
    bool boolean;
    // The expected results, compared exactly with what the output answers.
    float asFloat;
    int asInt;
    bool asBoolean;
    std::string asText;
};

// GoogleTest finds this through argument-dependent lookup and shows the name when a case fails;
// without it the parameter would be printed as raw bytes.
void PrintTo(const ConversionCase& c, std::ostream* os)
{
    *os << c.name;
}

class ConversionTest : public ::testing::TestWithParam<ConversionCase> {
protected:
    SchematicBuilder m_schematic;
};

TEST_P(ConversionTest, OutputConvertsByItsOwnKind)
{
    const ConversionCase& c = GetParam();
    TestComponent& source = m_schematic.Add({}, {c.kind});
    source.m_floats[0] = c.floatValue;
    source.m_ints[0] = c.intValue;
    source.m_strings[0] = c.text;
    source.m_booleans[0] = c.boolean;
    OutputConnector& out = *source.m_outputs[0];
    // EXPECT_EQ compares floats exactly, so parsing "-17.9" has to give the very float that the
    // literal -17.9f stands for.
    EXPECT_EQ(out.GetFloat(1), c.asFloat) << c.name;
    EXPECT_EQ(out.GetInt(2), c.asInt) << c.name;
    EXPECT_EQ(out.GetBoolean(3), c.asBoolean) << c.name;
    EXPECT_EQ(out.GetString(4, nullptr), c.asText) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ConversionTest,
    ::testing::Values(
        ConversionCase{"String number", kKindString, 9, 9, " 2.75xyz", false, 2.75f, 2, false, " 2.75xyz"},
        ConversionCase{"String yes", kKindString, 0, 0, "yes", false, 0, 0, true, "yes"},
        ConversionCase{"String On", kKindString, 0, 0, "On", false, 0, 0, true, "On"},
        ConversionCase{"String spaced yes", kKindString, 0, 0, " yes", false, 0, 0, false, " yes"},
        ConversionCase{"String negative int", kKindString, 0, 0, "-17.9", true, -17.9f, -17, false, "-17.9"},
        ConversionCase{"Float", kKindFloat, 2.5f, 9, "x", false, 2.5f, 2, true, "2.5"},
        ConversionCase{"Float small negative", kKindFloat, -0.4f, 0, "", false, -0.4f, 0, true, "-0.4"},
        ConversionCase{"Float just below one", kKindFloat, 0.999995f, 0, "", false, 0.999995f, 1, true, "0.999995"},
        ConversionCase{"Float just above minus three", kKindFloat, -2.999995f, 0, "", false, -2.999995f, -3, true,
                       "-2.99999"},
        ConversionCase{"Float zero", kKindFloat, 0.0f, 5, "", true, 0.0f, 0, false, "0"},
        ConversionCase{"Float large", kKindFloat, 1.5e7f, 0, "", false, 1.5e7f, 15000000, true, "1.5e+07"},
        ConversionCase{"Int", kKindInt, 7.5f, -42, "", false, -42.0f, -42, true, "-42"},
        ConversionCase{"Int zero", kKindInt, 7.5f, 0, "", true, 0.0f, 0, false, "0"},
        ConversionCase{"Trigger", kKindTrigger, 3, 3, "t", true, 0.0f, 0, false, ""},
        ConversionCase{"Boolean true", kKindBoolean, 0, 0, "", true, 1.0f, 1, true, "True"},
        ConversionCase{"Boolean false", kKindBoolean, 5, 5, "x", false, 0.0f, 0, false, "False"},
        ConversionCase{"Code", kKindCode, 1.25f, 3, "", true, 1.25f, 3, true, ""},
        ConversionCase{"other kind asks the owner", kKindMidi, 1.25f, 3, "m", true, 1.25f, 3, true, "m"}),
    [](const auto& info) { return CaseName(info.param.name); });

// NaN compares unequal to zero, so a plain test against zero makes it true. Rewriting that test as
// "less or greater than zero" would turn the answer to false.
TEST(OutputConversionTest, FloatNotANumberCountsAsTrue)
{
    SchematicBuilder schematic;
    TestComponent& source = schematic.Add({}, {kKindFloat});
    source.m_floats[0] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(source.m_outputs[0]->GetBoolean(1));
}

TEST(OutputConversionTest, GraphConvertsToItsPointCountAndOneLinePerPoint)
{
    SchematicBuilder schematic;
    TestComponent& source = schematic.Add({}, {kKindGraph});
    OutputConnector& out = *source.m_outputs[0];
    // With no graph set the output must cope with a null buffer and answer zero and an empty text.
    EXPECT_EQ(out.GetFloat(1), 0.0f);
    EXPECT_EQ(out.GetString(1, nullptr), "");

    CFloatBuffer graph(5);
    // Steps of 0.5 are exact in binary, so the six decimals expected below involve no rounding.
    for (int i = 0; i < 5; ++i)
        graph.GetData()[i] = 0.5f * static_cast<float>(i);
    source.m_graphs[0] = &graph;
    source.m_booleans[0] = true;
    EXPECT_EQ(out.GetFloat(1), 5.0f);
    EXPECT_EQ(out.GetInt(1), 5);
    EXPECT_TRUE(out.GetBoolean(1));
    EXPECT_EQ(out.GetString(1, nullptr), "0.000000\r\n0.500000\r\n1.000000\r\n1.500000\r\n2.000000\r\n");
}

// The number is the element count for both array kinds, but the text differs: a float array is
// written out one element per line, while a string array's text is whatever the owner answers as
// its string, here "joined". The second output reads index 1 of the source's values, which also
// shows that the output passes its own index on.
TEST(OutputConversionTest, ArraysConvertToTheirElementCount)
{
    SchematicBuilder schematic;
    TestComponent& source = schematic.Add({}, {kKindFloatArray, kKindStringArray});
    FloatArrayValue floats{1.0f, -2.5f};
    StringArrayValue strings{"a", "b", "c"};
    source.m_floatArrays[0] = &floats;
    source.m_stringArrays[1] = &strings;
    source.m_strings[1] = "joined";
    EXPECT_EQ(source.m_outputs[0]->GetFloat(1), 2.0f);
    EXPECT_EQ(source.m_outputs[0]->GetString(1, nullptr), "1.000000\r\n-2.500000\r\n");
    EXPECT_EQ(source.m_outputs[1]->GetInt(1), 3);
    EXPECT_EQ(source.m_outputs[1]->GetString(1, nullptr), "joined");

    // A null array counts as an empty one, for the number and for the text.
    source.m_floatArrays[0] = nullptr;
    EXPECT_EQ(source.m_outputs[0]->GetInt(1), 0);
    EXPECT_EQ(source.m_outputs[0]->GetString(1, nullptr), "");
}

// Both calls end in a string request to the owner, because a String output has to fetch the text
// before it can parse a float from it. That is why two contexts are recorded, the caller's pointer
// first and null second.
TEST(OutputConversionTest, StringConversionPassesTheContextOnAndOtherConversionsPassNull)
{
    SchematicBuilder schematic;
    TestComponent& source = schematic.Add({}, {kKindString});
    int context = 0;
    source.m_outputs[0]->GetString(1, &context);
    source.m_outputs[0]->GetFloat(1);
    ASSERT_EQ(source.m_stringContexts.size(), 2u);
    EXPECT_EQ(source.m_stringContexts[0], &context);
    EXPECT_EQ(source.m_stringContexts[1], nullptr);
}

TEST(OutputConversionTest, WithoutOwnerConversionsAnswerEmptyValues)
{
    // No schematic is built in this case, so the connection prototypes are set up by hand before
    // the connector takes its type.
    EnsureConnectionPrototypes();
    OutputConnector out(nullptr, 0, 0, kKindFloat);
    out.SetType(kKindFloat);
    EXPECT_EQ(out.GetFloat(1), 0.0f);
    EXPECT_EQ(out.GetInt(1), 0);
    EXPECT_FALSE(out.GetBoolean(1));
    EXPECT_EQ(out.GetString(1, nullptr), "");
    EXPECT_EQ(out.R2L_GetArea(1), nullptr);
    // The grid position falls back to 1, not to 0 like the values above.
    EXPECT_EQ(out.GetGridX(), 1);
    EXPECT_EQ(out.GetGridY(), 1);
}

class OutputConnectorTest : public ::testing::Test {
protected:
    // A source with one output linked to n consumers, in link order.
    std::vector<TestComponent*> FanOut(TestComponent& source, int count, int kind = kKindTrigger)
    {
        std::vector<TestComponent*> consumers;
        for (int i = 0; i < count; ++i) {
            TestComponent& consumer = m_schematic.Add({kind}, {});
            // Linking in loop order makes consumer i the target of link i, which the cases below
            // rely on when they pair GetLink(i) with consumers[i].
            m_schematic.Link(source, 0, consumer, 0);
            consumers.push_back(&consumer);
        }
        return consumers;
    }

    // GoogleTest builds a new fixture for each test, so no component or link carries over from one
    // case to the next.
    SchematicBuilder m_schematic;
};

TEST_F(OutputConnectorTest, TriggerRaisesTheFanOutCounterOnlyOverSeveralLinks)
{
    TestComponent& single = m_schematic.Add({}, {kKindTrigger});
    TestComponent* alone = FanOut(single, 1)[0];
    // Starts at -1 so that a handler that was never called cannot pass for a depth of 0.
    int during = -1;
    alone->m_onTrigger = [&](int, int) { during = m_schematic.Synth().m_fanOutDepth; };
    single.m_outputs[0]->L2R_TriggerId(5);
    EXPECT_EQ(during, 0);

    TestComponent& source = m_schematic.Add({}, {kKindTrigger});
    std::vector<int> depths;
    for (TestComponent* consumer : FanOut(source, 3))
        consumer->m_onTrigger = [&](int, int) { depths.push_back(m_schematic.Synth().m_fanOutDepth); };
    source.m_outputs[0]->L2R_TriggerId(6);
    // The counter is raised once around the whole walk, not once per link, so the three consumers
    // see 1, 1, 1 and not 1, 2, 3. It has to be back at 0 after the push.
    EXPECT_EQ(depths, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(m_schematic.Synth().m_fanOutDepth, 0);
}

TEST_F(OutputConnectorTest, PushesReachEveryConsumerInLinkOrderWithTheInputIndex)
{
    TestComponent& source = m_schematic.Add({}, {kKindTrigger});
    std::vector<int> order;
    auto consumers = FanOut(source, 3);
    for (int i = 0; i < 3; ++i)
        consumers[i]->m_onTrigger = [&order, i](int, int) { order.push_back(i); };
    // The third link moves to the front, as a load that keeps saved positions orders it.
    for (int i = 0; i < 3; ++i)
        source.m_outputs[0]->GetLink(i)->m_startPos = static_cast<std::uint8_t>((i + 1) % 3);
    // The links now hold positions 1, 2 and 0, so sorting puts them in the order 2, 0, 1, and the
    // push has to follow that order rather than the one they were linked in.
    source.m_outputs[0]->SortLinks();
    source.m_outputs[0]->L2R_TriggerId(9);
    EXPECT_EQ(order, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(consumers[0]->m_received.back().connector, 0);
}

// The walk runs backwards, so the consumer linked last sees the message first and can keep it from
// the others by setting the stop flag.
TEST_F(OutputConnectorTest, MouseMessageVisitsLinksLastFirstAndStopsOnTheStopFlag)
{
    TestComponent& source = m_schematic.Add({}, {kKindMouse});
    auto consumers = FanOut(source, 3, kKindMouse);
    std::vector<int> order;
    for (int i = 0; i < 3; ++i) {
        consumers[i]->m_onMouse = [&order, i](int, MouseMessage* message, int) {
            order.push_back(i);
            if (i == 2)
                message->m_stop = 1;
        };
    }
    MouseMessage message;
    message.m_type = MouseMessage::kMove;
    source.m_outputs[0]->L2R_MouseMessage(1, &message);
    EXPECT_EQ(order, std::vector<int>{2});

    order.clear();
    // The message is used again, so the flag left by the first walk has to be cleared, and the
    // last consumer gets a handler that no longer sets it.
    message.m_stop = 0;
    consumers[2]->m_onMouse = [&order](int, MouseMessage*, int) { order.push_back(2); };
    source.m_outputs[0]->L2R_MouseMessage(2, &message);
    EXPECT_EQ(order, (std::vector<int>{2, 1, 0}));
}

TEST_F(OutputConnectorTest, QueriesOverTheLinksFollowTheirOwnRules)
{
    TestComponent& source = m_schematic.Add({}, {kKindView});
    auto consumers = FanOut(source, 3, kKindTemplate);
    OutputConnector& out = *source.m_outputs[0];

    // Linked type: the first answer that is neither 0 nor Template; input kinds that are not generic answer
    // themselves.
    consumers[0]->m_linkedTypes[0] = kKindTemplate;
    consumers[1]->m_linkedTypes[0] = kKindMono;
    consumers[2]->m_linkedTypes[0] = kKindPoly;
    EXPECT_EQ(out.L2R_GetLinkedType(1), kKindMono);
    // The answers are now Template, 0 and Template. None of them counts, so the result is 0 and
    // not Template.
    consumers[1]->m_linkedTypes[0] = 0;
    consumers[2]->m_linkedTypes[0] = kKindTemplate;
    EXPECT_EQ(out.L2R_GetLinkedType(2), 0);

    // A hit ends the search: the second consumer says yes, so the third is not asked.
    consumers[1]->m_hitTests[0] = true;
    EXPECT_TRUE(out.L2R_HitTest(true, 3, 0, 0));
    EXPECT_EQ(consumers[2]->Count("L2R_HitTest"), 0);

    // -1 stands for no cursor and is passed over, so the 4 of the second consumer wins.
    consumers[0]->m_cursors[0] = -1;
    consumers[1]->m_cursors[0] = 4;
    EXPECT_EQ(out.L2R_GetMouseCursor(4, 0, 0), 4);
    consumers[1]->m_cursors.clear();
    EXPECT_EQ(out.L2R_GetMouseCursor(5, 0, 0), -1);

    // Unlike the hit test, this query goes on after a yes: the first consumer is running, yet the
    // third is still asked.
    consumers[0]->m_running = true;
    EXPECT_TRUE(out.L2R_AmIRunning(6));
    EXPECT_EQ(consumers[2]->Count("L2R_AmIRunning"), 1);
}

TEST_F(OutputConnectorTest, SetInOutTypeReachesTheOwnerOnlyWhileLinked)
{
    TestComponent& source = m_schematic.Add({}, {kKindStream});
    source.m_outputs[0]->R2L_SetInOutType(1, kKindMono);
    EXPECT_EQ(source.Count("R2L_SetInOutType"), 0);
    FanOut(source, 1, kKindStream);
    source.m_outputs[0]->R2L_SetInOutType(2, kKindMono);
    EXPECT_EQ(source.Count("R2L_SetInOutType"), 1);
}

// An audio output adds its owner first and then the linked consumer. A Float output adds nothing
// in either direction, even though it is linked.
TEST_F(OutputConnectorTest, CompileCollectionFollowsOnlyAudioKinds)
{
    TestComponent& mono = m_schematic.Add({}, {kKindMono});
    TestComponent& consumer = *FanOut(mono, 1, kKindMono)[0];
    ComponentList list;
    mono.m_outputs[0]->R2L_GetCompileInsts(1, &list);
    EXPECT_EQ(list, (ComponentList{&mono, &consumer}));

    TestComponent& data = m_schematic.Add({}, {kKindFloat});
    FanOut(data, 1, kKindFloat);
    // Emptied first, so that the check at the end sees just what the Float output adds.
    list.clear();
    data.m_outputs[0]->R2L_GetCompileInsts(2, &list);
    data.m_outputs[0]->L2R_GetCompileInsts(2, &list);
    EXPECT_TRUE(list.empty());
}

// Follows one list of three links through its changes. RemoveLink takes a link out of the order
// without freeing it, so the same pointer can be given a saved position and put back.
TEST_F(OutputConnectorTest, LinkOrderFollowsAddInsertSortAndRemove)
{
    TestComponent& source = m_schematic.Add({}, {kKindTrigger});
    FanOut(source, 3);
    OutputConnector& out = *source.m_outputs[0];
    CLink* a = out.GetLink(0);
    CLink* b = out.GetLink(1);
    CLink* c = out.GetLink(2);
    EXPECT_EQ(c->m_startPos, 2);

    // A link put back at a saved position beyond the end is appended and renumbered.
    out.RemoveLink(b);
    // Removing the middle link closes the gap, which moves this one from 2 to 1.
    EXPECT_EQ(c->m_startPos, 1);
    b->m_startPos = 7;
    out.InsertLink(b);
    EXPECT_EQ(out.GetLink(2), b);
    EXPECT_EQ(b->m_startPos, 2);

    // Within the list it goes back to its place.
    out.RemoveLink(a);
    a->m_startPos = 0;
    out.InsertLink(a);
    EXPECT_EQ(out.GetLink(0), a);
    EXPECT_EQ(out.GetLink(1), c);

    // Loading with saved positions sorts by them; without, only the new link is numbered.
    a->m_startPos = 5;
    b->m_startPos = 0;
    c->m_startPos = 3;
    // Positions 5, 0 and 3 sort to b, c, a. Sorting leaves the saved numbers as they are, gaps
    // included, so a keeps its 5.
    out.SortLinks();
    EXPECT_EQ(out.GetLink(0), b);
    EXPECT_EQ(out.GetLink(1), c);
    EXPECT_EQ(out.GetLink(2), a);
    EXPECT_EQ(a->m_startPos, 5);

    // The smallest list that can be out of order: positions 4 and 1 must swap the two links.
    TestComponent& pairSource = m_schematic.Add({}, {kKindTrigger});
    FanOut(pairSource, 2);
    OutputConnector& two = *pairSource.m_outputs[0];
    CLink* first = two.GetLink(0);
    first->m_startPos = 4;
    two.GetLink(1)->m_startPos = 1;
    two.SortLinks();
    EXPECT_EQ(two.GetLink(1), first);
}

TEST_F(OutputConnectorTest, LinkStyleComesFromTheGlyph)
{
    TestComponent& source = m_schematic.Add({}, {kKindMono});
    // The -1 values show that a failed call leaves its output arguments untouched.
    int a = -1, r = -1, g = -1, b = -1;
    source.m_outputs[0]->m_pType->m_pGlyph = nullptr;
    EXPECT_FALSE(source.m_outputs[0]->GetLinkStyle(a, r, g, b));
    EXPECT_EQ(a, -1);
    ConnectorGlyph glyph(7, 128, 0, 0, 255);
    source.m_outputs[0]->m_pType->m_pGlyph = &glyph;
    EXPECT_TRUE(source.m_outputs[0]->GetLinkStyle(a, r, g, b));
    EXPECT_EQ(std::vector<int>({a, r, g, b}), std::vector<int>({128, 0, 0, 255}));
    // The glyph is a local of this test, so the type must not keep its address once the test
    // returns.
    source.m_outputs[0]->m_pType->m_pGlyph = nullptr;
}

} // namespace
