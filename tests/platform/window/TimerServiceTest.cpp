// The timer service thread: it runs the thread timers of threads that pump no messages, and those of a window
// thread without windows that stopped pumping for a period, each under the timer's lock; a window thread with a
// window runs its own timers in its pump only; a kill waits for a callback running on another thread; the service
// never blocks on a lock held by a thread that stops the system.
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

// A window thread that draws a window and is busy for many periods (a long paint, a zoom): its timers wait for its
// pump, where the late periods make one tick, instead of running beside its drawing.
TEST(TimerServiceTest, AWindowThreadWithAWindowRunsItsTimersOnlyInItsPump)
{
    HeadlessSession session;
    HeadlessWindowSystem& system = session.System();
    CWnd window;
    ASSERT_TRUE(window.Create(nullptr, {10, 10, 110, 60}, WS_VISIBLE));
    Ticks ticks;
    system.SetTimer(nullptr, 0, 40, ticks.Callback(), kTestLock);
    system.AdvanceClock(80);
    ASSERT_EQ(ticks.Count(), 2u);
    // Busy for ten periods; the service had time to take the timer over if it were to.
    system.Sleep(400);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(ticks.Count(), 2u);
    system.PumpMessages();
    std::lock_guard guard(ticks.mutex);
    EXPECT_EQ(ticks.threads.size(), 3u);
    EXPECT_TRUE(ticks.allLocked);
    EXPECT_EQ(std::set<std::thread::id>(ticks.threads.begin(), ticks.threads.end()), std::set{std::this_thread::get_id()});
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
