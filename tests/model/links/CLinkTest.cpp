/*
 * Builds small schematics from test components and drives their links with wave numbers, checking
 * what gets through, what is dropped and which marks stay in m_flags. The wave number matters in
 * the guard tests: calls that repeat one count towards the loop limit, while a new one clears the
 * count and the mark. Triggers and pulls keep separate counters. The later tests cover the place a
 * link holds in its connectors and container while it is detached and put back, a link without
 * ends, and the byte-sized bend point list.
 */
#include "model/links/CLink.h"

#include "drawing/MouseMessage.h"
#include "platform/MessageBox.h"
#include "support/QuietMessages.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

class CLinkTest : public ::testing::Test {
protected:
    // Declared before the schematic, so it is constructed first and destroyed last and is alive
    // while the schematic is built and torn down.
    QuietMessages m_quiet;
    SchematicBuilder m_schematic;
};

// The first call is new and the next 1199 are repeats. Delivery 1002 is repeat 1001, the first to
// see the mark, and delivery 1102 is repeat 1101, the last to pass; the remaining 98 calls are
// dropped.
TEST_F(CLinkTest, TriggerGuardPassesOneWave1102TimesAndMarksTheLoop)
{
    TestComponent& source = m_schematic.Add({}, {kKindTrigger});
    TestComponent& sink = m_schematic.Add({kKindTrigger}, {});
    CLink* link = m_schematic.Link(source, 0, sink, 0);
    m_schematic.Synth().m_pCurrentModule = &m_schematic.Root();

    int deliveries = 0;
    int flaggedAt = 0;
    sink.m_onTrigger = [&](int, int) {
        ++deliveries;
        // Reading the flag inside the callback shows that the link is marked before it hands the
        // trigger on, not after. Only the first marked delivery is kept.
        if (!flaggedAt && (link->m_flags & CLink::kLoopWarning))
            flaggedAt = deliveries;
    };
    for (int i = 0; i < 1200; ++i)
        link->L2R_TriggerId(77);
    EXPECT_EQ(deliveries, 1102);
    EXPECT_EQ(flaggedAt, 1002);
    EXPECT_EQ(m_schematic.Synth().m_repaintRequest, 1);

    // Cleared so that the check below sees the request made when the mark goes away, not the one
    // left from setting it.
    m_schematic.Synth().m_repaintRequest = 0;
    link->L2R_TriggerId(78);
    EXPECT_EQ(deliveries, 1103);
    EXPECT_EQ(link->m_triggerRepeats, 0);
    EXPECT_FALSE(link->m_flags & CLink::kLoopWarning);
    EXPECT_EQ(m_schematic.Synth().m_repaintRequest, 1);
}

TEST_F(CLinkTest, BooleanAndStringPullsShareOneRepeatCounter)
{
    TestComponent& source = m_schematic.Add({}, {kKindString});
    TestComponent& sink = m_schematic.Add({kKindString}, {});
    CLink* link = m_schematic.Link(source, 0, sink, 0);
    source.m_strings[0] = "on";

    // The link carries a string, so the boolean answer is derived from the text "on".
    EXPECT_TRUE(link->R2L_GetBoolean(5));
    EXPECT_EQ(link->R2L_GetString(5), "on");
    // The boolean pull was the first of wave 5 and the string pull its first repeat; separate
    // counters would leave 0 here.
    EXPECT_EQ(link->m_requestRepeats, 1);
    // Takes the count from 1 to 1101, so the next pull of wave 5 is repeat 1102 and gets an empty
    // answer, whichever type is asked for.
    for (int i = 0; i < 1100; ++i)
        link->R2L_GetString(5);
    EXPECT_TRUE(link->m_flags & CLink::kLoopWarning);
    // Dropped: the empty answers.
    EXPECT_FALSE(link->R2L_GetBoolean(5));
    EXPECT_EQ(link->R2L_GetString(5), "");
    EXPECT_EQ(link->R2L_GetString(6), "on");
    EXPECT_FALSE(link->m_flags & CLink::kLoopWarning);
    // The trigger guard keeps its own counter.
    EXPECT_EQ(link->m_triggerRepeats, 0);
}

TEST_F(CLinkTest, ComponentCollectionPassesOncePerWaveSharedWithTheTriggerGuard)
{
    TestComponent& source = m_schematic.Add({}, {kKindMono});
    TestComponent& sink = m_schematic.Add({kKindMono}, {});
    CLink* link = m_schematic.Link(source, 0, sink, 0);
    // Uses up wave 7 on this link, so collecting with the same number adds nothing in either
    // direction.
    link->L2R_TriggerId(7);
    ComponentList list;
    link->L2R_GetCompileInsts(7, &list);
    link->R2L_GetCompileInsts(7, &list);
    EXPECT_TRUE(list.empty());

    // Wave 8 is new: the first call adds the sink and the second is stopped at once, without the
    // long allowance triggers have. Wave 9 is new again and, going right to left, adds the source.
    link->L2R_GetCompileInsts(8, &list);
    link->L2R_GetCompileInsts(8, &list);
    EXPECT_EQ(list, ComponentList{&sink});
    link->R2L_GetCompileInsts(9, &list);
    EXPECT_EQ(list, (ComponentList{&sink, &source}));
}

TEST_F(CLinkTest, CapturedMessagesPassOnlyTheCapturingLink)
{
    TestComponent& panel = m_schematic.Add({}, {kKindMouse});
    TestComponent& left = m_schematic.Add({kKindMouse}, {});
    TestComponent& right = m_schematic.Add({kKindMouse}, {});
    CLink* toLeft = m_schematic.Link(panel, 0, left, 0);
    m_schematic.Link(panel, 0, right, 0);

    // The request starts at the input and runs right to left, so it marks the link it crosses and
    // then reaches the panel.
    left.m_inputs[0]->R2L_SetCapture(3);
    EXPECT_TRUE(toLeft->m_flags & CLink::kMouseCapture);
    EXPECT_EQ(panel.Count("R2L_SetCapture"), 1);

    MouseMessage drag;
    drag.m_type = MouseMessage::kMoveCaptured;
    panel.m_outputs[0]->L2R_MouseMessage(4, &drag);
    EXPECT_EQ(left.Count("L2R_MouseMessage"), 1);
    EXPECT_EQ(right.Count("L2R_MouseMessage"), 0);

    MouseMessage press;
    press.m_type = MouseMessage::kLeftDown;
    // A button press is not a captured message: it goes over both links, and it also ends the
    // capture on the left one.
    panel.m_outputs[0]->L2R_MouseMessage(5, &press);
    EXPECT_EQ(left.Count("L2R_MouseMessage"), 2);
    EXPECT_EQ(right.Count("L2R_MouseMessage"), 1);
    EXPECT_FALSE(toLeft->m_flags & CLink::kMouseCapture);

    // No link holds the capture any more, so a captured move now reaches neither side; the left
    // count stays at 2.
    panel.m_outputs[0]->L2R_MouseMessage(6, &drag);
    EXPECT_EQ(left.Count("L2R_MouseMessage"), 2);

    left.m_inputs[0]->R2L_SetCapture(7);
    left.m_inputs[0]->R2L_ReleaseCapture(8);
    EXPECT_FALSE(toLeft->m_flags & CLink::kMouseCapture);
}

TEST_F(CLinkTest, AdderFeedingItselfDoesNotRecurseWithoutEnd)
{
    // out = in0 + 1, with out linked back into in0: every pull comes round the cycle again.
    TestComponent& adder = m_schematic.Add({kKindFloat}, {kKindFloat});
    adder.m_onGetFloat = [&](int wave, int) { return adder.m_inputs[0]->R2L_GetFloat(wave) + 1.0f; };
    CLink* loop = m_schematic.Link(adder, 0, adder, 0);

    // Each nested pull adds 1 and the one beyond the limit answers 0, so the result equals the
    // number of levels passed. With a limit of 3 it would be ((0 + 1) + 1) + 1 = 3.
    const float value = adder.m_inputs[0]->R2L_GetFloat(adder.NewUniqueId());
    EXPECT_EQ(value, static_cast<float>(CLink::kMaxPullNesting));
    // Pulls of one wave made one after another are not nested and are answered alike.
    EXPECT_EQ(adder.m_inputs[0]->R2L_GetInt(3), static_cast<int>(value));
    EXPECT_EQ(adder.m_inputs[0]->R2L_GetInt(3), static_cast<int>(value));
    EXPECT_EQ(loop->GetSourceType(), kKindFloat);
}

TEST_F(CLinkTest, TriggerLoopRunsOutAndMarksItsLink)
{
    // A relay that passes every trigger on, linked to itself.
    TestComponent& relay = m_schematic.Add({kKindTrigger}, {kKindTrigger});
    // The wave number is passed on unchanged, which is what makes each trip round the loop a
    // repeat. Every trip also nests inside the one before, so the guard bounds the call depth as
    // well: one new trigger and 1101 repeats.
    relay.m_onTrigger = [&](int wave, int) { relay.m_outputs[0]->L2R_TriggerId(wave); };
    CLink* loop = m_schematic.Link(relay, 0, relay, 0);
    relay.m_outputs[0]->L2R_TriggerId(relay.NewUniqueId());
    EXPECT_EQ(relay.Count("L2R_TriggerId"), 1102);
    EXPECT_TRUE(loop->m_flags & CLink::kLoopWarning);
}

TEST_F(CLinkTest, DetachAndReattachRestoreOrderContainerAndFlags)
{
    TestComponent& consumer = m_schematic.Add({kKindString}, {});
    std::vector<TestComponent*> sources;
    std::vector<CLink*> links;
    for (const char* text : {"a", "b", "c"}) {
        TestComponent& source = m_schematic.Add({}, {kKindString});
        source.m_strings[0] = text;
        links.push_back(m_schematic.Link(source, 0, consumer, 0));
        sources.push_back(&source);
    }
    InputConnector& in = *consumer.m_inputs[0];
    CLink* middle = links[1];

    middle->Detach(true);
    // The input joins the strings of its links in list order, so the text shows both which links
    // are attached and their order.
    EXPECT_EQ(in.R2L_GetString(1), "ac");
    EXPECT_EQ(middle->m_flags, CLink::kDetachedEnd | CLink::kDetachedStart);
    EXPECT_EQ(m_schematic.Container().GetLinkCount(), 2);
    EXPECT_EQ(sources[1]->m_outputs[0]->GetLinkCount(), 0);
    EXPECT_EQ(consumer.Count("InputLinksChanged"), 1);
    EXPECT_EQ(sources[1]->Count("OutputLinksChanged"), 1);

    middle->Reattach();
    EXPECT_EQ(in.R2L_GetString(2), "abc");
    EXPECT_EQ(middle->m_flags, 0);
    // The slot must survive the detach: with "a" and "c" left at 0 and 1, the link goes back in at
    // 1 and pushes "c" to 2.
    EXPECT_EQ(middle->m_endPos, 1);
    EXPECT_EQ(m_schematic.Container().GetLinkCount(), 3);
    EXPECT_EQ(m_schematic.Container().GetLink(1), middle); // back at its index, not appended
    EXPECT_EQ(sources[1]->m_outputs[0]->GetLinkCount(), 1);
    EXPECT_EQ(consumer.Count("InputLinksChanged"), 2);
}

TEST_F(CLinkTest, DeletingAComponentWithUndoDetachesItsLinksAndRestoresThem)
{
    TestComponent& a = m_schematic.Add({}, {kKindFloat});
    TestComponent& b = m_schematic.Add({kKindFloat}, {kKindFloat});
    TestComponent& c = m_schematic.Add({kKindFloat}, {});
    a.m_floats[0] = 2.0f;
    b.m_onGetFloat = [&](int wave, int) { return b.m_inputs[0]->R2L_GetFloat(wave) * 10.0f; };
    CLink* in = m_schematic.Link(a, 0, b, 0);
    CLink* out = m_schematic.Link(b, 0, c, 0);
    SchematicContainer& container = m_schematic.Container();

    std::unique_ptr<CInstCustom> held = container.RemoveComponent(&b);
    ASSERT_EQ(held.get(), &b);
    EXPECT_EQ(container.GetLinkCount(), 0);
    // The mark names the end taken off the component that stays. The link a to b leaves a's
    // output, its start; the link b to c leaves c's input, its end.
    EXPECT_EQ(in->m_flags, CLink::kDetachedStart);
    EXPECT_EQ(out->m_flags, CLink::kDetachedEnd);
    EXPECT_EQ(a.m_outputs[0]->GetLinkCount(), 0);
    EXPECT_EQ(c.m_inputs[0]->R2L_GetFloat(1), 0.0f);
    // Components after the removed one move down, so c goes from 2 to 1 and back to 2 on
    // insertion.
    EXPECT_EQ(c.m_index, 1);

    // No index is passed: the component returns to its former place, and its links come back with
    // it. Ownership moves back to the container here.
    container.InsertComponent(std::move(held));
    EXPECT_EQ(container.GetComponent(1), &b);
    EXPECT_EQ(c.m_index, 2);
    EXPECT_EQ(container.GetLinkCount(), 2);
    EXPECT_EQ(in->m_flags, 0);
    EXPECT_EQ(out->m_flags, 0);
    EXPECT_EQ(c.m_inputs[0]->R2L_GetFloat(2), 20.0f);
}

TEST_F(CLinkTest, DetachingKeepsTheLoopAndCaptureMarks)
{
    TestComponent& a = m_schematic.Add({}, {kKindFloat});
    TestComponent& b = m_schematic.Add({kKindFloat}, {});
    CLink* link = m_schematic.Link(a, 0, b, 0);
    link->SetLoopFlag(true);
    link->m_flags |= CLink::kMouseCapture;
    link->Detach(false);
    link->Reattach();
    // Reattaching may clear only the two detach bits; assigning 0 to the flags would lose these
    // marks.
    EXPECT_EQ(link->m_flags, CLink::kLoopWarning | CLink::kMouseCapture);
}

TEST_F(CLinkTest, LinkWithoutParentSaysSo)
{
    {
        // The inner block destroys the link before the messages are taken, so a message from its
        // destruction would be counted too.
        CLink orphan(nullptr);
    }
    const auto shown = TakeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "CLink::CLink>pParentInstCustom==NULL");
}

TEST_F(CLinkTest, MessagesWithoutAFarEndAnswerEmptyValues)
{
    CLink loose(&m_schematic.Root());
    EXPECT_EQ(loose.R2L_GetFloat(1), 0.0f);
    EXPECT_FALSE(loose.R2L_GetBoolean(1));
    EXPECT_EQ(loose.R2L_GetString(1), "");
    EXPECT_EQ(loose.R2L_GetArea(1), nullptr);
    EXPECT_EQ(loose.L2R_GetLinkedType(1), 0);
    EXPECT_FALSE(loose.L2R_AmIRunning(1));
    EXPECT_EQ(loose.GetSourceType(), 0);
    loose.L2R_TriggerId(1);
    // A trigger with nowhere to go is not recorded as the last wave, so the initial -1 stays.
    EXPECT_EQ(loose.m_lastL2RId, -1);
}

TEST(CLinkPointListTest, PointsAreBytesAndTheListHoldsWhatTheRecordCanCount)
{
    CLinkPointList points;
    for (int i = 0; i < 300; ++i)
        points.Append(i, 300 - i);
    // The last 45 of the 300 points are ignored. Coordinates keep their low byte: Y of point 1 is
    // 299, stored as 43.
    EXPECT_EQ(points.GetCount(), CLinkPointList::kMaxPoints);
    EXPECT_EQ(points.GetX(254), 254);
    EXPECT_EQ(points.GetX(1), 1);
    EXPECT_EQ(points.GetY(1), 299 & 0xFF);
    points.InsertAt(0, 9, 9);
    EXPECT_EQ(points.GetCount(), CLinkPointList::kMaxPoints);

    CLinkPointList few;
    few.Append(10, 20);
    few.Append(30, 40);
    // An insert position must be below the count, so 2 is ignored in a list of two; adding at the
    // end takes Append.
    few.InsertAt(2, 1, 1);
    EXPECT_EQ(few.GetCount(), 2);
    few.InsertAt(1, 5, 6);
    EXPECT_EQ(few.GetX(1), 5);
    EXPECT_EQ(few.GetX(2), 30);
    few.RemoveAt(0);
    few.SetAt(1, 250, 7);
    few.SetAt(5, 1, 1);
    // The list is now (5, 6), (250, 7), as the SetAt at 5 was out of range. Offsets wrap within a
    // byte: 6 - 10 gives 252, 250 + 10 gives 4 and 7 - 10 gives 253.
    few.Offset(10, -10);
    EXPECT_EQ(few.GetCount(), 2);
    EXPECT_EQ(few.GetX(0), 15);
    EXPECT_EQ(few.GetY(0), 252);
    EXPECT_EQ(few.GetX(1), 4);
    EXPECT_EQ(few.GetY(1), 253);
    EXPECT_EQ(few.GetX(7), 0);
}

} // namespace
