#include "runtime/EngineLock.h"
#include "support/QuietMessages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace korvane {
namespace {

TEST(EngineLockTest, AHolderMayTakeTheLockAgain)
{
    LockEngine();
    {
        CEngineLock compile;
        CEngineLock runInit;
    }
    std::atomic<bool> taken{false};
    std::thread other([&] {
        CEngineLock lock;
        taken = true;
    });
    // The lock is still held once: the other thread waits.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(taken);
    UnlockEngine();
    other.join();
    EXPECT_TRUE(taken);
}

// What must wait for another thread runs once the thread holds the lock no longer: after its outermost hold, with
// the lock free for others, and at once where it holds none.
TEST(EngineLockTest, TasksAfterTheUnlockRunOnceTheOutermostHoldEnds)
{
    std::vector<std::string> order;
    EXPECT_FALSE(EngineLockHeldHere());
    AfterEngineUnlock([&] { order.push_back("unlocked"); });
    {
        CEngineLock outer;
        EXPECT_TRUE(EngineLockHeldHere());
        {
            CEngineLock inner;
            AfterEngineUnlock([&] {
                EXPECT_FALSE(EngineLockHeldHere());
                bool freeForOthers = false;
                std::thread([&] {
                    freeForOthers = TryLockEngineFor(0);
                    if (freeForOthers)
                        UnlockEngine();
                }).join();
                EXPECT_TRUE(freeForOthers);
                order.push_back("first");
                // A task that takes the lock and queues another: that one runs after it.
                CEngineLock again;
                AfterEngineUnlock([&] { order.push_back("queued by the first"); });
            });
            AfterEngineUnlock([&] { order.push_back("second"); });
        }
        EXPECT_TRUE(EngineLockHeldHere());
        order.push_back("inner hold ended");
    }
    EXPECT_FALSE(EngineLockHeldHere());
    EXPECT_EQ(order, (std::vector<std::string>{"unlocked", "inner hold ended", "first", "second",
                                               "queued by the first"}));
}

// The unlock is often a lock's destructor: what a task throws there is reported and goes no further, and the tasks
// after it still run.
TEST(EngineLockTest, ATaskThatFailsAfterTheUnlockIsReported)
{
    test::QuietMessages quiet;
    std::vector<std::string> order;
    {
        CEngineLock lock;
        AfterEngineUnlock([] { throw std::runtime_error("no room left"); });
        AfterEngineUnlock([&] { order.push_back("after the failure"); });
    }
    EXPECT_EQ(order, std::vector<std::string>{"after the failure"});
    EXPECT_EQ(test::TakeMessageTexts(), std::vector<std::string>{"UnlockEngine> a task failed: no room left"});
    EXPECT_FALSE(EngineLockHeldHere());
    {
        CEngineLock again;
        AfterEngineUnlock([&] { order.push_back("next hold"); });
    }
    EXPECT_EQ(order, (std::vector<std::string>{"after the failure", "next hold"}));
}

TEST(EngineLockTest, EngineListReportsWhenTheLastEngineGoes)
{
    auto* first = reinterpret_cast<CSynth*>(0x1000);
    auto* second = reinterpret_cast<CSynth*>(0x2000);
    AddEngine(first);
    AddEngine(second);
    AddEngine(first);
    EXPECT_EQ(3u, GetEngines().size());
    EXPECT_FALSE(RemoveEngine(first));
    EXPECT_EQ(std::vector<CSynth*>{second}, GetEngines());
    EXPECT_TRUE(RemoveEngine(second));
    EXPECT_TRUE(GetEngines().empty());
}

} // namespace
} // namespace korvane
