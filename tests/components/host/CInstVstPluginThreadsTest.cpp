// What a hosted plug-in asks of its host from threads of its own: the call returns at once, and what it asked reaches
// the component later, in order, as a push of the engine on a thread of the host's, once the component's pins exist
// and while it has not left; the repaint it asks for runs on the window thread. The sanitizer build checks that
// nothing freed is read.
#include "components/host/CDlgVstGui.h"
#include "components/host/CInstVstPlugin.h"
#include "components/host/CPluginThreadCalls.h"
#include "model/SchematicContainer.h"
#include "model/modules/CInstModule.h"
#include "platform/window/HeadlessSession.h"
#include "platform/window/HeadlessWindowSystem.h"
#include "registry/ConnectionKind.h"
#include "runtime/CComponentPush.h"
#include "runtime/CEnginePushes.h"
#include "runtime/EngineLock.h"
#include "support/FixturePlugins.h"
#include "support/PushSink.h"
#include "support/VstPluginFixture.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace korvane {
namespace {

using test::FixturePlugin;
using test::VstPluginTest;

// A headless window system that records on which threads each window's picture went to the screen. The session
// that installs it is started on the test's thread, the window thread.
class ThreadRecordingWindows : public HeadlessWindowSystem {
public:
    void PresentNative(CWnd& window, const RECT& rect) override
    {
        {
            std::lock_guard lock(m_guard);
            m_presentThreads[&window].push_back(std::this_thread::get_id());
        }
        HeadlessWindowSystem::PresentNative(window, rect);
    }
    std::vector<std::thread::id> PresentThreads(const CWnd& window)
    {
        std::lock_guard lock(m_guard);
        return m_presentThreads[&window];
    }
    void Forget()
    {
        std::lock_guard lock(m_guard);
        m_presentThreads.clear();
    }

private:
    std::mutex m_guard;
    std::map<const CWnd*, std::vector<std::thread::id>> m_presentThreads;
};

// A deleted plug-in is closed (effMainsChanged off, then effClose) by the thread that deletes it, the window thread,
// as soon as that thread lets the engine lock go: also while a push of its engine is under way on another thread,
// so that the component's free waits on the engine's reaper. Until then what the plug-in sends reaches no component
// (one freed at once is gone).
TEST_F(VstPluginTest, ADeletedPluginIsClosedByTheDeletingThreadOnceItLetsTheLockGo)
{
    FixturePlugin fixture("passthrough.so");
    CEnginePushes& pushes = m_schematic.Synth().GetPushes();
    for (const bool pushUnderWay : {true, false}) {
        SCOPED_TRACE(pushUnderWay ? "a push under way" : "no push under way");
        CInstVstPlugin& plugin = Loaded("passthrough.so");
        std::promise<void> release;
        std::thread pushing;
        if (pushUnderWay) {
            pushing = std::thread([&pushes, released = release.get_future()] {
                const CComponentPush underWay(pushes);
                released.wait();
            });
            ASSERT_TRUE(test::WaitUntil([&] { return pushes.AnyUnderWay(); }));
        }
        fixture.ClearLog();
        {
            CEngineLock lock;
            SchematicContainer::Destroy(m_schematic.Synth().GetRootModule()->GetContainer()->RemoveComponent(&plugin));
            EXPECT_EQ(fixture.CallHost(vst::audioMasterUpdateDisplay), 1);
            EXPECT_EQ(fixture.Log(), "") << "closed while the engine lock was held";
        }
        EXPECT_EQ(fixture.Log(), "12 0\n1 0\n");
        release.set_value();
        if (pushing.joinable())
            pushing.join();
        pushes.WaitForFrees();
        EXPECT_EQ(fixture.Log(), "12 0\n1 0\n");
    }
}

// What a plug-in asks from a thread of its own while its component is deleted. A call that reached the component
// before it left is a push of its engine: the component and its links are freed only once that call has ended, so it
// walks on over the links it started with and reads nothing freed (the sanitizer build checks that). What the
// plug-in asks once the component has left reaches nothing. The plug-in's thread makes two calls: the first is held
// inside the first of two consumers of output 0 until the component has gone, the second comes after.
using MakeSink = std::function<test::CountingSink&(std::function<void()> onPush)>;

void CallsWhileTheComponentIsDeleted(test::StreamSchematic& schematic, CInstVstPlugin& plugin,
                                         const MakeSink& makeSink, const std::function<void()>& first,
                                         const std::function<void()>& second)
{
    std::promise<void> release;
    test::CountingSink& held = makeSink([released = release.get_future().share()] { released.wait(); });
    test::CountingSink& next = makeSink([] {});
    schematic.Link(plugin, 0, held, 0);
    schematic.Link(plugin, 0, next, 0);

    std::thread pluginThread([&first, &second] {
        first();
        second();
    });
    const bool inside = test::WaitUntil([&] { return held.m_arrived == 1; });
    {
        // Held until the plug-in's thread has ended: the plug-in is closed once this lock is let go, and a plug-in
        // ends its threads when it is closed.
        CEngineLock lock;
        if (inside)
            SchematicContainer::Destroy(schematic.Synth().GetRootModule()->GetContainer()->RemoveComponent(&plugin));
        release.set_value();
        pluginThread.join();
    }
    ASSERT_TRUE(inside) << "the plug-in's call never reached the first consumer";
    schematic.Synth().GetPushes().WaitForFrees();
    EXPECT_EQ(held.m_arrived, 1) << "what the plug-in asked after its component had left reached a consumer";
    EXPECT_EQ(next.m_arrived, 1) << "the call under way did not walk on over the links it started with";
}

TEST_F(VstPluginTest, MidiThePluginSendsFromItsOwnThreadOutlivesNoComponent)
{
    FixturePlugin fixture("fixturesynth.so");
    CInstVstPlugin& plugin = Loaded("fixturesynth.so");
    auto send = reinterpret_cast<vst::VstIntPtr (*)(int, int, int)>(fixture.Symbol("FixtureSendMidi"));
    ASSERT_NE(nullptr, send);
    test::SchematicBuilder& s = m_schematic.Schematic();
    ComponentTypeRecord* sinkRecord = s.Record(500, {{kKindMidi}}, {});
    CallsWhileTheComponentIsDeleted(
        m_schematic, plugin,
        [&](std::function<void()> onPush) -> test::CountingSink& {
            return s.Emplace<test::MidiSink>(sinkRecord, std::move(onPush));
        },
        [send] { send(0x90, 60, 100); }, [send] { send(0x80, 60, 0); });
}

// A display update fires output 0.
TEST_F(VstPluginTest, ADisplayUpdateThePluginAsksFromItsOwnThreadOutlivesNoComponent)
{
    FixturePlugin fixture("fixturesynth.so");
    CInstVstPlugin& plugin = Loaded("fixturesynth.so");
    test::SchematicBuilder& s = m_schematic.Schematic();
    ComponentTypeRecord* sinkRecord = s.Record(500, {{kKindMidi}}, {});
    const auto update = [&fixture] { fixture.CallHost(vst::audioMasterUpdateDisplay); };
    CallsWhileTheComponentIsDeleted(
        m_schematic, plugin,
        [&](std::function<void()> onPush) -> test::CountingSink& {
            return s.Emplace<test::PushSink>(sinkRecord, std::move(onPush));
        },
        update, update);
}

// A display update the plug-in asks from a thread of its own is counted and fires output 0, and its repaint is handed
// to the window thread: the call returns without waiting for that thread, whose idle timer then repaints the editor's
// window.
TEST_F(VstPluginTest, TheRepaintAPluginAsksFromItsOwnThreadRunsOnTheWindowThread)
{
    auto recording = std::make_unique<ThreadRecordingWindows>();
    ThreadRecordingWindows& system = *recording;
    const test::HeadlessSession windows(std::move(recording));
    FixturePlugin fixture("fixturesynth.so");
    CInstVstPlugin& plugin = Loaded("fixturesynth.so");
    CDlgVstGui* dialog = plugin.GetEditorDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->IsWindowVisible());
    test::SchematicBuilder& s = m_schematic.Schematic();
    auto& fired = s.Emplace<test::PushSink>(s.Record(500, {{kKindMidi}}, {}), [] {});
    s.Link(plugin, 0, fired, 0);
    system.Forget();

    auto returned = std::async(std::launch::async, [&fixture] {
        return fixture.CallHost(vst::audioMasterUpdateDisplay);
    });
    const bool answered = returned.wait_for(test::kThreadWait) == std::future_status::ready;
    // A call that waits for the window thread gets it now, so that the test ends.
    while (returned.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        system.PumpMessages();
    ASSERT_TRUE(answered) << "the plug-in's thread waited for the window thread";
    EXPECT_EQ(returned.get(), 1);
    EXPECT_TRUE(test::WaitUntil([&] { return fired.m_arrived == 1; })) << "output 0 did not fire";
    EXPECT_EQ(plugin.R2L_GetInt(0, 0), 1);
    EXPECT_TRUE(system.PresentThreads(*dialog).empty()) << "repainted before the window thread took the request";

    system.AdvanceClock(CDlgVstGui::kIdleMs);
    const std::vector<std::thread::id> painted = system.PresentThreads(*dialog);
    ASSERT_FALSE(painted.empty()) << "the window thread did not repaint the editor's window";
    for (const std::thread::id thread : painted)
        EXPECT_EQ(thread, std::this_thread::get_id()) << "the editor's window was repainted from another thread";
}

// Records, in the order they come, the triggers and MIDI events that reach its input from threads other than the
// test's, and the threads they came on; each takes the engine lock, as a Timer's Start does.
class LockingRecorder : public test::TestComponent {
public:
    using TestComponent::TestComponent;
    void L2R_TriggerId(int, int) override { Add("trigger"); }
    void L2R_MidiEvent(int, int status, int channel, int data1, int data2, int) override
    {
        Add("midi " + std::to_string(status) + " " + std::to_string(channel) + " " + std::to_string(data1) + " " +
            std::to_string(data2));
    }
    std::vector<std::string> Arrived()
    {
        std::lock_guard lock(m_guard);
        return m_arrived;
    }
    std::set<std::thread::id> Threads()
    {
        std::lock_guard lock(m_guard);
        return m_threads;
    }

private:
    void Add(const std::string& what)
    {
        if (std::this_thread::get_id() == m_testThread)
            return;
        CEngineLock engine;
        std::lock_guard lock(m_guard);
        m_arrived.push_back(what);
        m_threads.insert(std::this_thread::get_id());
    }

    const std::thread::id m_testThread = std::this_thread::get_id();
    std::mutex m_guard;
    std::vector<std::string> m_arrived;
    std::set<std::thread::id> m_threads;
};

// fixturesynth.so loaded, its output 0 linked to a LockingRecorder, and its export that sends MIDI to the host as
// its own threads do.
class RecordedPluginTest : public VstPluginTest {
protected:
    using Send = vst::VstIntPtr (*)(int, int, int);

    void SetUp() override { ASSERT_NE(nullptr, m_send); }

    LockingRecorder& LinkedRecorder()
    {
        test::SchematicBuilder& s = m_schematic.Schematic();
        auto& linked = s.Emplace<LockingRecorder>(s.Record(500, {{kKindMidi}}, {}));
        s.Link(m_plugin, 0, linked, 0);
        return linked;
    }

    FixturePlugin m_fixture{"fixturesynth.so"};
    CInstVstPlugin& m_plugin = Loaded("fixturesynth.so");
    Send m_send = reinterpret_cast<Send>(m_fixture.Symbol("FixtureSendMidi"));
    LockingRecorder& m_recorder = LinkedRecorder();
};

// The plug-in's thread asks for a display update and sends notes while another thread holds the engine lock, as the
// audio thread does while it waits in the plug-in's process call for a mutex that the plug-in's thread holds: the
// calls return at once. Once the lock is free, output 0's trigger and the notes arrive in the order they were asked,
// on a thread that is neither the plug-in's nor the one that held the lock.
TEST_F(RecordedPluginTest, WhatAPluginAsksFromItsOwnThreadReturnsAtOnceAndArrivesInOrder)
{
    constexpr int kNotes = 20;
    std::future<std::thread::id> asked;
    {
        CEngineLock lock;
        asked = std::async(std::launch::async, [this] {
            m_fixture.CallHost(vst::audioMasterUpdateDisplay);
            for (int key = 0; key < kNotes; ++key)
                m_send(0x92, key, 100);
            return std::this_thread::get_id();
        });
        ASSERT_EQ(asked.wait_for(test::kThreadWait), std::future_status::ready)
            << "the plug-in's thread waited for the engine lock";
    }
    const std::thread::id pluginThread = asked.get();
    std::vector<std::string> expected{"trigger"};
    for (int key = 0; key < kNotes; ++key)
        expected.push_back("midi 144 3 " + std::to_string(key) + " 100");
    EXPECT_TRUE(test::WaitUntil([&] { return m_recorder.Arrived().size() == expected.size(); }));
    EXPECT_EQ(m_recorder.Arrived(), expected);
    EXPECT_EQ(m_plugin.R2L_GetInt(0, 0), 1);
    const std::set<std::thread::id> threads = m_recorder.Threads();
    EXPECT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads.count(pluginThread), 0u) << "delivered on the plug-in's thread";
}

// The plug-in's thread asks for more display updates than calls may wait, and sends notes between them, while
// another thread holds the engine lock: the display updates that wait merge into one, so every call is answered 1
// and every note arrives, in order, and output 0 fires once for the updates that waited together (the delivering
// thread may have taken the first before it waited for the lock: twice at the most).
TEST_F(RecordedPluginTest, DisplayUpdatesThatWaitMergeAndDropNoMidi)
{
    constexpr int kNotes = 20;
    constexpr int kUpdates = 2 * static_cast<int>(CPluginThreadCalls::kMaxWaiting);
    std::future<int> refused;
    {
        CEngineLock lock;
        refused = std::async(std::launch::async, [this] {
            int count = 0;
            for (int key = 0; key < kNotes; ++key) {
                for (int update = 0; update < kUpdates / kNotes + 1; ++update)
                    count += m_fixture.CallHost(vst::audioMasterUpdateDisplay) == 1 ? 0 : 1;
                count += m_send(0x92, key, 100) == 1 ? 0 : 1;
            }
            return count;
        });
        ASSERT_EQ(refused.wait_for(test::kThreadWait), std::future_status::ready)
            << "the plug-in's thread waited for the engine lock";
    }
    EXPECT_EQ(refused.get(), 0);
    std::vector<std::string> expected;
    for (int key = 0; key < kNotes; ++key)
        expected.push_back("midi 144 3 " + std::to_string(key) + " 100");
    std::vector<std::string> notes;
    int triggers = 0;
    // The last call was a note: once it has arrived, so has everything asked before it.
    test::WaitUntil([&] {
        const std::vector<std::string> arrived = m_recorder.Arrived();
        return !arrived.empty() && arrived.back() == expected.back();
    });
    for (const std::string& arrived : m_recorder.Arrived()) {
        if (arrived == "trigger")
            ++triggers;
        else
            notes.push_back(arrived);
    }
    EXPECT_EQ(notes, expected);
    EXPECT_GE(triggers, 1);
    EXPECT_LE(triggers, 2);
    EXPECT_EQ(m_plugin.R2L_GetInt(0, 0), triggers);
}

// A plug-in whose editor's thread, as the editor closes, takes the plug-in's mutex and asks for a display update,
// whose trigger reaches a component that takes the engine lock. The editor closes when the component is deleted, under
// the engine lock: the editor thread's call returns at once, and the plug-in's close, which waits for that thread,
// ends.
TEST_F(VstPluginTest, AnEditorClosedUnderTheEngineLockEndsWhileItsThreadCallsTheHost)
{
    const test::HeadlessSession windows;
    FixturePlugin fixture("mutexcaller.so");
    CInstVstPlugin& plugin = Loaded("mutexcaller.so");
    ASSERT_NE(plugin.GetEditorDialog(), nullptr);
    ASSERT_TRUE(plugin.GetEditorDialog()->IsEditorOpen());
    test::SchematicBuilder& s = m_schematic.Schematic();
    auto& recorder = s.Emplace<LockingRecorder>(s.Record(500, {{kKindMidi}}, {}));
    s.Link(plugin, 0, recorder, 0);
    fixture.ClearLog();
    {
        CEngineLock lock;
        SchematicContainer::Destroy(m_schematic.Synth().GetRootModule()->GetContainer()->RemoveComponent(&plugin));
    }
    m_schematic.Synth().GetPushes().WaitForFrees();
    const std::string log = fixture.Log();
    EXPECT_NE(log.find("15 0\neditor closed\n"), std::string::npos) << log;
}

// A delivery that takes the plug-in's component out of the design: the plug-in is closed on the delivering thread as
// that thread lets the engine lock go, and the delivering thread, which the close ends, does not wait for itself.
TEST_F(VstPluginTest, ADeliveryThatTakesThePluginOutEndsTheDeliveringThread)
{
    FixturePlugin fixture("fixturesynth.so");
    CInstVstPlugin& plugin = Loaded("fixturesynth.so");
    test::SchematicBuilder& s = m_schematic.Schematic();
    auto& sink = s.Emplace<test::PushSink>(s.Record(500, {{kKindMidi}}, {}), [this, &plugin] {
        CEngineLock lock;
        SchematicContainer::Destroy(m_schematic.Synth().GetRootModule()->GetContainer()->RemoveComponent(&plugin));
    });
    s.Link(plugin, 0, sink, 0);
    fixture.ClearLog();
    std::thread([&fixture] { fixture.CallHost(vst::audioMasterUpdateDisplay); }).join();
    EXPECT_TRUE(test::WaitUntil([&] { return sink.m_through == 1; })) << "the delivery did not end";
    m_schematic.Synth().GetPushes().WaitForFrees();
    EXPECT_EQ(fixture.Log(), "12 0\n1 0\n");
}

// A plug-in whose thread, started in effOpen, asks for a display update and sends MIDI at once and then sends on
// while the component builds its pins: what it asks before the pins exist reaches no component (the display update
// is not counted), and what it sends once they exist leaves on the MIDI output.
TEST_F(VstPluginTest, APluginThatSendsAsSoonAsItOpensReachesItsComponentOnceItsPinsExist)
{
    FixturePlugin fixture("opensender.so");
    CInstVstPlugin& plugin = Loaded("opensender.so");
    ASSERT_EQ(plugin.GetOutputCount(), 2);
    EXPECT_EQ(plugin.R2L_GetInt(0, 0), 0) << "a display update asked before the pins existed reached the component";
    test::SchematicBuilder& s = m_schematic.Schematic();
    auto& sink = s.Emplace<test::MidiSink>(s.Record(500, {{kKindMidi}}, {}), [] {});
    s.Link(plugin, 0, sink, 0);
    EXPECT_TRUE(test::WaitUntil([&] { return sink.m_arrived > 0; })) << "no MIDI of the plug-in's thread arrived";
    {
        CEngineLock lock;
        SchematicContainer::Destroy(m_schematic.Synth().GetRootModule()->GetContainer()->RemoveComponent(&plugin));
    }
    m_schematic.Synth().GetPushes().WaitForFrees();
}

} // namespace
} // namespace korvane
