/*
 * Checks how an input connector combines the values pulled over its links, keeps its links in
 * order and hands deliveries on to its owner. Pulls go from the consumer's input to the linked
 * sources: numbers are added, strings joined, booleans ORed, and objects taken from the first
 * link. Link order thus decides results, and each link stores its place in m_endPos, which moving,
 * sorting, removing and inserting have to keep up to date. Deliveries run the other way, and the
 * test component records them with operation, wave and connector index. Repeated pulls in a test
 * use a new wave number.
 */
#include "model/connectors/InputConnector.h"

#include "runtime/CFloatBuffer.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

class InputConnectorTest : public ::testing::Test {
protected:
    // A consumer whose input 0 (of the kind) is fed by one source per kind given, in link order.
    TestComponent& Consumer(int inputKind, const std::vector<int>& sourceKinds)
    {
        TestComponent& consumer = m_schematic.Add({inputKind}, {});
        for (int kind : sourceKinds) {
            TestComponent& source = m_schematic.Add({}, {kind});
            m_schematic.Link(source, 0, consumer, 0);
            m_sources.push_back(&source);
        }
        return consumer;
    }

    SchematicBuilder m_schematic;
    // Grows with each Consumer call and is not reset: after a first consumer with one source, the
    // second consumer's sources start at index 1. The pointers do not own the components.
    std::vector<TestComponent*> m_sources;
};

TEST_F(InputConnectorTest, AnInputWithoutLinksAnswersEmptyValues)
{
    InputConnector& in = *Consumer(kKindFloat, {}).m_inputs[0];
    EXPECT_EQ(in.R2L_GetFloat(1), 0.0f);
    EXPECT_EQ(in.R2L_GetInt(1), 0);
    EXPECT_FALSE(in.R2L_GetBoolean(1));
    EXPECT_EQ(in.R2L_GetString(1), "");
    EXPECT_EQ(in.R2L_GetGraph(1), nullptr);
    EXPECT_EQ(in.R2L_GetKVBitmap(1), nullptr);
    EXPECT_EQ(in.R2L_GetViewArea(1), nullptr);
    EXPECT_EQ(in.DebugText(), "");
    EXPECT_EQ(in.GetSourceType(1), 0);
    // The four values are both input and output, so without a link to answer they must come back
    // as they went in.
    float x = 1, y = 2, w = 3, h = 4;
    EXPECT_FALSE(in.R2L_GetWndArea(1, x, y, w, h));
    EXPECT_EQ(std::vector<float>({x, y, w, h}), std::vector<float>({1, 2, 3, 4}));
}

TEST_F(InputConnectorTest, FloatLinksAreSummedInSinglePrecision)
{
    TestComponent& consumer = Consumer(kKindFloat, {kKindFloat, kKindFloat});
    m_sources[0]->m_floats[0] = 0.1f;
    m_sources[1]->m_floats[0] = 0.2f;
    EXPECT_EQ(consumer.m_inputs[0]->R2L_GetFloat(1), 0.1f + 0.2f);
}

TEST_F(InputConnectorTest, IntsPassThroughSinglePrecisionFloats)
{
    TestComponent& consumer = Consumer(kKindInt, {kKindInt});
    // 2^24 + 1 has no exact single-precision form and rounds to the even neighbour 16777216, even
    // with a single link and an int at both ends.
    m_sources[0]->m_ints[0] = 16777217;
    EXPECT_EQ(consumer.m_inputs[0]->R2L_GetInt(1), 16777216);

    // Mixed kinds are converted and added before the fraction is cut: 3 - 1.75 + 10 = 11.25 gives
    // 11. Cutting each value first would give 3 - 1 + 10 = 12.
    TestComponent& mixed = Consumer(kKindInt, {kKindInt, kKindFloat, kKindString});
    m_sources[1]->m_ints[0] = 3;
    m_sources[2]->m_floats[0] = -1.75f;
    m_sources[3]->m_strings[0] = "10";
    EXPECT_EQ(mixed.m_inputs[0]->R2L_GetInt(1), 11);
}

TEST_F(InputConnectorTest, StringLinksConcatenateInLinkOrderAndFollowMoveLink)
{
    TestComponent& consumer = Consumer(kKindString, {kKindString, kKindString, kKindString});
    m_sources[0]->m_strings[0] = "a";
    m_sources[1]->m_strings[0] = "b";
    m_sources[2]->m_strings[0] = "c";
    InputConnector& in = *consumer.m_inputs[0];
    EXPECT_EQ(in.R2L_GetString(1), "abc");

    // As a target, -1 stands for the last position, so a moves behind c. The loop then checks that
    // the stored positions were renumbered to match.
    EXPECT_TRUE(in.MoveLink(0, -1));
    EXPECT_EQ(in.R2L_GetString(2), "bca");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(in.GetLink(i)->m_endPos, i);

    // As a source, -1 is the last link, which brings a back to the front. Moving a link onto its
    // own place also counts as success.
    EXPECT_TRUE(in.MoveLink(-1, 0));
    EXPECT_EQ(in.R2L_GetString(3), "abc");
    EXPECT_TRUE(in.MoveLink(1, 1));
    EXPECT_EQ(in.R2L_GetString(4), "abc");
}

TEST_F(InputConnectorTest, MoveLinkRefusesPositionsThatDoNotExist)
{
    TestComponent& empty = Consumer(kKindString, {});
    // With no links there is no last position either, so -1 is refused too.
    EXPECT_FALSE(empty.m_inputs[0]->MoveLink(-1, -1));

    TestComponent& consumer = Consumer(kKindString, {kKindString, kKindString});
    InputConnector& in = *consumer.m_inputs[0];
    CLink* first = in.GetLink(0);
    // With two links the valid positions are 0 and 1, plus -1 for the last. A refused move leaves
    // the order as it was.
    EXPECT_FALSE(in.MoveLink(2, 0));
    EXPECT_FALSE(in.MoveLink(0, 2));
    EXPECT_FALSE(in.MoveLink(-2, 0));
    EXPECT_EQ(in.GetLink(0), first);
}

TEST_F(InputConnectorTest, BooleansAreOredAndStopAtTheFirstTrue)
{
    TestComponent& consumer = Consumer(kKindBoolean, {kKindBoolean, kKindBoolean, kKindFloat});
    int asked = 0;
    m_sources[0]->m_onGetBoolean = [&](int, int) { ++asked; return false; };
    m_sources[1]->m_onGetBoolean = [&](int, int) { ++asked; return true; };
    // The third source would answer true as well, but has no callback to count. Two calls show
    // that the first false did not stop the search.
    m_sources[2]->m_floats[0] = 1.0f;
    EXPECT_TRUE(consumer.m_inputs[0]->R2L_GetBoolean(1));
    EXPECT_EQ(asked, 2);

    m_sources[1]->m_onGetBoolean = [&](int, int) { ++asked; return false; };
    // A float of 0 converts to false, so now all three links are false and the OR is too.
    m_sources[2]->m_floats[0] = 0.0f;
    EXPECT_FALSE(consumer.m_inputs[0]->R2L_GetBoolean(2));
}

TEST_F(InputConnectorTest, ObjectPullsTakeTheFirstLinkOnly)
{
    TestComponent& consumer = Consumer(kKindGraph, {kKindGraph, kKindGraph});
    CFloatBuffer first(2), second(3);
    m_sources[0]->m_graphs[0] = &first;
    m_sources[1]->m_graphs[0] = &second;
    // The second buffer is ignored, not merged: for objects, link order alone decides which one is
    // used.
    EXPECT_EQ(consumer.m_inputs[0]->R2L_GetGraph(1), &first);
    EXPECT_EQ(consumer.m_inputs[0]->GetSourceType(1), kKindGraph);
}

TEST_F(InputConnectorTest, SavedPositionsSortTheLinksAndReinsertAppendsBeyondTheEnd)
{
    TestComponent& consumer = Consumer(kKindString, {kKindString, kKindString, kKindString});
    InputConnector& in = *consumer.m_inputs[0];
    CLink* a = in.GetLink(0);
    CLink* b = in.GetLink(1);
    CLink* c = in.GetLink(2);
    // Saved positions may have gaps and need only sort correctly: 1, 4, 9 puts b first, then c,
    // then a.
    a->m_endPos = 9;
    b->m_endPos = 1;
    c->m_endPos = 4;
    in.SortLinks();
    EXPECT_EQ(in.GetLink(0), b);
    EXPECT_EQ(in.GetLink(1), c);
    EXPECT_EQ(in.GetLink(2), a);

    // Removing takes the link out of the list without destroying it, so c can be inserted again
    // below. a moves from place 2 to 1.
    in.RemoveLink(c);
    EXPECT_EQ(in.GetLinkCount(), 2);
    EXPECT_EQ(a->m_endPos, 1);
    // Only places 0 to 2 are possible with two links present. Position 7 therefore means the end,
    // and the stored value is corrected to 2.
    c->m_endPos = 7;
    in.InsertLink(c);
    EXPECT_EQ(in.GetLink(2), c);
    EXPECT_EQ(c->m_endPos, 2);

    // At a position that already holds the link, nothing is duplicated.
    in.InsertLink(c);
    EXPECT_EQ(in.GetLinkCount(), 3);

    // Two links: the later one goes first when its position is lower.
    TestComponent& two = Consumer(kKindString, {kKindString, kKindString});
    InputConnector& pair = *two.m_inputs[0];
    CLink* x = pair.GetLink(0);
    x->m_endPos = 4;
    pair.GetLink(1)->m_endPos = 1;
    pair.SortLinks();
    EXPECT_EQ(pair.GetLink(1), x);
}

TEST_F(InputConnectorTest, DeliveriesPutTheIndexWhereTheOwnerExpectsIt)
{
    TestComponent& consumer = m_schematic.Add({kKindFloat, kKindView, kKindPreset}, {});
    TestComponent& preset = m_schematic.Add({}, {kKindPreset});
    TestComponent& view = m_schematic.Add({}, {kKindView});
    m_schematic.Link(view, 0, consumer, 1);
    m_schematic.Link(preset, 0, consumer, 2);

    // One call leaves two records. The first has wave 5 and the input's index 2 as connector; the
    // second has 77, the other argument, in its wave field.
    preset.m_outputs[0]->L2R_SetCurrentProg(5, 77);
    ASSERT_EQ(consumer.m_received.size(), 2u);
    EXPECT_EQ(consumer.m_received[0].wave, 5);
    EXPECT_EQ(consumer.m_received[0].connector, 2);
    EXPECT_EQ(consumer.m_received[1].wave, 77);

    view.m_outputs[0]->L2R_Draw(8, nullptr, 0, 0, 1, nullptr, nullptr);
    EXPECT_EQ(consumer.m_received.back().operation, "L2R_Draw");
    EXPECT_EQ(consumer.m_received.back().connector, 1);
}

TEST_F(InputConnectorTest, LinkedTypeIsTheInputsOwnKindUnlessGeneric)
{
    TestComponent& consumer = m_schematic.Add({kKindFloat, kKindTemplate}, {});
    // Only the template input asks its owner for the type; the float input answers its own kind.
    consumer.m_linkedTypes[1] = kKindMono;
    EXPECT_EQ(consumer.m_inputs[0]->L2R_GetLinkedType(1), kKindFloat);
    EXPECT_EQ(consumer.m_inputs[1]->L2R_GetLinkedType(1), kKindMono);
}

TEST_F(InputConnectorTest, WndAreaRestoresTheValuesBeforeEachLinkAndKeepsTheAnsweringOnes)
{
    struct AreaSource : TestComponent {
        using TestComponent::TestComponent;
        bool m_answer = false;
        // Writes to all four values even when it answers false, so a caller that did not restore
        // them would carry a refusing link's changes along.
        bool R2L_GetWndArea(int, float& x, float& y, float& w, float& h, int) override
        {
            x += 100;
            y += 100;
            w = 0;
            h = 0;
            return m_answer;
        }
    };
    ComponentTypeRecord* record = m_schematic.Record(500, {}, {{kKindView}});
    auto first = std::make_unique<AreaSource>(&m_schematic.Synth(), &m_schematic.Root(), record);
    auto second = std::make_unique<AreaSource>(&m_schematic.Synth(), &m_schematic.Root(), record);
    second->m_answer = true;
    AreaSource& a = *first;
    AreaSource& b = *second;
    m_schematic.Container().AddComponent(std::move(first));
    m_schematic.Container().AddComponent(std::move(second));
    TestComponent& consumer = m_schematic.Add({kKindView}, {});
    m_schematic.Link(a, 0, consumer, 0);
    m_schematic.Link(b, 0, consumer, 0);

    float x = 1, y = 2, w = 3, h = 4;
    // The first link refuses after adding 100. The result is 1 + 100 = 101 and not 201, so the
    // second link started again from the original values.
    EXPECT_TRUE(consumer.m_inputs[0]->R2L_GetWndArea(1, x, y, w, h));
    EXPECT_EQ(std::vector<float>({x, y, w, h}), std::vector<float>({101, 102, 0, 0}));

    b.m_answer = false;
    x = 1, y = 2, w = 3, h = 4;
    // With both links refusing, the last one's changes have to be undone as well.
    EXPECT_FALSE(consumer.m_inputs[0]->R2L_GetWndArea(2, x, y, w, h));
    EXPECT_EQ(std::vector<float>({x, y, w, h}), std::vector<float>({1, 2, 3, 4}));
}

TEST_F(InputConnectorTest, LinksChangedTriggersAndRelinksWithAFreshWaveEach)
{
    TestComponent& consumer = Consumer(kKindFloat, {kKindFloat});
    // Drops what the linking itself recorded, so the four records counted next come from
    // LinksChanged alone.
    consumer.m_received.clear();
    consumer.m_inputs[0]->LinksChanged();
    ASSERT_EQ(consumer.m_received.size(), 4u);
    EXPECT_EQ(consumer.m_received[0].operation, "L2R_TriggerId");
    EXPECT_EQ(consumer.m_received[1].operation, "InputLinksChanged");
    EXPECT_EQ(consumer.m_received[2].operation, "L2R_ReLink");
    EXPECT_EQ(consumer.m_received[3].operation, "L2R_RelinkInLinksChanged");
    // Each of the three passes needs a higher wave than the one before, or receivers that skip a
    // wave they have already seen would ignore it.
    EXPECT_LT(consumer.m_received[0].wave, consumer.m_received[2].wave);
    EXPECT_LT(consumer.m_received[2].wave, consumer.m_received[3].wave);

    // No trigger when the owner refuses it, or when no link is left.
    consumer.m_received.clear();
    // With the trigger refused, the owner must still be told that its links changed.
    consumer.m_triggerOnLink = false;
    consumer.m_inputs[0]->LinksChanged();
    EXPECT_EQ(consumer.Count("L2R_TriggerId"), 0);
    EXPECT_EQ(consumer.Count("InputLinksChanged"), 1);
}

TEST_F(InputConnectorTest, LinksChangedWithoutEngineSendsNothing)
{
    auto record = MakeTypeRecord(500, {{kKindFloat}}, {});
    // The type record is passed as a raw pointer, so it is declared first and outlives the
    // component. With a null engine, LinksChanged has to return without touching it and without a
    // delivery.
    TestComponent loose(nullptr, nullptr, record.get());
    loose.m_inputs[0]->LinksChanged();
    EXPECT_TRUE(loose.m_received.empty());
}

} // namespace
