#include "components/data/TriggerFlow.h"
#include "model/SchematicContainer.h"
#include "model/connectors/InputConnector.h"
#include "model/modules/CInstModule.h"
#include "registry/ConnectionKind.h"
#include "runtime/EngineLock.h"
#include "support/ArchiveBytes.h"
#include "support/TestComponent.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <optional>
#include <thread>

using namespace korvane;
using namespace korvane::test;

namespace {

using Log = std::vector<std::string>;

// A component made by the factory with a source on each linked input and a sink on every output; the sinks log
// "oN" when output N fires, with "=value" for the integer output.
struct Flow {
    Flow(int typeId, std::vector<int> inputKinds, int outputs, int intOutput = -1, std::vector<int> unlinked = {})
        : c(s.Create(typeId))
    {
        for (std::size_t i = 0; i < inputKinds.size(); ++i) {
            in.push_back(&s.Add({}, {inputKinds[i]}));
            if (std::find(unlinked.begin(), unlinked.end(), static_cast<int>(i)) == unlinked.end())
                s.Link(*in[i], 0, c, static_cast<int>(i));
        }
        for (int o = 0; o < outputs; ++o) {
            TestComponent& sink = s.Add({kKindTrigger}, {});
            s.Link(c, o, sink, 0);
            sink.m_onTrigger = [this, o, intOutput](int wave, int) {
                std::string entry = "o" + std::to_string(o);
                if (o == intOutput)
                    entry += "=" + std::to_string(c.R2L_GetInt(0, o));
                log.push_back(entry);
                waves.push_back(wave);
            };
        }
    }
    // Pushes at the input with a fresh wave; answers the log of this push.
    Log Push(int input)
    {
        log.clear();
        c.L2R_TriggerId(++wave, input);
        return log;
    }
    void SetInt(int input, int value) { in[input]->m_ints[0] = value; }
    void SetBool(int input, bool value) { in[input]->m_booleans[0] = value; }

    SchematicBuilder s;
    CInstCustom& c;
    std::vector<TestComponent*> in;
    Log log;
    std::vector<int> waves;
    int wave = 100000;
};

struct PushCase {
    int input;
    Log fired;
};

void ExpectPushes(Flow& f, const std::vector<PushCase>& pushes)
{
    int n = 0;
    for (const PushCase& p : pushes)
        EXPECT_EQ(f.Push(p.input), p.fired) << "push " << n++ << " at input " << p.input;
}

Bytes Saved(CInstCustom& c)
{
    return StoredBytes([&](CArchive& ar) { c.SaveData(ar); });
}

void Load(CInstCustom& c, const Bytes& bytes, int version)
{
    EXPECT_EQ(ReadBytes(bytes, [&](CArchive& ar) { c.LoadData(ar, version); }), 0u);
}

const std::vector<int> kCounterAdvancedInputs = {kKindTrigger, kKindTrigger, kKindInt, kKindInt, kKindInt, kKindInt};

} // namespace

TEST(TriggerFlowTest, CounterCountsResetsAndWrapsToZero)
{
    Flow f(326, {kKindTrigger, kKindTrigger}, 1, 0);
    ExpectPushes(f, {{0, {"o0=1"}}, {0, {"o0=2"}}, {1, {"o0=0"}}, {0, {"o0=1"}}});
    EXPECT_EQ(f.waves.back(), f.wave);

    // The count is stored from version 75 on; at 2147483647 Inc gives 0.
    Load(f.c, {0xFF, 0xFF, 0xFF, 0x7F}, 75);
    EXPECT_EQ(f.c.R2L_GetInt(0, 0), 2147483647);
    EXPECT_EQ(Saved(f.c), (Bytes{0xFF, 0xFF, 0xFF, 0x7F}));
    ExpectPushes(f, {{0, {"o0=0"}}});
    Load(f.c, {}, 74);
    EXPECT_EQ(f.c.R2L_GetInt(0, 0), 0);
}

TEST(TriggerFlowTest, CounterAdvancedCountsInItsModes)
{
    {
        SCOPED_TRACE("up between 0 and 3");
        Flow f(257, kCounterAdvancedInputs, 3, 0);
        f.SetInt(2, 3);
        f.c.Initialise();
        ExpectPushes(f, {{0, {"o0=1"}}, {0, {"o0=2"}}, {0, {"o1", "o0=3"}}, {0, {"o0=3"}}});
    }
    {
        SCOPED_TRACE("up and down between 0 and 2");
        Flow f(257, kCounterAdvancedInputs, 3, 0);
        f.SetInt(2, 2);
        f.SetInt(4, 2);
        f.c.Initialise();
        ExpectPushes(f, {{0, {"o0=1"}},
                         {0, {"o1", "o0=2"}},
                         {0, {"o0=1"}},
                         {0, {"o2", "o0=0"}},
                         {0, {"o0=1"}},
                         // Reset to the start, which is the minimum: Reached Min, and upwards again.
                         {1, {"o2", "o0=0"}},
                         {1, {"o0=0"}},
                         {0, {"o0=1"}}});
        EXPECT_EQ(Saved(f.c), (Bytes{1, 0, 0, 0, 1}));
    }
    {
        SCOPED_TRACE("down between -2 and 5 from the start 5");
        Flow f(257, kCounterAdvancedInputs, 3, 0);
        f.SetInt(2, 5);
        f.SetInt(3, -2);
        f.SetInt(4, 1);
        f.SetInt(5, 5);
        f.c.Initialise();
        ExpectPushes(f, {{1, {"o1", "o0=5"}}, {0, {"o0=4"}}});
        Load(f.c, {0xFF, 0xFF, 0xFF, 0xFF, 0}, 1);
        ExpectPushes(f, {{0, {"o2", "o0=-2"}}, {0, {"o0=-2"}}});
        EXPECT_EQ(Saved(f.c), (Bytes{0xFE, 0xFF, 0xFF, 0xFF, 0}));
        // An unknown mode leaves the value.
        f.SetInt(4, 7);
        f.Push(4);
        ExpectPushes(f, {{0, {"o0=-2"}}});
        // A new minimum above the maximum: the maximum wins.
        f.SetInt(3, 9);
        ExpectPushes(f, {{3, {"o0=5"}}});
    }
}

TEST(TriggerFlowTest, CounterAdvancedWithMaxUnlinkedCountsTo2147483646AlsoAfterLoading)
{
    Flow f(257, kCounterAdvancedInputs, 3, 0, {2});
    Load(f.c, {0xFD, 0xFF, 0xFF, 0x7F, 1}, 30);
    f.c.Initialise();
    ExpectPushes(f, {{0, {"o1", "o0=2147483646"}}, {0, {"o0=2147483646"}}});
    // Linking a Max source is a Max push.
    f.SetInt(2, 10);
    f.s.Link(*f.in[2], 0, f.c, 2);
    f.log.clear();
    f.c.InputLinksChanged(2);
    EXPECT_EQ(f.log, (Log{"o0=10"}));
}

TEST(TriggerFlowTest, TriggerDivBSwitchTrigAndBoolToTrigger)
{
    {
        Flow f(231, {kKindTrigger, kKindInt}, 1);
        f.SetInt(1, 3);
        f.c.Initialise();
        std::vector<int> passed;
        for (int i = 1; i <= 9; ++i) {
            if (!f.Push(0).empty())
                passed.push_back(i);
        }
        EXPECT_EQ(passed, (std::vector<int>{3, 6, 9}));
        f.Push(0);
        f.SetInt(1, 2);
        f.Push(1); // a new divisor restarts the count
        ExpectPushes(f, {{0, {}}, {0, {"o0"}}});
        f.SetInt(1, 0);
        f.Push(1);
        ExpectPushes(f, {{0, {"o0"}}, {0, {"o0"}}});
    }
    {
        Flow f(259, {kKindTrigger, kKindBoolean}, 1);
        f.SetBool(1, true);
        f.c.L2R_TriggerId(5, 0);
        f.c.L2R_TriggerId(5, 0); // the same wave over a second link
        f.c.L2R_TriggerId(6, 1);
        EXPECT_EQ(f.log, (Log{"o0"}));
        f.SetBool(1, false);
        f.c.L2R_TriggerId(7, 0);
        EXPECT_EQ(f.log, (Log{"o0"}));
    }
    for (const bool edge : {true, false}) {
        Flow f(edge ? 197 : 198, {kKindBoolean}, 1);
        std::vector<int> fired;
        const bool values[] = {true, true, false, false, true, false};
        for (int i = 0; i < 6; ++i) {
            f.SetBool(0, values[i]);
            if (!f.Push(0).empty())
                fired.push_back(i);
        }
        EXPECT_EQ(fired, edge ? (std::vector<int>{0, 4}) : (std::vector<int>{2, 5}));
        // The last boolean: stored from version 40 on.
        EXPECT_EQ(Saved(f.c), (Bytes{0}));
        Load(f.c, {1}, 40);
        EXPECT_EQ(Saved(f.c), (Bytes{1}));
        Load(f.c, {}, 39);
        EXPECT_EQ(Saved(f.c), (Bytes{1}));
    }
}

TEST(TriggerFlowTest, TriggerBlockerAnswersItsInputButPassesNoPush)
{
    Flow f(67, {kKindFloat}, 1);
    f.in[0]->m_floats[0] = 2.5f;
    EXPECT_EQ(f.Push(0), Log{});
    EXPECT_EQ(f.c.R2L_GetFloat(3, 0), 2.5f);
}

TEST(TriggerFlowTest, IntLoopRunsItsPassesWithinTheLimit)
{
    Flow f(272, {kKindInt, kKindInt, kKindTrigger, kKindBoolean}, 3, 0);
    f.SetInt(0, 5);
    f.SetInt(1, 10);
    Log expected;
    for (int v = 10; v < 15; ++v)
        expected.insert(expected.end(), {"o0=" + std::to_string(v), "o1"});
    expected.push_back("o2");
    EXPECT_EQ(f.Push(2), expected);
    EXPECT_EQ(f.Push(0), Log{});

    f.SetInt(0, 0);
    EXPECT_EQ(f.Push(2), Log{"o2"});

    f.SetInt(0, 5000);
    EXPECT_EQ(f.Push(2).size(), 2001u);
    f.SetBool(3, true);
    EXPECT_EQ(f.Push(2).size(), 10001u);
}

TEST(TriggerFlowTest, IntLoopMarksTheLinkItsOwnStepComesBackOver)
{
    SchematicBuilder s;
    CInstCustom& loop = s.Create(272);
    TestComponent& count = s.Add({}, {kKindInt});
    count.m_ints[0] = 3;
    s.Link(count, 0, loop, 0);
    CLink* feedback = s.Link(loop, 1, loop, 2);
    loop.L2R_TriggerId(loop.NewUniqueId(), 2);
    EXPECT_NE(feedback->m_flags & CLink::kLoopWarning, 0);
}

TEST(TriggerFlowTest, SleepPassesThePushOnAndTakesNegativeTimesAsZero)
{
    Flow f(261, {kKindTrigger, kKindInt}, 1);
    for (const int time : {-5, 0, 1}) {
        f.SetInt(1, time);
        EXPECT_EQ(f.Push(0), Log{"o0"});
        EXPECT_EQ(f.waves.back(), f.wave);
    }
    EXPECT_EQ(f.Push(1), Log{});
}

TEST(TriggerFlowTest, TriggerThreadFiresFromAnotherThreadAndJoinsItsThreadsWhenDeleted)
{
    SchematicBuilder s;
    CInstCustom& trigger = s.Create(262);
    TestComponent& sink = s.Add({kKindTrigger}, {});
    s.Link(trigger, 0, sink, 0);
    std::promise<std::thread::id> fired;
    sink.m_onTrigger = [&](int, int) { fired.set_value(std::this_thread::get_id()); };
    trigger.L2R_TriggerId(1, 0);
    EXPECT_NE(fired.get_future().get(), std::this_thread::get_id());

    // Unlinked, so the workers touch only the component itself: deleting it right away must wait for them.
    CInstCustom& unlinked = s.Create(262);
    for (int i = 0; i < 50; ++i)
        unlinked.L2R_TriggerId(i, 0);
    s.Container().RemoveComponent(&unlinked).reset();
}

// What a LockingSink saw of the pushes from other threads than the test's; it outlives the sink.
struct LockLog {
    std::atomic<int> arrived = 0, through = 0, afterTheSinkWent = 0;
    std::atomic<bool> sinkGone = false;
    const std::thread::id testThread = std::this_thread::get_id();
};

// A trigger input whose push takes the engine lock, as a relink or a voice change does. Its log counts the pushes
// from other threads that arrived, those that got the lock, and those that got it only after the sink had gone
// (resuming in freed memory). Its own trigger when its links change, on the test's thread, does not count.
class LockingSink : public TestComponent {
public:
    LockingSink(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, LockLog& log)
        : TestComponent(synth, parent, type), m_log(log)
    {
    }
    ~LockingSink() override { m_log.sinkGone = true; }
    void L2R_TriggerId(int, int) override
    {
        LockLog& log = m_log;
        if (std::this_thread::get_id() == log.testThread)
            return;
        ++log.arrived;
        CEngineLock lock;
        ++(log.sinkGone ? log.afterTheSinkWent : log.through);
    }

private:
    LockLog& m_log;
};

constexpr int kLockedPushes = 6;

// A Trigger Thread (in the module given, else the root) whose pushes reach a LockingSink (in the root, or in the
// module with it); the pushes started while the calling thread holds the engine lock, and all wait in the sink.
struct LockedPushes {
    LockedPushes(bool triggerInModule, bool sinkInModule)
        : module(s.AddModule()), trigger(s.Create(262, 0, 0, triggerInModule ? &module : nullptr))
    {
        CInstModule& sinkParent = sinkInModule ? module : s.Root();
        auto made = std::make_unique<LockingSink>(&s.Synth(), &sinkParent, s.Record(500, {{kKindTrigger}}, {}), log);
        sink = made.get();
        sinkParent.GetContainer()->AddComponent(std::move(made));
        s.Link(trigger, 0, *sink, 0);
    }
    // Takes the lock and starts the pushes; answers once they all wait in the sink.
    bool Start()
    {
        lock.emplace();
        for (int i = 0; i < kLockedPushes; ++i)
            trigger.L2R_TriggerId(i, 0);
        return WaitUntil([&] { return log.arrived == kLockedPushes; });
    }

    LockLog log;
    SchematicBuilder s;
    CInstModule& module;
    CInstCustom& trigger;
    LockingSink* sink = nullptr;
    std::optional<CEngineLock> lock;
};

// Its workers' pushes wait for the lock that the deleting thread holds: the deletion must not wait for them, and
// once the lock is let go the pushes finish and the component goes with its threads.
TEST(TriggerFlowTest, TriggerThreadDeletedUnderTheEngineLockWhileItsWorkersPushEnds)
{
    LockedPushes p(false, false);
    ASSERT_TRUE(p.Start());
    SchematicContainer::Destroy(p.s.Container().RemoveComponent(&p.trigger));
    EXPECT_EQ(p.sink->GetInputConnectorAt(0)->GetLinkCount(), 0);
    EXPECT_EQ(p.log.through, 0);
    p.lock.reset();
    p.s.Synth().GetPushes().WaitForFrees();
    EXPECT_EQ(p.log.through, kLockedPushes);
}

// The component the pushes wait in goes in the same locked section, alone or with the Trigger Thread in the module
// that holds both (that one goes as a whole, its threads joined): it is freed only once the pushes under way in it
// have finished, after the lock is let go.
TEST(TriggerFlowTest, ComponentsDeletedUnderTheEngineLockOutliveThePushesWaitingInThem)
{
    for (const bool wholeModule : {false, true}) {
        LockedPushes p(wholeModule, wholeModule);
        ASSERT_TRUE(p.Start());
        CInstCustom* deleted = wholeModule ? static_cast<CInstCustom*>(&p.module) : p.sink;
        SchematicContainer::Destroy(p.s.Container().RemoveComponent(deleted));
        EXPECT_FALSE(p.log.sinkGone) << wholeModule;
        p.lock.reset();
        p.s.Synth().GetPushes().WaitForFrees();
        EXPECT_TRUE(p.log.sinkGone) << wholeModule;
        EXPECT_EQ(p.log.through, kLockedPushes) << wholeModule;
        EXPECT_EQ(p.log.afterTheSinkWent, 0) << wholeModule;
    }
}

TEST(TriggerFlowTest, AfterLoadFiresOnceAfterALoadWhileItIsInTheSchematic)
{
    Flow f(258, {}, 1);
    auto fired = [&f] {
        f.log.clear();
        f.s.Synth().TriggerAfterLoad();
        return f.log;
    };
    EXPECT_EQ(fired(), Log{"o0"});
    // Cut, then put back as undo does, then deleted.
    std::unique_ptr<CInstCustom> cut = f.s.Container().RemoveComponent(&f.c);
    EXPECT_EQ(fired(), Log{});
    f.s.Container().InsertComponent(std::move(cut));
    EXPECT_EQ(fired(), Log{"o0"});
    f.s.Container().RemoveComponent(&f.c).reset();
    EXPECT_EQ(fired(), Log{});
}
