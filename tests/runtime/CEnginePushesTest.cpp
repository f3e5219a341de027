// The pushes into one engine and the frees that wait for them.
#include "runtime/CComponentPush.h"
#include "runtime/CEnginePushes.h"
#include "support/QuietMessages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace korvane {
namespace {

TEST(CEnginePushesTest, PushesAreUnderWayForTheirLifetime)
{
    CEnginePushes pushes;
    EXPECT_FALSE(pushes.AnyUnderWay());
    EXPECT_FALSE(CEnginePushes::InPushHere());
    {
        const CComponentPush push(pushes);
        EXPECT_TRUE(pushes.AnyUnderWay());
        EXPECT_TRUE(CEnginePushes::InPushHere());
        bool inPushThere = true;
        std::thread([&] { inPushThere = CEnginePushes::InPushHere(); }).join();
        EXPECT_FALSE(inPushThere);
    }
    EXPECT_FALSE(pushes.AnyUnderWay());
    EXPECT_FALSE(CEnginePushes::InPushHere());
}

// A free waits for the pushes of its engine that were under way when it was handed over: not for those that begin
// later, nor for those of another engine.
TEST(CEnginePushesTest, AFreeWaitsOnlyForThePushesOfItsEngineUnderWayWhenHandedOver)
{
    CEnginePushes pushes;
    CEnginePushes otherEngine;
    const CComponentPush elsewhere(otherEngine);
    std::optional<CComponentPush> before(std::in_place, pushes);
    std::atomic<bool> freed = false;
    pushes.FreeAfterPushes([&] { freed = true; });
    const CComponentPush after(pushes);
    EXPECT_FALSE(freed);
    before.reset();
    pushes.WaitForFrees();
    EXPECT_TRUE(freed);
}

TEST(CEnginePushesTest, FreesRunInTheOrderGivenOnAThreadOfTheirOwn)
{
    CEnginePushes pushes;
    std::vector<std::string> order;
    std::thread::id freeing;
    {
        const CComponentPush push(pushes);
        pushes.FreeAfterPushes([&] {
            freeing = std::this_thread::get_id();
            order.push_back("first");
        });
        pushes.FreeAfterPushes([&] { order.push_back("second"); });
    }
    pushes.WaitForFrees();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_NE(freeing, std::this_thread::get_id());
}

TEST(CEnginePushesTest, AFreeThatFailsIsReportedAndTheNextRuns)
{
    test::QuietMessages quiet;
    CEnginePushes pushes;
    bool nextRan = false;
    pushes.FreeAfterPushes([] { throw std::runtime_error("double release"); });
    pushes.FreeAfterPushes([&] { nextRan = true; });
    pushes.WaitForFrees();
    EXPECT_TRUE(nextRan);
    EXPECT_EQ(test::TakeMessageTexts(), std::vector<std::string>{"CEnginePushes::Reap> a task failed: double release"});
}

// The record goes once every free handed over has run.
TEST(CEnginePushesTest, TheRecordGoesAfterItsFrees)
{
    std::atomic<bool> freed = false;
    std::optional<CEnginePushes> pushes(std::in_place);
    std::optional<CComponentPush> push(std::in_place, *pushes);
    pushes->FreeAfterPushes([&] { freed = true; });
    std::thread ending([&] {
        push.reset();
    });
    pushes.reset();
    ending.join();
    EXPECT_TRUE(freed);
}

} // namespace
} // namespace korvane
