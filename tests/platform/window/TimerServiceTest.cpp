// The timer service thread: it runs the thread timers of threads that pump no messages, and those of a window
// thread that stopped pumping for a period, whatever windows it has, each under the timer's lock; a kill waits for a
// callback running on another thread; the service never blocks on a lock held by a thread that stops the system.
#include "HeadlessSession.h"
#include "platform/window/CWnd.h"
#include "support/WaitUntil.h"
#include "support/XvfbSession.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

namespace korvane::test {
namespace {

using namespace std::chrono_literals;

// The lock the timers run under in these tests, and what a tick saw of it and of its thread.
std::recursive_timed_mutex g_lock;
thread_local int t_held = 0;
const TimerLock kTestLock{[] { g_lock.lock(), ++t_held; },
                          [](std::uint32_t ms) {
                              const bool taken = g_lock.try_lock_for(std::chrono::milliseconds(ms));
                              t_held += taken ? 1 : 0;
                              return taken;
                          },
                          [] { --t_held, g_lock.unlock(); }};

struct Ticks {
    std::mutex mutex;
    std::vector<std::thread::id> threads;
    bool allLocked = true;

    std::function<void(std::uintptr_t)> Callback()
    {
        return [this](std::uintptr_t) {
            std::lock_guard guard(mutex);
            threads.push_back(std::this_thread::get_id());
            allLocked = allLocked && t_held > 0;
        };
    }
    std::size_t Count()
    {
        std::lock_guard guard(mutex);
        return threads.size();
    }
    // Waits (real time, bounded) until there are at least n ticks.
    bool WaitFor(std::size_t n)
    {
        return WaitUntil([&] { return Count() >= n; });
    }
};

TEST(TimerServiceTest, TimersOfAThreadThatNeverPumpsFireOnTheServiceThreadUnderTheirLock)
{
    HeadlessSession session;
    HeadlessWindowSystem& system = session.System();
    Ticks ticks;
    std::thread::id setter;
    std::thread([&] {
        setter = std::this_thread::get_id();
        system.SetTimer(nullptr, 0, 40, ticks.Callback(), kTestLock);
    }).join();

    // The window thread's pump leaves another thread's timer alone (the lock held here keeps the service out).
    {
        std::lock_guard held(g_lock);
        system.AdvanceClock(100);
        EXPECT_EQ(ticks.Count(), 0u);
    }
    ASSERT_TRUE(ticks.WaitFor(1));
    system.Sleep(40);
    ASSERT_TRUE(ticks.WaitFor(2));
    std::lock_guard guard(ticks.mutex);
    EXPECT_TRUE(ticks.allLocked);
    for (std::thread::id thread : ticks.threads) {
        EXPECT_NE(thread, std::this_thread::get_id());
        EXPECT_NE(thread, setter);
    }
}

TEST(TimerServiceTest, WindowThreadTimersMoveToTheServiceOnlyWhileItDoesNotPump)
{
    HeadlessSession session;
    HeadlessWindowSystem& system = session.System();
    Ticks ticks;
    system.SetTimer(nullptr, 0, 40, ticks.Callback(), kTestLock);
    // Pumping: every tick on the window thread, and the service leaves them alone meanwhile.
    system.AdvanceClock(400);
    std::this_thread::sleep_for(50ms);
    ASSERT_EQ(ticks.Count(), 10u);
    // Not pumping for more than a period: the service fires it.
    system.Sleep(41);
    ASSERT_TRUE(ticks.WaitFor(11));
    std::lock_guard guard(ticks.mutex);
    EXPECT_TRUE(ticks.allLocked);
    const std::set<std::thread::id> threads(ticks.threads.begin(), ticks.threads.end() - 1);
    EXPECT_EQ(threads, std::set{std::this_thread::get_id()});
    EXPECT_NE(ticks.threads.back(), std::this_thread::get_id());
}

// A window thread that has a window of ours, hidden (a hosted plug-in's editor window while no editor shows) or
// shown, and stops pumping (a tool that plays, a plug-in whose host closed our editor, a long paint): the service runs
// its timers once it has not pumped for a period. A tick there draws nothing: what it changes on the window is marked,
// and the window thread paints it in its next pump.
TEST(TimerServiceTest, AWindowThreadThatStopsPumpingHasItsTimersServedWhateverWindowsItHas)
{
    for (const std::uint32_t style : {0u, static_cast<std::uint32_t>(WS_VISIBLE)}) {
        SCOPED_TRACE(style ? "a shown window" : "a hidden window");
        HeadlessSession session;
        HeadlessWindowSystem& system = session.System();
        CWnd window;
        ASSERT_TRUE(window.Create(nullptr, {10, 10, 110, 60}, style));
        system.PumpMessages();
        Ticks ticks;
        const auto tick = ticks.Callback();
        system.SetTimer(nullptr, 0, 40, [&](std::uintptr_t id) { tick(id), window.Invalidate(); }, kTestLock);
        // Pumping: the ticks run on the window thread, which paints what they mark.
        system.AdvanceClock(80);
        ASSERT_EQ(ticks.Count(), 2u);
        EXPECT_EQ(window.GetUpdateRect().IsEmpty(), style != 0);
        // Not pumping for more than a period: the service fires it.
        system.Sleep(41);
        ASSERT_TRUE(ticks.WaitFor(3));
        {
            std::lock_guard guard(ticks.mutex);
            EXPECT_TRUE(ticks.allLocked);
            EXPECT_NE(ticks.threads.back(), std::this_thread::get_id());
        }
        EXPECT_FALSE(window.GetUpdateRect().IsEmpty());
        system.PumpMessages();
        EXPECT_EQ(window.GetUpdateRect().IsEmpty(), style != 0);
    }
}

TEST(TimerServiceTest, KillWaitsForACallbackRunningOnTheServiceThread)
{
    HeadlessSession session;
    HeadlessWindowSystem& system = session.System();
    std::atomic<int> entered{0};
    std::atomic<bool> finished{false};
    std::uintptr_t id = 0;
    std::thread([&] {
        id = system.SetTimer(nullptr, 0, 10, [&](std::uintptr_t) {
            ++entered;
            std::this_thread::sleep_for(100ms);
            finished = true;
        });
    }).join();
    system.Sleep(10);
    while (entered == 0)
        std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(system.KillTimer(nullptr, id));
    EXPECT_TRUE(finished);
    system.Sleep(100);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(entered, 1);
}

TEST(TimerServiceTest, ACallbackMayKillItsOwnTimer)
{
    HeadlessSession session;
    HeadlessWindowSystem& system = session.System();
    std::atomic<int> fired{0};
    std::atomic<std::uintptr_t> id{0};
    std::thread([&] {
        id = system.SetTimer(nullptr, 0, 10, [&](std::uintptr_t self) {
            ++fired;
            system.KillTimer(nullptr, self);
        });
    }).join();
    system.Sleep(10);
    EXPECT_TRUE(WaitUntil([&] { return fired != 0; }));
    system.Sleep(50);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(system.KillTimer(nullptr, id));
}

TEST(TimerServiceTest, TheServiceWaitsForTheLockAndNeverBlocksAStopThatHoldsIt)
{
    Ticks ticks;
    {
        HeadlessSession session;
        HeadlessWindowSystem& system = session.System();
        std::thread([&] { system.SetTimer(nullptr, 0, 10, ticks.Callback(), kTestLock); }).join();
        {
            std::lock_guard held(g_lock);
            system.Sleep(10);
            std::this_thread::sleep_for(60ms);
            EXPECT_EQ(ticks.Count(), 0u);
        }
        ASSERT_TRUE(ticks.WaitFor(1));
        // The system stops (joining the service thread) while this thread holds the lock.
        g_lock.lock();
        system.Sleep(10);
    }
    g_lock.unlock();
    const std::size_t count = ticks.Count();
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(ticks.Count(), count);
}

TEST(TimerServiceTest, AWindowThreadWaitingInItsLoopRunsItsOwnTimersOnRealTime)
{
    XvfbSession session;
    ASSERT_TRUE(session.IsReady());
    X11WindowSystem& system = session.System();
    Ticks ticks;
    // The service takes a window thread's timer over after one period without pumping; a long period keeps a slow
    // machine (or an emulated one) from looking like a thread that stopped pumping.
    const std::uintptr_t id = system.SetTimer(nullptr, 0, 150, ticks.Callback(), kTestLock);
    system.RunModalLoop([&] { return ticks.Count() >= 4; });
    system.KillTimer(nullptr, id);
    std::lock_guard guard(ticks.mutex);
    EXPECT_TRUE(ticks.allLocked);
    EXPECT_EQ(std::set<std::thread::id>(ticks.threads.begin(), ticks.threads.end()), std::set{std::this_thread::get_id()});
}

} // namespace
} // namespace korvane::test
