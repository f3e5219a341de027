// Pushes that threads of their own make over an output's links without the engine lock, while the window thread,
// under the lock, links new consumers to that output and deletes linked components: a push reaches every consumer
// linked throughout exactly once and reads nothing that has been freed (the sanitizer build checks the latter).
#include "model/SchematicContainer.h"
#include "model/links/CLink.h"
#include "registry/ConnectionKind.h"
#include "runtime/EngineLock.h"
#include "support/PushSink.h"
#include "support/TestComponent.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <thread>

using namespace korvane;
using namespace korvane::test;

namespace {

// A consumer's work on the pushing thread: long enough that links come and go while one push walks the output.
void Work()
{
    std::this_thread::sleep_for(std::chrono::microseconds(50));
}

TEST(OutputConnectorPushWalkTest, APushReachesEveryLinkedConsumerWhileLinksComeAndGo)
{
    constexpr int kPushes = 400;
    constexpr int kComing = 6;
    SchematicBuilder s;
    Pusher pusher(s, Work);
    ComponentTypeRecord* record = s.Record(500, {{kKindTrigger}}, {});
    const auto linkNew = [&]() -> PushSink& {
        PushSink& sink = s.Emplace<PushSink>(record, Work);
        s.Link(pusher.trigger, 0, sink, 0);
        return sink;
    };
    // The output's links: the first sink; one whose link the editor deletes and puts back (undo) all the while; the
    // consumers that come and go, deleted with their links; then one more linked throughout, which a walk that lost
    // its place when an earlier link left would pass by.
    CLink* toggled = s.Link(pusher.trigger, 0, s.Emplace<PushSink>(record, Work), 0);
    std::deque<PushSink*> coming;
    for (int i = 0; i < kComing; ++i)
        coming.push_back(&linkNew());
    PushSink& last = linkNew();

    std::atomic<bool> pushing = true;
    std::thread driver([&] {
        for (int i = 1; i <= kPushes; ++i) {
            pusher.Push();
            if (!WaitUntil([&] { return pusher.sink.m_through >= i; }))
                break;
        }
        pushing = false;
    });
    int deleted = 0;
    while (pushing) {
        CEngineLock lock;
        s.Unlink(toggled).release()->Reattach();
        coming.push_back(&linkNew());
        PushSink* leaving = coming.front();
        coming.pop_front();
        SchematicContainer::Destroy(s.Container().RemoveComponent(leaving));
        ++deleted;
    }
    driver.join();
    // Every worker has ended once none is left to reap.
    ASSERT_TRUE(WaitUntil([&] { return !pusher.trigger.StopThreads(); }));
    EXPECT_EQ(pusher.sink.m_through, kPushes);
    EXPECT_EQ(last.m_through, kPushes) << "a walk that lost its place passed the last consumer by or reached it twice, with " << deleted
                                       << " consumers deleted meanwhile";
    EXPECT_GT(deleted, kPushes / 4) << "too few links came and went while the pushes ran";
}

} // namespace
