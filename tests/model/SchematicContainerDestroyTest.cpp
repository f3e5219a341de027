// Deleting components while threads of their own push into the design without the engine lock (Trigger Thread
// workers here): the deleted part leaves the engine at once, goes as a whole, and its deletion never waits for a
// push.
#include "engine/CSynth.h"
#include "model/SchematicContainer.h"
#include "runtime/EngineLock.h"
#include "support/PushSink.h"
#include "support/QuietMessages.h"
#include "support/StreamTestComponent.h"
#include "support/TestComponent.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <thread>

using namespace korvane;
using namespace korvane::test;

namespace {

constexpr int kMidiToPoly = 13;
constexpr int kModuleGui = 16;

// A component that notes when it is freed.
TestComponent& Watched(SchematicBuilder& s, std::atomic<bool>& freed, CInstModule* module = nullptr)
{
    TestComponent& component = module ? s.PlaceIn(*module, s.Record(500, {}, {})) : s.Add({}, {});
    component.m_onDestroy = [&freed] { freed = true; };
    return component;
}

// A push waits, blocked on a promise the test keeps, while the window thread deletes a component that it does not
// reach, in the same engine or in another (a host with two instances): the deletion returns while the push still
// waits. A component of the other engine goes at once; one of the same engine may go once that push has ended.
TEST(SchematicContainerDestroyTest, ADeletionNeverWaitsForAnUnrelatedPush)
{
    for (const bool sameEngine : {true, false}) {
        SchematicBuilder deleting;
        SchematicBuilder other;
        std::promise<void> release;
        const std::shared_future<void> released = release.get_future().share();
        Pusher pusher(sameEngine ? deleting : other, [released] { released.wait(); });
        pusher.Push();
        ASSERT_TRUE(WaitUntil([&] { return pusher.sink.m_arrived == 1; })) << sameEngine;
        std::atomic<bool> freed = false;
        TestComponent& deleted = Watched(deleting, freed);
        std::atomic<bool> returned = false;
        std::thread window([&] {
            {
                CEngineLock lock;
                SchematicContainer::Destroy(deleting.Container().RemoveComponent(&deleted));
            }
            returned = true;
        });
        EXPECT_TRUE(WaitUntil([&] { return returned.load(); })) << sameEngine;
        EXPECT_EQ(pusher.sink.m_through, 0) << sameEngine;
        if (!sameEngine) {
            EXPECT_TRUE(freed);
        }
        release.set_value();
        window.join();
        EXPECT_TRUE(WaitUntil([&] { return freed.load(); })) << sameEngine;
        EXPECT_TRUE(WaitUntil([&] { return pusher.sink.m_through == 1; })) << sameEngine;
    }
}

// Deleting a module starts, partway, a push that waits for the engine lock the deleting thread holds: the components
// inside still go with their module, its Module GUI among them, and none outlives it.
TEST(SchematicContainerDestroyTest, AModuleGoesWithItsComponentsWhenAPushBeginsMeanwhile)
{
    SchematicBuilder s;
    Pusher pusher(s, [] { CEngineLock lock; });
    CInstModule& module = s.AddModule();
    std::atomic<bool> firstFreed = false, lastFreed = false;
    TestComponent& first = Watched(s, firstFreed, &module);
    s.Create(kModuleGui, 0, 0, &module);
    Watched(s, lastFreed, &module);
    first.m_onDestroy = [&] {
        firstFreed = true;
        pusher.Push();
        WaitUntil([&] { return pusher.sink.m_arrived == 1; });
    };
    {
        CEngineLock lock;
        SchematicContainer::Destroy(s.Container().RemoveComponent(&module));
        EXPECT_TRUE(firstFreed);
        EXPECT_EQ(pusher.sink.m_arrived, 1);
        EXPECT_TRUE(lastFreed) << "a component of the module outlived it";
    }
    EXPECT_TRUE(WaitUntil([&] { return pusher.sink.m_through == 1; }));
}

// A push waits for the engine lock, then recompiles, walking the engine's voice sources; meanwhile the window thread
// deletes a module that it holds out of the design with a MIDI to Poly inside still among the voice sources (as an
// edit action holds the copy it made for a synchronised module). The MIDI to Poly leaves the voice sources before the
// lock is let go, and nothing of it is left for later.
TEST(SchematicContainerDestroyTest, AMidiToPolyLeavesTheVoiceSourcesAtOnceWhileAPushWaitsToRecompile)
{
    PluginModeScope plugin;
    SchematicBuilder s;
    Pusher pusher(s, [&s] {
        CEngineLock lock;
        s.Synth().Recompile(true);
    });
    std::unique_ptr<CInstCustom> held(s.Root().ComponentFactory(&s.Synth(), &s.Root(), 1, 0, 0));
    CInstCustom* midiToPoly = &s.Create(kMidiToPoly, 0, 0, static_cast<CInstModule*>(held.get()));
    const auto registered = [&] {
        const std::vector<CInstCustom*>& sources = s.Synth().m_polySources;
        return std::count(sources.begin(), sources.end(), midiToPoly);
    };
    ASSERT_EQ(registered(), 1);
    {
        CEngineLock lock;
        pusher.Push();
        ASSERT_TRUE(WaitUntil([&] { return pusher.sink.m_arrived == 1; }));
        SchematicContainer::Destroy(std::move(held));
        EXPECT_EQ(registered(), 0);
    }
    EXPECT_TRUE(WaitUntil([&] { return pusher.sink.m_through == 1; }));
    EXPECT_EQ(registered(), 0);
}

// A push from a Trigger Thread's worker deletes that Trigger Thread: its worker is never joined by itself, and the
// Trigger Thread goes once the push has ended.
TEST(SchematicContainerDestroyTest, ATriggerThreadDeletedFromItsOwnWorkerGoes)
{
    QuietMessages quiet;
    {
        SchematicBuilder s;
        std::atomic<bool> deleted = false;
        CInstCustom* trigger = nullptr;
        Pusher pusher(s, [&] {
            CEngineLock lock;
            SchematicContainer::Destroy(s.Container().RemoveComponent(trigger));
            deleted = true;
        });
        trigger = &pusher.trigger;
        pusher.Push();
        ASSERT_TRUE(WaitUntil([&] { return deleted.load(); }));
        EXPECT_EQ(pusher.sink.GetInputConnectorAt(0)->GetLinkCount(), 0);
        EXPECT_TRUE(WaitUntil([&] { return pusher.sink.m_through == 1; }));
    }
    EXPECT_EQ(TakeMessageTexts(), std::vector<std::string>{});
}

// Two pushes under way at once each delete a component: neither waits for the other.
TEST(SchematicContainerDestroyTest, PushesThatDeleteDoNotWaitForEachOther)
{
    SchematicBuilder s;
    std::atomic<int> inside = 0;
    std::atomic<bool> firstFreed = false, secondFreed = false;
    TestComponent* victims[] = {&Watched(s, firstFreed), &Watched(s, secondFreed)};
    std::atomic<int> next = 0;
    const auto deleteOne = [&] {
        ++inside;
        WaitUntil([&] { return inside == 2; });
        CEngineLock lock;
        SchematicContainer::Destroy(s.Container().RemoveComponent(victims[next++]));
    };
    Pusher first(s, deleteOne);
    Pusher second(s, deleteOne);
    first.Push();
    second.Push();
    EXPECT_TRUE(WaitUntil([&] { return first.sink.m_through == 1 && second.sink.m_through == 1; }));
    EXPECT_TRUE(WaitUntil([&] { return firstFreed && secondFreed; }));
}

} // namespace
