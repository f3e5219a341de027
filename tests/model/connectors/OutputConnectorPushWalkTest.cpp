// Pushes that threads of their own make over an output's links without the engine lock, while the window thread,
// under the lock, links new consumers to that output and deletes linked components: a push reaches every consumer
// linked throughout exactly once and reads nothing that has been freed, neither a link nor the link order it walks
// (the sanitizer build checks the latter).
#include "model/SchematicContainer.h"
#include "model/links/CLink.h"
#include "registry/ConnectionKind.h"
#include "runtime/CComponentPush.h"
#include "runtime/EngineLock.h"
#include "support/PushSink.h"
#include "support/TestComponent.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <thread>
#include <utility>

using namespace korvane;
using namespace korvane::test;

namespace {

constexpr int kPushes = 400;

// A consumer's work on the pushing thread: long enough that links come and go while one push walks the output.
void Work()
{
    std::this_thread::sleep_for(std::chrono::microseconds(50));
}

// The links of one output while pushes walk it: the first consumer; one whose link the editor deletes and puts
// back (undo) all the while; the consumers that come and go, deleted with their links; then one more linked
// throughout, which a walk that lost its place when an earlier link left would pass by.
template <typename Sink>
class LinkChurn {
public:
    LinkChurn(SchematicBuilder& s, CInstCustom& from, ComponentTypeRecord* record) : m_s(s), m_from(from), m_record(record)
    {
        m_toggled = m_s.Link(m_from, 0, m_s.template Emplace<Sink>(m_record, Work), 0);
        for (int i = 0; i < kComing; ++i)
            m_coming.push_back(&LinkNew());
        m_last = &LinkNew();
    }

    // Under the engine lock, as the editor does, until the pushes end: puts the toggled link back, links one new
    // consumer and deletes the oldest of those that come and go. Answers how many it deleted.
    int Run(const std::atomic<bool>& pushing)
    {
        int deleted = 0;
        while (pushing) {
            CEngineLock lock;
            m_s.Unlink(m_toggled).release()->Reattach();
            m_coming.push_back(&LinkNew());
            Sink* leaving = m_coming.front();
            m_coming.pop_front();
            SchematicContainer::Destroy(m_s.Container().RemoveComponent(leaving));
            ++deleted;
        }
        return deleted;
    }

    Sink& Last() const { return *m_last; }

private:
    static constexpr int kComing = 6;

    Sink& LinkNew()
    {
        Sink& sink = m_s.template Emplace<Sink>(m_record, Work);
        m_s.Link(m_from, 0, sink, 0);
        return sink;
    }

    SchematicBuilder& m_s;
    CInstCustom& m_from;
    ComponentTypeRecord* m_record;
    CLink* m_toggled = nullptr;
    std::deque<Sink*> m_coming;
    Sink* m_last = nullptr;
};

TEST(OutputConnectorPushWalkTest, APushReachesEveryLinkedConsumerWhileLinksComeAndGo)
{
    SchematicBuilder s;
    Pusher pusher(s, Work);
    LinkChurn<PushSink> churn(s, pusher.trigger, s.Record(500, {{kKindTrigger}}, {}));

    std::atomic<bool> pushing = true;
    std::thread driver([&] {
        for (int i = 1; i <= kPushes; ++i) {
            pusher.Push();
            if (!WaitUntil([&] { return pusher.sink.m_through >= i; }))
                break;
        }
        pushing = false;
    });
    const int deleted = churn.Run(pushing);
    driver.join();
    // Every worker has ended once none is left to reap.
    ASSERT_TRUE(WaitUntil([&] { return !pusher.trigger.StopThreads(); }));
    EXPECT_EQ(pusher.sink.m_through, kPushes);
    EXPECT_EQ(churn.Last().m_through, kPushes)
        << "a walk that lost its place passed the last consumer by or reached it twice, with " << deleted
        << " consumers deleted meanwhile";
    EXPECT_GT(deleted, kPushes / 4) << "too few links came and went while the pushes ran";
}

// MIDI, like every push but the trigger's, walks the output's links through the common walk: a MIDI In's device
// thread sending while the editor changes the links.
TEST(OutputConnectorPushWalkTest, AMidiPushWalksTheLinkOrderItStartedWithWhileLinksComeAndGo)
{
    SchematicBuilder s;
    auto& from = s.Emplace<TestComponent>(s.Record(501, {}, {{kKindMidi}}));
    LinkChurn<MidiSink> churn(s, from, s.Record(500, {{kKindMidi}}, {}));

    std::atomic<bool> pushing = true;
    std::thread driver([&] {
        for (int i = 0; i < kPushes; ++i) {
            CComponentPush push(from.GetEnginePushes());
            from.GetOutputConnector(0)->L2R_MidiEvent(0, 0x90, 0, 60, 100);
        }
        pushing = false;
    });
    const int deleted = churn.Run(pushing);
    driver.join();
    EXPECT_EQ(churn.Last().m_through, kPushes)
        << "a walk that lost its place passed the last consumer by or reached it twice, with " << deleted
        << " consumers deleted meanwhile";
    EXPECT_GT(deleted, kPushes / 4) << "too few links came and went while the pushes ran";
}

} // namespace
