/*
 * Runs the timer, slide, ticker and sleep components on the virtual clock of a headless session,
 * so that most ticks come from AdvanceClock at exact times without real waiting. Sinks record what
 * is fired through their m_onTrigger callback. The tests cover starting and stopping, what happens
 * when components are removed, even during a tick, and the threads that ticks run on. Only the
 * last test depends on a second thread, so it guards its records with a mutex and waits for a
 * condition.
 */
#include "components/data/CInstTimer.h"
#include "platform/window/HeadlessSession.h"
#include "registry/ConnectionKind.h"
#include "runtime/EngineLock.h"
#include "support/QuietMessages.h"
#include "support/TestComponent.h"
#include "support/WaitUntil.h"

#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace korvane;
using namespace korvane::test;

namespace {

// A component of the type in a schematic on a headless window system, with a source on each input and a sink on
// output 0 that records the value or the number of pushes.
struct Timed {
    Timed(int typeId, std::vector<int> inputKinds) : c(s.Create(typeId))
    {
        for (std::size_t i = 0; i < inputKinds.size(); ++i) {
            in.push_back(&s.Add({}, {inputKinds[i]}));
            s.Link(*in[i], 0, c, static_cast<int>(i));
        }
        sink = &s.Add({kKindFloat}, {});
        s.Link(c, 0, *sink, 0);
        // The callback pulls the value during the push, so values holds what the output showed at
        // that moment. It captures this, so a rig must stay at its address.
        sink->m_onTrigger = [this](int, int) { values.push_back(c.R2L_GetFloat(0, 0)); };
    }
    // Each push gets a new wave, so none can be taken for a repeat of the one before.
    void Push(int input) { c.L2R_TriggerId(++wave, input); }
    void Advance(std::uint32_t ms) { session.System().AdvanceClock(ms); }
    int Fired() const { return static_cast<int>(values.size()); }

    // Declared before the schematic, so that the session exists when components are created and is
    // destroyed after they are gone.
    HeadlessSession session;
    SchematicBuilder s;
    CInstCustom& c;
    std::vector<TestComponent*> in;
    TestComponent* sink = nullptr;
    std::vector<float> values;
    int wave = 0;
};

struct TimerRig : Timed {
    TimerRig() : Timed(327, {kKindInt, kKindTrigger, kKindTrigger}) {}
    CInstTimer& Timer() { return dynamic_cast<CInstTimer&>(c); }
    void Duration(int ms)
    {
        in[0]->m_ints[0] = ms;
        Push(0);
    }
};

struct SlideRig : Timed {
    SlideRig() : Timed(328, {kKindFloat, kKindInt, kKindFloat, kKindFloat}) {}
    // Fills both the float and the integer slot because input 1 is an integer and the others are
    // floats. The source serves whichever kind its output has.
    void Set(int input, float value)
    {
        in[input]->m_floats[0] = value;
        in[input]->m_ints[0] = static_cast<int>(value);
        Push(input);
    }
};

} // namespace

TEST(TimersTest, TimerStartsOnlyWhenArmedWithADuration)
{
    TimerRig t;
    t.Push(1); // Start with a duration of 0
    EXPECT_FALSE(t.Timer().IsRunning());
    t.Duration(100); // not armed: stays stopped
    EXPECT_FALSE(t.Timer().IsRunning());
    // Counting from this start at 0, the first tick falls at 100. The later advance to 350 brings
    // those at 200 and 300, which makes three.
    t.Push(1);
    EXPECT_TRUE(t.Timer().IsRunning());
    t.Advance(99);
    EXPECT_EQ(t.Fired(), 0);
    t.Advance(1);
    EXPECT_EQ(t.Fired(), 1);
    t.Advance(250);
    EXPECT_EQ(t.Fired(), 3);

    // A new duration while running restarts the period (the next tick was due at 400).
    t.Advance(40);
    // The clock stands at 390, so the next tick moves from 400 to 490. Advancing to 450 fires
    // nothing, and 40 more brings the fourth tick.
    t.Duration(100);
    t.Advance(60);
    EXPECT_EQ(t.Fired(), 3);
    t.Advance(40);
    EXPECT_EQ(t.Fired(), 4);

    // Stop disarms: a later duration leaves it stopped.
    t.Push(2);
    t.Duration(50);
    t.Advance(500);
    EXPECT_EQ(t.Fired(), 4);
    EXPECT_FALSE(t.Timer().IsArmed());
}

TEST(TimersTest, TimerMessagesForUnknownAndInactiveTicks)
{
    QuietMessages quiet;
    TimerRig t;
    // No timer has this id, and the OnTick call below reaches a timer that was never started. Both
    // only report a message and fire nothing.
    CInstTimer::TimerProc(0x7fff1234);
    t.Timer().OnTick();
    EXPECT_EQ(TakeMessageTexts(), (std::vector<std::string>{"Error: Timer Not Found", "Error: Timer trigger when inactive"}));
    EXPECT_EQ(t.Fired(), 0);
}

TEST(TimersTest, SlideMovesStepByStepAndStops)
{
    SlideRig s;
    s.Set(1, 10); // rate
    s.Set(2, 3);  // step
    s.Set(0, 0);  // the first target jumps
    EXPECT_EQ(s.values, (std::vector<float>{0}));
    // Moving from 0 in steps of 3 gives 3, 6 and 9. The last step is shortened to land on 10
    // exactly, and then the timer stops.
    s.Set(0, 10);
    s.Advance(100);
    EXPECT_EQ(s.values, (std::vector<float>{0, 3, 6, 9, 10}));
    EXPECT_FALSE(dynamic_cast<CInstTimer&>(s.c).IsRunning());

    // A negative step moves by its magnitude towards the target; Set changes the start without firing.
    s.values.clear();
    s.Set(2, -4);
    s.Set(3, 1);
    EXPECT_TRUE(s.values.empty());
    // The start is now 1 and the step counts as 4: 1 becomes -3, and the next step would reach -7,
    // so it ends at -6.
    s.Set(0, -6);
    s.Advance(100);
    EXPECT_EQ(s.values, (std::vector<float>{-3, -6}));

    // Step 0 never moves.
    s.values.clear();
    s.Set(2, 0);
    s.Set(0, 5);
    s.Advance(100);
    EXPECT_TRUE(s.values.empty());
}

TEST(TimersTest, SlideInitialisedSlidesItsFirstTarget)
{
    SlideRig s;
    s.in[1]->m_ints[0] = 10;
    s.in[2]->m_floats[0] = 5;
    // Initialise reads rate and step from the sources without pushes. It also makes the next
    // target slide from 0 in steps of 5, where a slide that was not initialised would jump to it.
    s.c.Initialise();
    s.Set(0, 10);
    s.Advance(100);
    EXPECT_EQ(s.values, (std::vector<float>{5, 10}));
}

TEST(TimersTest, TickersFireInRegistrationOrderFromOneMasterThatLivesWithThem)
{
    HeadlessSession session;
    std::vector<std::string> order;
    auto ticker = [&order](SchematicBuilder& s, const std::string& name) -> CInstCustom& {
        CInstCustom& t = s.Create(181);
        TestComponent& sink = s.Add({kKindTrigger}, {});
        s.Link(t, 0, sink, 0);
        // The name is captured by value because the callback outlives this call. The order vector
        // is captured by reference and has to outlive both schematics.
        sink.m_onTrigger = [&order, name](int, int) { order.push_back(name); };
        return t;
    };
    EXPECT_EQ(CInstTicker25::GetMaster(), nullptr);
    // Held by pointer so that this schematic can be destroyed before the second one, while the
    // master still serves the ticker there.
    auto first = std::make_unique<SchematicBuilder>();
    SchematicBuilder second;
    CInstCustom& a = ticker(*first, "a");
    ticker(second, "b");
    CInstCustom& c = ticker(*first, "c");
    ASSERT_NE(CInstTicker25::GetMaster(), nullptr);
    session.System().AdvanceClock(40);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));

    // Taken out of the schematic, a ticker stops; a push that deletes another ticker skips it.
    order.clear();
    // RemoveComponent hands over ownership, and the reset destroys the ticker at once.
    first->Container().RemoveComponent(&a).reset();
    session.System().AdvanceClock(40);
    EXPECT_EQ(order, (std::vector<std::string>{"b", "c"}));
    // Component 1 is the sink, added right after its ticker. As "b" is registered before "c", this
    // callback deletes "c" in the middle of the pass that was about to reach it.
    dynamic_cast<TestComponent&>(*second.Container().GetComponent(1)).m_onTrigger = [&](int, int) {
        order.push_back("b");
        first->Container().RemoveComponent(&c).reset();
    };
    order.clear();
    // One period only: the callback has destroyed "c" by then, and another tick would use the
    // reference again.
    session.System().AdvanceClock(40);
    EXPECT_EQ(order, (std::vector<std::string>{"b"}));

    first.reset();
    // Deletes the last ticker, and the shared master goes with it.
    second.Container().DeleteAll();
    EXPECT_EQ(CInstTicker25::GetMaster(), nullptr);
}

TEST(TimersTest, TakingAModuleOutStopsTheTimersInside)
{
    HeadlessSession session;
    SchematicBuilder s;
    CInstModule& module = s.AddModule();
    auto& timer = dynamic_cast<CInstTimer&>(s.Create(327, 0, 0, &module));
    TestComponent& duration = s.Add({}, {kKindInt});
    duration.m_ints[0] = 10;
    s.Link(duration, 0, timer, 0);
    timer.L2R_TriggerId(1, 1);
    ASSERT_TRUE(timer.IsRunning());
    // The module still owns the timer while it is held in cut, so the timer can be examined after
    // the removal. Putting the module back does not start it again.
    std::unique_ptr<CInstCustom> cut = s.Container().RemoveComponent(&module);
    EXPECT_FALSE(timer.IsRunning());
    s.Container().InsertComponent(std::move(cut));
    EXPECT_FALSE(timer.IsRunning());
}

TEST(TimersTest, SleepAdvancesTheVirtualClockOfAHeadlessSystem)
{
    HeadlessSession session;
    SchematicBuilder s;
    CInstCustom& sleep = s.Create(261);
    TestComponent& time = s.Add({}, {kKindInt});
    s.Link(time, 0, sleep, 1);
    const std::uint64_t start = session.System().Now();
    time.m_ints[0] = 250;
    sleep.L2R_TriggerId(1, 0);
    // A negative time adds nothing, so the total stays at 250.
    time.m_ints[0] = -5;
    sleep.L2R_TriggerId(2, 0);
    EXPECT_EQ(session.System().Now() - start, 250u);
}

namespace {

// Whether another thread finds the engine lock taken.
bool EngineLockedHere()
{
    bool taken = false;
    // The attempt is made on a helper thread because a lock held by the calling thread shows only
    // to others. It does not wait, gives the lock back at once if it got it, and is joined before
    // the result is read.
    std::thread([&] {
        taken = TryLockEngineFor(0);
        if (taken)
            UnlockEngine();
    }).join();
    return !taken;
}

// The ticks a sink saw: their threads, and whether each held the engine lock.
struct TickLog {
    std::mutex mutex;
    std::vector<std::thread::id> threads;
    // Becomes false at the first tick without the lock and stays false.
    bool allLocked = true;

    void Record()
    {
        // Tested before the mutex is taken, so that no thread is started and joined while Count
        // may be waiting for it.
        const bool locked = EngineLockedHere();
        std::lock_guard guard(mutex);
        threads.push_back(std::this_thread::get_id());
        allLocked = allLocked && locked;
    }
    std::size_t Count()
    {
        std::lock_guard guard(mutex);
        return threads.size();
    }
};

} // namespace

TEST(TimersTest, TicksRunUnderTheEngineLockFromThePumpOrTheServiceThread)
{
    HeadlessSession session;
    SchematicBuilder s;
    TickLog timerTicks;
    TickLog tickerTicks;
    CInstCustom& timer = s.Create(327);
    TestComponent& duration = s.Add({}, {kKindInt});
    duration.m_ints[0] = 50;
    s.Link(duration, 0, timer, 0);
    CInstCustom& ticker = s.Create(181);
    // Each sink gets a pointer to its own log, so the ticks of the timer and the ticker are
    // counted apart.
    for (auto [component, log] : {std::pair{&timer, &timerTicks}, std::pair{&ticker, &tickerTicks}}) {
        TestComponent& sink = s.Add({kKindTrigger}, {});
        s.Link(*component, 0, sink, 0);
        sink.m_onTrigger = [log](int, int) { log->Record(); };
    }
    timer.L2R_TriggerId(1, 1);

    // Pumped: on this thread.
    session.System().AdvanceClock(200);
    // In 200 ms a period of 50 gives 4 ticks, and the ticker's period of 40 gives 5.
    EXPECT_EQ(timerTicks.Count(), 4u);
    EXPECT_EQ(tickerTicks.Count(), 5u);

    // A window thread that stops pumping (an exported plug-in whose editor is closed): the service thread ticks.
    session.System().Sleep(200);
    EXPECT_TRUE(WaitUntil([&] { return timerTicks.Count() >= 5 && tickerTicks.Count() >= 6; }));
    dynamic_cast<CInstTimer&>(timer).Stop();
    // Stopping the timer and deleting the components ends the ticks before the logs are examined
    // and later destroyed.
    s.Container().DeleteAll();
    for (TickLog* log : {&timerTicks, &tickerTicks}) {
        std::lock_guard guard(log->mutex);
        // Requires at least one tick beyond the pumped ones: more than 4 for the timer and more
        // than 5 for the ticker. The first recorded tick must then come from this thread and the
        // last from another.
        ASSERT_GT(log->threads.size(), 5u - (log == &timerTicks));
        EXPECT_TRUE(log->allLocked);
        EXPECT_EQ(log->threads.front(), std::this_thread::get_id());
        EXPECT_NE(log->threads.back(), std::this_thread::get_id());
    }
}
