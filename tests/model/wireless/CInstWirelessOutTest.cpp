/*
 * Covers the transmitter's side of wireless links: which receivers it reaches in the module tree,
 * how both sides' lists stay in step, and how calls at its input are spread over the receivers.
 * Most tests build a tree from text and run the engine's relink pass, which walks the registered
 * transmitters in order and fills the lists; the later calls depend on it. View receivers also
 * carry an order index that sorts them and is renumbered from 0. The rest fixes the symbol, the
 * stored payload and how a chosen or unchosen kind travels between sources and receivers.
 */
#include "model/wireless/CInstWirelessOut.h"

#include "drawing/MouseMessage.h"
#include "model/modules/CAttachedModule.h"
#include "model/wireless/CInstWirelessIn.h"
#include "model/SchematicContainer.h"
#include "model/persistence/SchematicStatistics.h"
#include "model/wireless/WirelessLink.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/GraphicsRecorder.h"
#include "registry/ConnectionKind.h"
#include "support/ArchiveBytes.h"
#include "support/WirelessTree.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace korvane;
using namespace korvane::test;

namespace {

// ---- Scope of a transmitter in the module tree ----

struct ScopeCase {
    std::string name;
    std::string tree;
    std::string matches;
};

void PrintTo(const ScopeCase& c, std::ostream* os)
{
    *os << c.name;
}

class WirelessScopeTest : public ::testing::TestWithParam<ScopeCase> {};

TEST_P(WirelessScopeTest, ReceiversFollowTheScopeRules)
{
    const ScopeCase& c = GetParam();
    WirelessTree tree(c.tree);
    tree.Synth().RelinkWireless();
    EXPECT_EQ(tree.Matches(), c.matches) << c.tree;
    // Both sides agree: every transmitter lists exactly the receivers that list it.
    for (const auto& transmitter : tree.Synth().GetWirelessOutputs()) {
        for (CInstWirelessIn* receiver : transmitter->GetReceivers()) {
            const auto& back = receiver->GetTransmitters();
            // Exactly one entry is asked for, so a transmitter listed twice by the same receiver
            // fails as well as one that is missing.
            EXPECT_EQ(std::count(back.begin(), back.end(), transmitter), 1);
        }
    }
}

// A plain transmitter serves the modules below its own, a module output the other modules beside
// its own. In the case with C and E, "c" sits in C and so serves its neighbour E: "e" gets "c" and
// not the farther "t", while "b", "ci" and "cii" stay with "t". In the last case nothing is
// shadowed: "c" lists both "t" and "b", in registration order.
INSTANTIATE_TEST_SUITE_P(
    Trees, WirelessScopeTest,
    ::testing::Values(
        ScopeCase{"same module is not linked", "O:t I:r", "r<-"},
        ScopeCase{"one module lower is linked", "O:t [A I:r ]", "r<-t"},
        ScopeCase{"any depth below", "O:t [A [B [C I:r ] ] ]", "r<-t"},
        ScopeCase{"inputs above are not reached", "I:r [A O:t ]", "r<-"},
        ScopeCase{"captions differing in case do not match", "O:t@Wave [A I:r@wave ]", "r<-"},
        ScopeCase{"two empty captions match", "O:t@ [A I:r@ ]", "r<-t"},
        ScopeCase{"kinds must be equal", "O:t#2 [A I:r#3 I:s#2 ]", "r<-; s<-t"},
        ScopeCase{"a nearer transmitter takes the tree below its module", "O:a [B O:b I:rb [C I:rc ] ]",
                  "rb<-a; rc<-b"},
        ScopeCase{"a transmitter of another caption does not shadow", "O:a [B O:b@x I:rb [C I:rc ] ]",
                  "rb<-a; rc<-a"},
        ScopeCase{"several transmitters come in registration order", "[A I:r ] O:b O:a", "r<-b a"},
        ScopeCase{"module output reaches its parent's other sub-modules, never its own",
                  "[G I:g [P M:p I:pi [Q I:pii ] ] [S I:s [T I:ss ] ] ]", "g<-; pi<-; pii<-; s<-p; ss<-p"},
        ScopeCase{"module output in the root module reaches nothing", "M:p I:r [A I:s ]", "r<-; s<-"},
        ScopeCase{"module output below restricts the descent of a farther transmitter",
                  "O:t [B I:b [C M:c I:ci [D I:cii ] ] [E I:e ] ]", "b<-t; ci<-t; cii<-t; e<-c"},
        ScopeCase{"module output of another caption restricts nothing", "O:t [B [C M:c@x ] [E I:e ] ]", "e<-t"},
        ScopeCase{"module output does not shadow its own module's inputs for a farther transmitter",
                  "O:t [B M:b I:bi ] [C I:c ]", "bi<-t; c<-t b"}),
    [](const auto& info) { return CaseName(info.param.name); });

// A value component that holds an attached module.
class AttachedHolder : public TestComponent {
public:
    using TestComponent::TestComponent;
    // The search learns of an attached module through these two overrides; it is not among the
    // components of the module that contains the holder.
    bool HasAttachedModule() override { return m_holder != nullptr; }
    CAttachedModule* GetAttachedModuleHolder() override { return m_holder.get(); }
    std::unique_ptr<CAttachedModule> m_holder;
};

class AttachedModuleSearchTest : public ::testing::Test {
protected:
    // A holder in module A whose attached module (no parent) holds the receiver "r" (kind View, caption
    // "Properties"); the tree's transmitter "t" lies in the root module.
    void SetUp() override
    {
        ComponentTypeRecord* record = m_records.emplace_back(MakeTypeRecord(500, {}, {{kKindFloat}})).get();
        auto holder = std::make_unique<AttachedHolder>(&m_tree.Synth(), &m_tree.Module("A"), record);
        m_holder = holder.get();
        m_tree.Module("A").GetContainer()->AddComponent(std::move(holder));
        // The attached module has no parent, so walking the module tree cannot reach it except
        // through its holder. The receiver is added while the test still owns the module; after
        // the move below, the local pointer is empty.
        auto attached = std::make_unique<CInstModule>(&m_tree.Synth(), nullptr, GetComponentTypeRecord(1), 0, 0);
        m_receiver = &m_tree.AddReceiver(*attached, "Properties", kKindView, "r");
        m_holder->m_holder = std::make_unique<CAttachedModule>(m_holder, std::move(attached), 0);
    }

    WirelessTree m_tree{"O:t@Properties#7 [A ]"};
    std::vector<std::unique_ptr<ComponentTypeRecord>> m_records;
    AttachedHolder* m_holder = nullptr;
    CInstWirelessIn* m_receiver = nullptr;
};

TEST_F(AttachedModuleSearchTest, AttachedModulesAreSearchedLikeSubModules)
{
    m_tree.Synth().RelinkWireless();
    EXPECT_EQ(m_tree.TransmittersOf("r"), "t");
}

TEST_F(AttachedModuleSearchTest, NoAttachedModuleIsSearchedWhereAModuleOutputRestrictsTheDescent)
{
    // The Module Wireless Output of C serves A's attached modules; the farther transmitter stops above them.
    m_tree.Build("[C M:c@Properties#7 ]", m_tree.Module("A"));
    m_tree.Synth().RelinkWireless();
    EXPECT_EQ(m_tree.TransmittersOf("r"), "c");
}

TEST_F(AttachedModuleSearchTest, ATemporaryTransmitterCollectsWithoutTouchingTheReceivers)
{
    m_tree.Synth().RelinkWireless();
    {
        // Without an engine the temporary is registered nowhere. Kind and caption have to be set
        // before collecting, because a receiver is taken only if both are equal to its own.
        CInstWirelessOut temporary(nullptr, nullptr, GetComponentTypeRecord(401), 0, 0);
        temporary.SetInputType(0, kKindView);
        temporary.SetCaption("Properties");
        // Collecting fills just the temporary's own list. The receiver is not told, so it still
        // names "t" alone, both now and after the temporary is destroyed.
        m_holder->m_holder->GetModule()->CollectWirelessReceivers(&temporary);
        EXPECT_EQ(temporary.GetReceivers(), std::vector<CInstWirelessIn*>({m_receiver}));
        EXPECT_EQ(m_tree.TransmittersOf("r"), "t");
    }
    EXPECT_EQ(m_tree.TransmittersOf("r"), "t");
    EXPECT_EQ(m_tree.Out("t").GetReceivers(), std::vector<CInstWirelessIn*>({m_receiver}));
}

// ---- The relink pass and the engine's lists ----

TEST(WirelessRelinkTest, TheFullPassStartsAfreshButAModuleRelinkAppends)
{
    WirelessTree tree("O:t [A I:r ]");
    tree.Synth().RelinkWireless();
    tree.Synth().RelinkWireless();
    EXPECT_EQ(tree.TransmittersOf("r"), "t");
    // Used after inserting a module, before the engine's full pass: nothing is cleared, so the receiver found
    // again is appended and told once for each of the two entries.
    tree.Root().RelinkWirelessOutputs();
    EXPECT_EQ(tree.Out("t").GetReceivers().size(), 2u);
    // The receiver holds one entry from the last full pass and gets two more, one for each entry
    // in the transmitter's list, which makes three.
    EXPECT_EQ(tree.TransmittersOf("r"), "t t t");
    tree.Synth().RelinkWireless();
    EXPECT_EQ(tree.TransmittersOf("r"), "t");
}

TEST(WirelessRelinkTest, TransmittersRegisterWithTheEngineAndLeaveItWhenDestroyed)
{
    WirelessTree tree("O:a O:b [A I:r ]");
    CSynth& synth = tree.Synth();
    EXPECT_EQ(std::vector<CInstWirelessOut*>(synth.GetWirelessOutputs().begin(), synth.GetWirelessOutputs().end()),
              std::vector<CInstWirelessOut*>({&tree.Out("a"), &tree.Out("b")}));
    EXPECT_EQ(std::count(synth.GetWirelessSources().begin(), synth.GetWirelessSources().end(), &tree.Out("a")), 1);
    synth.RelinkWireless();
    // The component leaves the container first and is destroyed by the reset. Both engine lists
    // and the receiver's list must have dropped it by then, as no further pass runs.
    std::unique_ptr<CInstCustom> removed = tree.Root().GetContainer()->RemoveComponent(&tree.Out("a"));
    removed.reset();
    EXPECT_EQ(synth.GetWirelessOutputs().size(), 1u);
    EXPECT_EQ(synth.GetWirelessSources().size(), 1u);
    EXPECT_EQ(tree.In("r").GetTransmitters(), std::vector<CInstWirelessOut*>({&tree.Out("b")}));
}

TEST(WirelessRelinkTest, DeletionWithUndoLeavesTheListsAndRestoringAppendsAgain)
{
    WirelessTree tree("O:a O:b [A I:r ]");
    CSynth& synth = tree.Synth();
    synth.RelinkWireless();
    // The removed transmitter stays alive in this pointer, as an undo step would keep it. Removal
    // by itself has to take it off the engine's and the receiver's lists, since no destructor
    // runs.
    std::unique_ptr<CInstCustom> removed = tree.Root().GetContainer()->RemoveComponent(&tree.Out("a"));
    EXPECT_EQ(synth.GetWirelessOutputs().size(), 1u);
    EXPECT_TRUE(tree.Out("a").GetReceivers().empty());
    EXPECT_EQ(tree.TransmittersOf("r"), "b");
    tree.Root().GetContainer()->InsertComponent(std::move(removed));
    synth.RelinkWireless();
    // Now last in registration order.
    EXPECT_EQ(tree.TransmittersOf("r"), "b a");
}

TEST(WirelessRelinkTest, AModuleDeletedWithUndoTakesItsTransmittersAlongAndBack)
{
    WirelessTree tree("[P O:inner [Q I:r ] ] O:outer [S I:s ]");
    CSynth& synth = tree.Synth();
    synth.RelinkWireless();
    EXPECT_EQ(tree.Matches(), "r<-inner; s<-outer");
    // Only the module is removed, yet "inner" inside it must unregister too. "r" goes along in the
    // same subtree and still loses its transmitter. On return "inner" registers again behind
    // "outer", which changes no match because each receiver has a single transmitter.
    std::unique_ptr<CInstCustom> removed = tree.Root().GetContainer()->RemoveComponent(&tree.Module("P"));
    EXPECT_EQ(std::vector<CInstWirelessOut*>(synth.GetWirelessOutputs().begin(), synth.GetWirelessOutputs().end()),
              std::vector<CInstWirelessOut*>({&tree.Out("outer")}));
    EXPECT_TRUE(tree.Out("inner").GetReceivers().empty());
    EXPECT_EQ(tree.TransmittersOf("r"), "");
    tree.Root().GetContainer()->InsertComponent(std::move(removed));
    synth.RelinkWireless();
    EXPECT_EQ(synth.GetWirelessOutputs().back(), &tree.Out("inner"));
    EXPECT_EQ(tree.Matches(), "r<-inner; s<-outer");
}

TEST(WirelessRelinkTest, ATransmitterOutsideAnyEngineRegistersNowhere)
{
    WirelessTree tree;
    // With neither an engine nor a module, relinking has nothing to search and must simply leave
    // the list empty.
    CInstWirelessOut loose(nullptr, nullptr, GetComponentTypeRecord(401), 0, 0);
    loose.Relink();
    EXPECT_TRUE(loose.GetReceivers().empty());
    EXPECT_TRUE(tree.Synth().GetWirelessOutputs().empty());
}

TEST(WirelessRelinkTest, DestroyingAReceiverTakesItOutOfItsTransmitters)
{
    WirelessTree tree("O:t [A I:r I:s ]");
    tree.Synth().RelinkWireless();
    // The receiver is destroyed without a pass afterwards, so it has to take itself off the
    // transmitter's list; a pointer left there would dangle.
    tree.Module("A").GetContainer()->RemoveComponent(&tree.In("r")).reset();
    EXPECT_EQ(tree.Out("t").GetReceivers(), std::vector<CInstWirelessIn*>({&tree.In("s")}));
}

TEST(WirelessRelinkTest, AModuleTellsWhetherItIsATransmitter)
{
    WirelessTree tree("[A M:m ] [B O:o ]");
    EXPECT_TRUE(tree.Module("A").HasModuleWirelessOutput());
    EXPECT_FALSE(tree.Module("B").HasModuleWirelessOutput());
    EXPECT_TRUE(tree.Out("m").IsModuleVariant());
    EXPECT_FALSE(tree.Out("o").IsModuleVariant());
    EXPECT_EQ(tree.Out("m").GetDisplayName(), "Module Wireless Output");
    EXPECT_EQ(tree.Out("o").GetDisplayName(), "Wireless Output");
}

// ---- View order ----

class ViewOrderTest : public ::testing::Test {
protected:
    // A View transmitter in the root module and three receivers in A whose saved order indices are 2, 0, 1; each
    // receiver feeds a consumer that logs what reaches it.
    void SetUp() override
    {
        m_tree.Build("O:t#7 [A I:r0#7 I:r1#7 I:r2#7 ]", m_tree.Root());
        const std::int16_t saved[] = {2, 0, 1};
        // The saved indices are set before the pass, which sorts by them. The lambda copies i,
        // because the loop variable is gone by the time a message arrives.
        for (int i = 0; i < 3; ++i) {
            CInstWirelessIn& receiver = m_tree.In("r" + std::to_string(i));
            receiver.m_orderIndex = saved[i];
            TestComponent& consumer = m_tree.AddComponent(m_tree.Module("A"), {kKindView}, {});
            m_tree.Link(receiver, 0, consumer, 0);
            consumer.m_onMouse = [this, i](int, MouseMessage*, int) { m_log += std::to_string(i); };
            m_consumers.push_back(&consumer);
        }
        m_tree.Synth().RelinkWireless();
    }

    // The order indices in list order; "012" means that they are numbered without gaps from the
    // front.
    std::string ReceiverOrder()
    {
        std::string order;
        for (CInstWirelessIn* receiver : m_tree.Out("t").GetReceivers())
            order += std::to_string(receiver->m_orderIndex);
        return order;
    }

    // The receivers' own numbers in list order, so "120" stands for r1, r2, r0. Together with the
    // indices this tells a real move from a mere renumbering.
    std::string Names()
    {
        std::string names;
        for (CInstWirelessIn* receiver : m_tree.Out("t").GetReceivers()) {
            for (int i = 0; i < 3; ++i) {
                if (receiver == &m_tree.In("r" + std::to_string(i)))
                    names += std::to_string(i);
            }
        }
        return names;
    }

    WirelessTree m_tree;
    std::vector<TestComponent*> m_consumers;
    std::string m_log;
};

TEST_F(ViewOrderTest, ReceiversAreSortedByTheirSavedOrderAndRenumbered)
{
    // The saved values are r0 = 2, r1 = 0 and r2 = 1, so sorting gives r1, r2, r0.
    EXPECT_EQ(Names(), "120");
    EXPECT_EQ(ReceiverOrder(), "012");
    EXPECT_TRUE(m_tree.Out("t").IsFirstReceiver(&m_tree.In("r1")));
    EXPECT_TRUE(m_tree.Out("t").IsLastReceiver(&m_tree.In("r0")));
}

TEST_F(ViewOrderTest, PushesGoInIndexOrderAndMouseMessagesInReverse)
{
    // Triggers write to the same log as the mouse handlers from SetUp, hence the clearing between
    // the two pushes. Triggers run from index 0 upwards as "120", mouse messages from the last
    // index down as "021".
    for (int i = 0; i < 3; ++i)
        m_consumers[i]->m_onTrigger = [this, i](int, int) { m_log += std::to_string(i); };
    m_tree.Out("t").L2R_TriggerId(5, 0);
    EXPECT_EQ(m_log, "120");
    m_log.clear();
    MouseMessage message{};
    m_tree.Out("t").L2R_MouseMessage(6, &message, 0);
    EXPECT_EQ(m_log, "021");
    m_tree.Out("t").L2R_Draw(7, nullptr, 0, 0, 1, 0, nullptr, nullptr);
    for (TestComponent* consumer : m_consumers)
        EXPECT_EQ(consumer->Count("L2R_Draw"), 1);
}

TEST_F(ViewOrderTest, ANewReceiverComesFirstAfterTheNextPass)
{
    CInstWirelessIn& added = m_tree.AddReceiver(m_tree.Module("A"), "w", kKindView, "r3");
    m_tree.Synth().RelinkWireless();
    EXPECT_EQ(m_tree.Out("t").GetReceivers().front(), &added);
    // The newcomer has no saved place. The pass puts it ahead of the three numbered receivers and
    // then numbers the list anew, so it ends up with 0.
    EXPECT_EQ(added.m_orderIndex, 0);
}

struct MoveCase {
    std::string name;
    int receiver; // list position before the move
    int index;
    std::string order; // receivers by their names after the move
};

// The shared fixture is a gtest Test already, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class MoveReceiverTest : public ViewOrderTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveReceiverTest, MovesWithinTheListOrChangesNothing)
{
    const MoveCase& c = GetParam();
    CInstWirelessIn* receiver = m_tree.Out("t").GetReceivers().at(c.receiver);
    m_tree.Out("t").MoveReceiver(receiver, static_cast<std::int16_t>(c.index));
    EXPECT_EQ(Names(), c.order);
    EXPECT_EQ(ReceiverOrder(), "012");
}

// All moves start from "120". The receiver is taken out first and the index then counts in the
// shortened list: moving position 0 to 2 turns "120" into "20" and then "201". Valid indices are 0
// to 2; -1, 3 and the current position change nothing.
INSTANTIATE_TEST_SUITE_P(Moves, MoveReceiverTest,
                         ::testing::Values(MoveCase{"first to last", 0, 2, "201"},
                                           MoveCase{"second to last appends", 1, 2, "102"},
                                           MoveCase{"last to first", 2, 0, "012"},
                                           MoveCase{"current index", 1, 1, "120"},
                                           MoveCase{"negative index", 1, -1, "120"},
                                           MoveCase{"index equal to the size", 1, 3, "120"}),
                         [](const auto& info) { return CaseName(info.param.name); });

TEST(MoveReceiverSingleTest, ASingleReceiverIsNeverMoved)
{
    WirelessTree tree("O:t#7 [A I:r#7 ]");
    tree.Synth().RelinkWireless();
    // In a list of one, index 1 is past the end and index 0 is where the receiver already is, so
    // neither call moves it.
    tree.Out("t").MoveReceiver(&tree.In("r"), 1);
    tree.Out("t").MoveReceiver(&tree.In("r"), 0);
    EXPECT_EQ(tree.In("r").m_orderIndex, 0);
    EXPECT_EQ(tree.Out("t").GetReceivers().size(), 1u);
}

// ---- Receiver list operations ----

TEST(ReceiverListTest, InsertTakesMatchingReceiversOnceAtAClampedIndex)
{
    WirelessTree tree("O:t [A I:a I:b I:c I:x@other ]");
    CInstWirelessOut& t = tree.Out("t");
    // No pass has run, so the list starts empty. Index 5 is clamped to the end and gives a; -3 is
    // clamped to 0 and gives b, a; index 1 gives b, c, a. Inserting "a" again reports success but
    // adds no entry and does not move it. "x" is refused for its caption.
    EXPECT_TRUE(t.InsertReceiver(&tree.In("a"), 5));
    EXPECT_TRUE(t.InsertReceiver(&tree.In("b"), -3));
    EXPECT_TRUE(t.InsertReceiver(&tree.In("c"), 1));
    EXPECT_TRUE(t.InsertReceiver(&tree.In("a"), 0));
    EXPECT_FALSE(t.InsertReceiver(&tree.In("x"), 0));
    EXPECT_EQ(t.GetReceivers(), std::vector<CInstWirelessIn*>({&tree.In("b"), &tree.In("c"), &tree.In("a")}));
    EXPECT_FALSE(t.AddReceiver(&tree.In("x")));
    std::vector<CInstWirelessIn*> collected = {&tree.In("x")};
    t.CollectReceivers(collected);
    // Collecting appends to the vector passed in: the one receiver already there plus the three
    // listed make four.
    EXPECT_EQ(collected.size(), 4u);
    EXPECT_FALSE(t.IsLastReceiver(&tree.In("x")));
}

TEST(ReceiverListTest, IsLastReceiverOfAnEmptyListMeansIndexMinusOne)
{
    WirelessTree tree("O:t [A I:r ]");
    // A receiver that is not listed has index -1, and the last index of an empty list is 0 - 1 =
    // -1 as well, so the two compare equal. Callers must not take a true answer as proof that the
    // receiver is listed.
    EXPECT_TRUE(tree.Out("t").IsLastReceiver(&tree.In("r")));
}

// ---- Pushes through the transmitter ----

class WirelessPushTest : public ::testing::Test {
protected:
    // Source -> t (root); receivers r0, r1 in A, each feeding one consumer.
    void SetUp() override
    {
        m_source = &m_tree.AddComponent(m_tree.Root(), {}, {kKindFloat});
        m_tree.Link(*m_source, 0, m_tree.Out("t"), 0);
        for (const char* name : {"r0", "r1"}) {
            TestComponent& consumer = m_tree.AddComponent(m_tree.Module("A"), {kKindFloat}, {});
            m_tree.Link(m_tree.In(name), 0, consumer, 0);
            // The name is captured as a pointer to a string literal, which outlives the loop, so
            // the handler may use it later.
            consumer.m_onTrigger = [this, name](int, int) { m_log += name; };
            m_consumers.push_back(&consumer);
        }
        m_tree.Synth().RelinkWireless();
    }

    WirelessTree m_tree{"O:t [A I:r0 I:r1 ]"};
    TestComponent* m_source = nullptr;
    std::vector<TestComponent*> m_consumers;
    std::string m_log;
};

TEST_F(WirelessPushTest, ATriggerAtTheInputReachesEveryReceiversConsumersInOrder)
{
    // The push starts at the source's output, so it crosses the ordinary link, the transmitter and
    // both receivers before it reaches a consumer. The number 77 must arrive unchanged along the
    // whole way.
    m_source->m_outputs[0]->L2R_TriggerId(77);
    EXPECT_EQ(m_log, "r0r1");
    EXPECT_EQ(m_consumers[0]->m_received.back().wave, 77);
}

TEST_F(WirelessPushTest, HitTestStopsAtTheFirstTrueAnswer)
{
    m_consumers[0]->m_hitTests[0] = true;
    EXPECT_TRUE(m_tree.Out("t").L2R_HitTest(true, 1, 0, 0, 0));
    // The second consumer is not asked at all once the first has answered true. The next call uses
    // a new wave number and, with the first answering false, gets as far as the second.
    EXPECT_EQ(m_consumers[1]->Count("L2R_HitTest"), 0);
    m_consumers[0]->m_hitTests[0] = false;
    EXPECT_FALSE(m_tree.Out("t").L2R_HitTest(true, 2, 0, 0, 0));
    EXPECT_EQ(m_consumers[1]->Count("L2R_HitTest"), 1);
}

TEST_F(WirelessPushTest, MouseCursorIsAskedFromTheLastReceiverBackwards)
{
    m_consumers[0]->m_cursors[0] = 3;
    m_consumers[1]->m_cursors[0] = 4;
    // Both consumers offer a cursor and the later receiver wins, in line with the reverse order of
    // mouse messages. With its answer gone the earlier one counts, and -1 means that nobody
    // offered a cursor.
    EXPECT_EQ(m_tree.Out("t").L2R_GetMouseCursor(1, 0, 0, 0), 4);
    m_consumers[1]->m_cursors.clear();
    EXPECT_EQ(m_tree.Out("t").L2R_GetMouseCursor(2, 0, 0, 0), 3);
    m_consumers[0]->m_cursors.clear();
    EXPECT_EQ(m_tree.Out("t").L2R_GetMouseCursor(3, 0, 0, 0), -1);
}

TEST_F(WirelessPushTest, RunningIsTrueWhenAnyReceiversConsumerRuns)
{
    EXPECT_FALSE(m_tree.Out("t").L2R_AmIRunning(1, 0));
    m_consumers[1]->m_running = true;
    EXPECT_TRUE(m_tree.Out("t").L2R_AmIRunning(2, 0));
}

TEST_F(WirelessPushTest, TheTransmitterCollectsItselfOncePerWaveAndAnswersNoLinkedKind)
{
    ComponentList list;
    m_tree.Out("t").L2R_GetWirelessOuts(9, &list, 0);
    // The same wave number a second time must add nothing, or the list would hold the transmitter
    // twice.
    m_tree.Out("t").L2R_GetWirelessOuts(9, &list, 0);
    EXPECT_EQ(list, ComponentList({&m_tree.Out("t")}));
    // Both queries end at the transmitter with 0 and null, although the receivers behind it do
    // have linked consumers.
    EXPECT_EQ(m_tree.Out("t").L2R_GetLinkedType(10, 0), 0);
    EXPECT_EQ(m_tree.Out("t").L2R_GetRule(11, 0), nullptr);
}

TEST_F(WirelessPushTest, InitialiseQuietTriggersEveryReceiverWithRedrawsHeld)
{
    int held = -1;
    // This replaces the logging handler of the first consumer, so only "r1" appears in the log.
    // The redraw counter is read in the middle of the push: 1 while it runs, 0 again afterwards.
    m_consumers[0]->m_onTrigger = [&](int, int) { held = m_tree.Synth().m_redrawHold; };
    m_tree.Out("t").InitialiseQuiet();
    EXPECT_EQ(held, 1);
    EXPECT_EQ(m_tree.Synth().m_redrawHold, 0);
    EXPECT_EQ(m_log, "r1");
}

TEST_F(WirelessPushTest, TheSymbolIsGreenOnceTheTransmitterHasReceivers)
{
    graphics::GraphicsRecorder recorder;
    graphics::Graphics graphics(recorder);
    // Added after the pass and with a caption that no receiver has, so its own list is empty and
    // its symbol stays grey.
    CInstWirelessOut& lonely = m_tree.AddTransmitter(m_tree.Root(), "nobody", kKindFloat);
    lonely.DrawSymbol(&graphics, 10, 20, 2);
    m_tree.Out("t").DrawSymbol(&graphics, 0, 0, 1);
    const std::vector<std::string> lines = recorder.Lines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "DrawArc(Pen(0xFF8C8C8C, 0.4), 21, 20.5, 2, 3, 280, 160)");
    EXPECT_EQ(lines[1], "DrawArc(Pen(0xFF8C8C8C, 0.4), 21.2, 21.1, 1, 1.8, 275, 170)");
    EXPECT_EQ(lines[2], "FillEllipse(SolidBrush(0xFF8C8C8C), 21.18, 21.73, 0.54, 0.54)");
    EXPECT_NE(lines[3].find("0xFF96FF96"), std::string::npos);
}

// ---- Payload ----

TEST(WirelessOutputPayloadTest, KindAsInt32ThenFlags)
{
    WirelessTree tree("O:t#7");
    tree.Out("t").m_flags = 3;
    // Here the kind takes four bytes, low byte first, unlike the single byte a receiver stores;
    // the flags follow as the fifth byte.
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { tree.Out("t").SaveData(ar); }), Bytes({0x07, 0x00, 0x00, 0x00, 0x03}));
}

struct FlagsCase {
    int version;
    std::uint8_t stored;
    std::uint8_t loaded;
};

class WirelessOutputFlagsTest : public ::testing::TestWithParam<FlagsCase> {};

TEST_P(WirelessOutputFlagsTest, OlderFilesStoreABoolean)
{
    const FlagsCase& c = GetParam();
    WirelessTree tree("O:t");
    // The kind bytes 27 00 00 00 read as 39, the Stream kind, in each version; only the meaning of
    // the last byte changes.
    EXPECT_EQ(ReadBytes({0x27, 0x00, 0x00, 0x00, c.stored},
                        [&](CArchive& ar) { tree.Out("t").LoadData(ar, c.version); }),
              0u);
    EXPECT_EQ(tree.Out("t").m_inputs[0]->GetType(), kKindStream);
    EXPECT_EQ(tree.Out("t").m_flags, c.loaded);
}

// At version 59 the last byte is a boolean, so 7 becomes 1 and 0 stays 0. From version 60 on it is
// taken as flags, so 3 and 2 come through unchanged.
INSTANTIATE_TEST_SUITE_P(Versions, WirelessOutputFlagsTest,
                         ::testing::Values(FlagsCase{59, 7, 1}, FlagsCase{59, 0, 0}, FlagsCase{60, 3, 3},
                                           FlagsCase{86, 2, 2}));

TEST(WirelessOutputPayloadTest, RoundTripAtTheCurrentVersion)
{
    WirelessTree tree("O:a#28 O:b");
    tree.Out("a").m_flags = 1;
    const Bytes bytes = StoredBytes([&](CArchive& ar) { tree.Out("a").SaveData(ar); });
    ReadBytes(bytes, [&](CArchive& ar) { tree.Out("b").LoadData(ar, GetFileVersion()); });
    EXPECT_EQ(tree.Out("b").m_inputs[0]->GetType(), kKindMono4);
    EXPECT_EQ(tree.Out("b").m_flags, 1);
}

TEST(WirelessOutputPayloadTest, KindsOutsideTheRealOnesAreAFormatError)
{
    WirelessTree tree("O:t");
    // The last entry reads as -1 in a signed 32-bit integer, so negative kinds are rejected along
    // with 0 and 44. A failed load leaves the input's kind as it was.
    for (const Bytes& bytes : {Bytes{0, 0, 0, 0, 0}, Bytes{44, 0, 0, 0, 0}, Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0}}) {
        EXPECT_THROW(ReadBytes(bytes, [&](CArchive& ar) { tree.Out("t").LoadData(ar, 86); }), CArchiveException);
    }
    EXPECT_EQ(tree.Out("t").m_inputs[0]->GetType(), kKindFloat);
}

} // namespace

namespace {

// ---- Engine services ----

TEST(WirelessEngineTest, RefreshWithRematchRelinksAndTheItemCountAddsWirelessLinks)
{
    WirelessTree tree("O:t [A I:r I:s ] O:u@x [B I:v@x ]");
    tree.Synth().Refresh(false, false, false);
    // Without the rematch argument a refresh does not fill the lists, so "r" has no transmitter
    // yet. The second call sets it and the pass runs.
    EXPECT_EQ(tree.TransmittersOf("r"), "");
    tree.Synth().Refresh(false, true, false);
    EXPECT_EQ(tree.Matches(), "r<-t; s<-t; v<-u");
    SchematicStatistics statistics;
    tree.Synth().CountItems(statistics);
    // Links are counted per pair of transmitter and receiver: two for "t" and one for "u".
    EXPECT_EQ(statistics[SchematicStatistics::kWirelessLinks], 3);
}

// ---- Kind adaptation of the transmitter ----

class TransmitterKindTest : public ::testing::Test {
protected:
    // The chain runs from a Stream source through "t" and "r", both of the unchosen kind, to a
    // Mono consumer. Requests to change kind travel towards the source and relink waves towards
    // the consumer, so counting calls at the two ends shows where each one stops.
    void SetUp() override
    {
        m_source = &m_tree.AddComponent(m_tree.Root(), {}, {kKindStream});
        m_tree.Link(*m_source, 0, m_tree.Out("t"), 0);
        m_consumer = &m_tree.AddComponent(m_tree.Module("A"), {kKindMono}, {});
        m_tree.Link(m_tree.In("r"), 0, *m_consumer, 0);
        m_tree.Synth().RelinkWireless();
    }

    WirelessTree m_tree{"O:t#20 [A I:r#20 ]"};
    TestComponent* m_source = nullptr;
    TestComponent* m_consumer = nullptr;
};

TEST_F(TransmitterKindTest, AFixedAudioKindAsksTheSourcesOnceAndStopsTheRelinkWave)
{
    m_tree.Out("t").SetInputType(0, kKindMono);
    EXPECT_EQ(m_tree.Out("t").m_flags, kWirelessFixedKind);
    EXPECT_TRUE(m_tree.Out("t").IsFixedAudioKind());
    EXPECT_EQ(m_source->Count("R2L_SetInOutType"), 1);
    m_tree.Out("t").L2R_ReLink(40, 0);
    m_tree.Out("t").L2R_ReLink(40, 0);
    // Choosing the kind asked the source once. The two relinks share wave 40 and so add a single
    // request between them, which makes two.
    EXPECT_EQ(m_source->Count("R2L_SetInOutType"), 2);
    // A relink wave under a fixed audio kind does not reach the receivers' consumers.
    m_tree.Out("t").L2R_ReLink(41, 0);
    EXPECT_EQ(m_consumer->Count("L2R_ReLink"), 0);
}

TEST_F(TransmitterKindTest, StreamMakesTheKindAdaptiveAndRelinksTheReceivers)
{
    m_tree.Out("t").SetInputType(0, kKindStream);
    // Stream is a chosen kind that may still follow, so both flags are set. The relink goes out to
    // the receivers' consumers, not to the source.
    EXPECT_EQ(m_tree.Out("t").m_flags, kWirelessFixedKind | kWirelessStreamAdaptive);
    EXPECT_TRUE(m_tree.Out("t").IsStreamKind());
    EXPECT_TRUE(m_tree.Out("t").IsInputStream(0));
    EXPECT_EQ(m_consumer->Count("L2R_ReLink"), 1);
    // Following the audio kind of what the receivers feed.
    m_tree.Out("t").R2L_SetInOutType(42, kKindPoly, 0);
    EXPECT_EQ(m_tree.Out("t").m_inputs[0]->GetType(), kKindPoly);
    // Poly is adopted although the kind was chosen, because the adaptive flag allows it. This is
    // the source's first request, so choosing Stream had sent it none.
    EXPECT_EQ(m_source->Count("R2L_SetInOutType"), 1);
}

TEST_F(TransmitterKindTest, AnUnchosenKindPassesRelinkWavesOn)
{
    m_tree.Out("t").L2R_ReLink(43, 0);
    // The wave passes through to the consumer, and the transmitter's own kind is still unchosen
    // afterwards.
    EXPECT_EQ(m_consumer->Count("L2R_ReLink"), 1);
    EXPECT_TRUE(m_tree.Out("t").IsInputTemplate(0));
    // A chosen kind that is not audio does not follow.
    m_tree.Out("t").SetInputType(0, kKindFloat);
    m_tree.Out("t").R2L_SetInOutType(44, kKindMono, 0);
    EXPECT_EQ(m_tree.Out("t").m_inputs[0]->GetType(), kKindFloat);
    EXPECT_FALSE(m_tree.Out("t").IsInputTemplate(0));
}

} // namespace
