#include "runtime/EngineLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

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
