// The engine root's services: registries, sample rate, CPU meter, plug-in callback, MIDI intake and the PC
// keyboard, module synchronisation ids, the base folder, and teardown.
#include "engine/CSynth.h"
#include "runtime/EngineLock.h"
#include "model/modules/CInstModule.h"
#include "platform/FolderFunctions.h"
#include "registry/ConnectionKind.h"
#include "support/StreamTestComponent.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace korvane {
namespace {

// Records the engine hooks and the MIDI events that reach it.
class HookRecorder : public test::TestComponent {
public:
    using TestComponent::TestComponent;
    // The engine hooks append the component's name and a tag to one shared log, so a test sees
    // which component was called and in what order, as in "first:rate" before "second:rate".
    void OnSampleRateChanged() override { log->push_back(name + ":rate"); }
    void OnEngineClose() override { log->push_back(name + ":close"); }
    void ResetVoices() override { log->push_back(name + ":voices"); }
    void OnRefresh() override { log->push_back(name + ":refresh"); }
    // Keeps the event exactly as it arrives, the first argument included, so tests can check both
    // the number drawn for the event and any shift of the channel. The last argument is dropped.
    void L2R_MidiEvent(int wave, int status, int channel, int data1, int data2, int) override
    {
        midi.push_back({wave, status, channel, data1, data2});
    }

    // The hooks write through this pointer without a check, so it has to be set before the engine
    // can call the component.
    std::vector<std::string>* log = nullptr;
    std::string name;
    std::vector<std::array<int, 5>> midi;
};

class SynthTest : public ::testing::Test {
protected:
    // Places a component with one pin for each kind listed, in that order, so the position in the
    // list is the pin index that Link takes. The log and name are filled in here, before any test
    // can cause a hook to run.
    HookRecorder& Recorder(const std::string& name, std::vector<int> inputs = {}, std::vector<int> outputs = {})
    {
        std::vector<test::PinSpec> in, out;
        for (int kind : inputs)
            in.push_back({kind});
        for (int kind : outputs)
            out.push_back({kind});
        auto& recorder = m_schematic.Emplace<HookRecorder>(m_schematic.Record(500, in, out), 0, 0);
        recorder.log = &m_log;
        recorder.name = name;
        return recorder;
    }
    CSynth& Synth() { return m_schematic.Synth(); }

    // Declared before the schematic so that it is destroyed after it: an engine that ends still
    // calls hooks on its components, and those write into this log.
    std::vector<std::string> m_log;
    test::SchematicBuilder m_schematic;
};

TEST_F(SynthTest, RegistriesKeepOnceAndRemoveEveryOccurrence)
{
    auto& a = Recorder("a");
    auto& b = Recorder("b");
    CSynth& synth = Synth();
    synth.AddPolySource(&a);
    synth.AddPolySource(&a);
    synth.AddPolySource(&b);
    // The second add of a is ignored, and the order is that of first registration.
    EXPECT_EQ((std::vector<CInstCustom*>{&a, &b}), synth.m_polySources);
    synth.AddPostBlockListener(&a);
    synth.AddPostBlockListener(&a);
    // Post-block listeners differ from poly sources: a repeated add is kept as a second entry, yet
    // a single remove takes out both.
    EXPECT_EQ(2u, synth.m_postBlock.size());
    synth.RemovePostBlockListener(&a);
    EXPECT_TRUE(synth.m_postBlock.empty());

    // Outputs and VST inputs give up their first occurrence only.
    synth.AddOutput(&a);
    synth.AddOutput(&b);
    synth.AddOutput(&a);
    // The list is a, b, a here. The first remove leaves b, a, the second leaves b, and the third
    // finds nothing and answers false.
    EXPECT_TRUE(synth.RemoveOutput(&a));
    EXPECT_EQ((std::vector<CInstCustom*>{&b, &a}), synth.m_outputs);
    EXPECT_TRUE(synth.RemoveOutput(&a));
    EXPECT_FALSE(synth.RemoveOutput(&a));

    // The list registries refuse null.
    EXPECT_FALSE(synth.AddSampleRateListener(nullptr));
    EXPECT_FALSE(synth.AddPresetManager(nullptr));
    EXPECT_TRUE(synth.AddPresetManager(&a));
    EXPECT_TRUE(synth.AddPresetManager(&a));
    // Both adds are kept and answered true, and one remove clears them both.
    EXPECT_EQ(2u, synth.m_presetManagers.size());
    EXPECT_TRUE(synth.RemovePresetManager(&a));
    EXPECT_TRUE(synth.m_presetManagers.empty());

    synth.AddDebug(&a);
    synth.AddDebug(&a);
    EXPECT_TRUE(synth.m_debugging);
    // The flag does not count adds: one remove clears it after two.
    synth.RemoveDebug(&a);
    EXPECT_FALSE(synth.m_debugging);
}

TEST_F(SynthTest, ListenersHearOfANewSampleRateOnceInOrder)
{
    auto& first = Recorder("first");
    auto& second = Recorder("second");
    Synth().AddSampleRateListener(&first);
    Synth().AddSampleRateListener(&second);
    // A new engine answers false to 44100 and tells no listener, so the change has to be shown
    // with another rate.
    EXPECT_FALSE(Synth().SetSampleRate(44100));
    EXPECT_TRUE(m_log.empty());
    EXPECT_TRUE(Synth().SetSampleRate(48000));
    EXPECT_EQ((std::vector<std::string>{"first:rate", "second:rate"}), m_log);
    EXPECT_EQ(48000.0f, Synth().GetSampleRate());
}

TEST_F(SynthTest, ARefreshReachesTheComponentsOfTheCurrentModule)
{
    Recorder("a");
    auto& root = *Synth().GetRootModule();
    // A nested module stands between the two recorders, so the walk has to go past it to reach b.
    root.GetContainer()->AddComponent(std::make_unique<CInstModule>(&Synth(), &root, nullptr, 0, 0));
    Recorder("b");
    // With this flag set, even a call whose third argument is true reaches no component.
    Synth().m_noRefresh = true;
    Synth().Refresh(true, false, true);
    EXPECT_TRUE(m_log.empty());
    Synth().m_noRefresh = false;
    // With the flag off again, the third argument decides in these two calls: false here logs
    // nothing, true in the next call reaches a and then b.
    Synth().Refresh(true, false, false);
    EXPECT_TRUE(m_log.empty());
    Synth().Refresh(false, false, true);
    EXPECT_EQ((std::vector<std::string>{"a:refresh", "b:refresh"}), m_log);
}

TEST_F(SynthTest, TheCpuMeterPublishesTheMeanOfEachHalfSecond)
{
    CSynth& synth = Synth();
    // -1 stands for no reading, and it stays until a whole window has been measured.
    EXPECT_EQ(-1.0f, synth.m_cpuLoad);
    // The first load is far from 0 so that leaving it out shows: counted in full the mean would be
    // 42.5, with 0 in its place it is 30.
    const float loads[] = {50.0f, 20.0f, 30.0f, 70.0f};
    for (int i = 0; i < 3; ++i) {
        synth.UpdateCpuLoad(loads[i], 0.125f);
        EXPECT_EQ(-1.0f, synth.m_cpuLoad);
    }
    // The fourth block brings the time to 4 * 0.125 = 0.5 seconds, which is exact in binary, so
    // the window closes on this call and not one later.
    synth.UpdateCpuLoad(loads[3], 0.125f);
    // The first block of a window counts as 0.
    EXPECT_FLOAT_EQ((0.0f + 20.0f + 30.0f + 70.0f) / 4.0f, synth.m_cpuLoad);
    EXPECT_EQ(0, synth.m_cpuBlocks);
    // A block without load or duration takes the published reading back to -1.
    synth.UpdateCpuLoad(0.0f, 0.0f);
    EXPECT_EQ(-1.0f, synth.m_cpuLoad);
}

// The two lists run in parallel: values[i] holds the numbers that came with kinds[i], and is empty
// for a kind whose data is not read.
struct CallbackRecord {
    std::vector<int> kinds;
    std::vector<std::vector<int>> values;
};

// The data is an array of pointers whose types depend on the kind. The numbers are copied out
// during the call, so the record does not rely on those pointers afterwards.
void RecordCallback(void* user, int kind, void* data)
{
    auto& record = *static_cast<CallbackRecord*>(user);
    record.kinds.push_back(kind);
    std::vector<int> values;
    if (kind == CSynth::kMidiToHost) {
        for (int i = 0; i < 4; ++i)
            values.push_back(*static_cast<std::int32_t**>(data)[i]);
    } else if (kind == CSynth::kParameterAutomation) {
        // A parameter change carries an integer and then a float. The float is kept as truncated
        // hundredths, so 0.25 becomes 25 and can stand in the same list.
        values.push_back(*static_cast<std::int32_t**>(data)[0]);
        values.push_back(static_cast<int>(*static_cast<float**>(data)[1] * 100.0f));
    }
    // Pushed for every kind, even with nothing read, to keep both lists the same length.
    record.values.push_back(values);
}

TEST_F(SynthTest, ThePlugInCallbackCarriesProgramMidiAndParameterChangesInItsModes)
{
    CallbackRecord record;
    Synth().SetCallback(&RecordCallback, &record);
    Synth().NotifyHostProgramChanged();
    Synth().SendMidiToHost(144, 1, 60, 100);
    EXPECT_TRUE(record.kinds.empty()); // not a plug-in
    {
        test::PluginModeScope plugin;
        Synth().NotifyHostProgramChanged();
        Synth().SendMidiToHost(144, 3, 60, 100);
        Synth().SendPresetToHost(7, 0.25f);
        // Application mode holds back MIDI but not the program change, so of these two calls only
        // the second is recorded. The flag is global and has to be cleared again for the tests
        // that follow.
        ApplicationMode = true;
        Synth().SendMidiToHost(144, 3, 60, 100); // an exported application is no plug-in-only host
        Synth().NotifyHostProgramChanged();
        ApplicationMode = false;
    }
    EXPECT_EQ((std::vector<int>{0, 1, 2, 0}), record.kinds);
    // Channel 3 reaches the host as 2: the engine counts channels from 1 and the host from 0.
    EXPECT_EQ((std::vector<int>{144, 2, 60, 100}), record.values[1]);
    EXPECT_EQ((std::vector<int>{7, 25}), record.values[2]);
    // Without user data nothing is called.
    Synth().SetCallback(&RecordCallback, nullptr);
    // Plug-in mode is on again, so the missing user data is the only reason left for the silence.
    test::PluginModeScope plugin;
    Synth().NotifyHostProgramChanged();
    EXPECT_EQ(4u, record.kinds.size());
}

TEST_F(SynthTest, HostMidiReachesTheInputComponentsOnTheirOutputs)
{
    auto& host = Recorder("host", {}, {kKindMidi});
    auto& keyboard = Recorder("keyboard", {}, {kKindMidi});
    auto& hostSink = Recorder("hostSink", {kKindMidi});
    auto& keyboardSink = Recorder("keyboardSink", {kKindMidi});
    m_schematic.Link(host, 0, hostSink, 0);
    m_schematic.Link(keyboard, 0, keyboardSink, 0);
    Synth().m_pHostMidiIn = &host;
    Synth().m_pKeyboardMidiIn = &keyboard;
    // Each event sent draws the next number, so the number before the first send gives all the
    // expected ones: the host input gets id, the keyboard input id + 1.
    const int id = Synth().m_nextId;
    // Channel 0 arrives at the sinks as 1, the reverse of the shift made on the way to the host.
    Synth().SendMidiToInputs(144, 0, 60, 99);
    EXPECT_EQ((std::vector<std::array<int, 5>>{{id, 144, 1, 60, 99}}), hostSink.midi);
    EXPECT_EQ((std::vector<std::array<int, 5>>{{id + 1, 144, 1, 60, 99}}), keyboardSink.midi);

    // A MIDI device's events reach the MIDI In that opened it; other devices are ignored.
    Synth().m_midiInByDevice[3] = &keyboard;
    Synth().SendMidiToChannelComponent(3, 176, 1, 7, 64);
    Synth().SendMidiToChannelComponent(4, 176, 1, 7, 64);
    Synth().SendMidiToChannelComponent(100, 176, 1, 7, 64);
    // One event from the earlier send and one from device 3. Devices 4 and 100 have no MIDI In
    // here and add nothing.
    ASSERT_EQ(2u, keyboardSink.midi.size());
    EXPECT_EQ((std::array<int, 5>{id + 2, 176, 2, 7, 64}), keyboardSink.midi[1]);
}

TEST_F(SynthTest, APcKeyPlaysOneNoteUntilItIsReleased)
{
    auto& keyboard = Recorder("keyboard", {}, {kKindMidi});
    auto& sink = Recorder("sink", {kKindMidi});
    m_schematic.Link(keyboard, 0, sink, 0);
    Synth().m_pKeyboardMidiIn = &keyboard;
    // The first press latches the key, so the repeat is ignored. The first release clears the
    // latch, so the second release finds nothing to end, and four calls make two events.
    Synth().OnKeyDown('E', 1, 0);
    Synth().OnKeyDown('E', 1, 0); // auto-repeat
    Synth().OnKeyUp('E', 1, 0);
    Synth().OnKeyUp('E', 1, 0);
    ASSERT_EQ(2u, sink.midi.size());
    EXPECT_EQ(144, sink.midi[0][1]);
    // E is the fifth key of the upper row, which starts at 60, so its note is 60 + 4 = 64.
    EXPECT_EQ(64, sink.midi[0][3]);
    EXPECT_EQ(127, sink.midi[0][4]);
    EXPECT_EQ(128, sink.midi[1][1]);
    EXPECT_EQ(64, sink.midi[1][3]);

    // An unmapped key sends nothing; its latch is held until the key goes up.
    Synth().OnKeyDown('A', 1, 0);
    // The latch is set whether or not the key has a note.
    EXPECT_EQ(1, Synth().m_keyLatch['A']);
    Synth().OnKeyUp('A', 1, 0);
    EXPECT_EQ(0, Synth().m_keyLatch['A']);
    EXPECT_EQ(2u, sink.midi.size());

    // A plug-in plays no PC-keyboard notes.
    test::PluginModeScope plugin;
    // Z has a note, 48, so the silence comes from plug-in mode and not from the key map.
    Synth().OnKeyDown('Z', 1, 0);
    EXPECT_EQ(2u, sink.midi.size());
}

TEST(SynthKeysTest, TheTwoRowsOfKeysMapToTwoOctaves)
{
    const std::string lower = "ZSXDCVGBHNJM";
    const std::string upper = "Q2W3ER5T6Y7UI";
    for (std::size_t i = 0; i < lower.size(); ++i)
        EXPECT_EQ(48 + static_cast<int>(i), CSynth::KeyToNote(lower[i])) << lower[i];
    for (std::size_t i = 0; i < upper.size(); ++i)
        EXPECT_EQ(60 + static_cast<int>(i), CSynth::KeyToNote(upper[i])) << upper[i];
    // Keys outside the two rows, a lower-case letter and codes beyond a byte or below zero all
    // answer -1.
    for (int vk : {0, int('A'), int('1'), int('z'), 300, -5})
        EXPECT_EQ(-1, CSynth::KeyToNote(vk)) << vk;
}

TEST_F(SynthTest, AfterLoadComponentsFireTheirFirstOutput)
{
    auto& afterLoad = Recorder("afterLoad", {}, {kKindTrigger});
    auto& sink = Recorder("sink", {kKindTrigger});
    m_schematic.Link(afterLoad, 0, sink, 0);
    Synth().AddAfterLoad(&afterLoad);
    Synth().AddAfterLoad(&afterLoad);
    Synth().TriggerAfterLoad();
    // Added twice, the component still fires once.
    EXPECT_EQ(1, sink.Count("L2R_TriggerId"));
}

TEST_F(SynthTest, SyncIdsGoRoundOnceThenSkipTheIdsModulesCarry)
{
    // Uses up every positive 16-bit id. The first round simply counts up, and the search for free
    // ids begins after it.
    for (int id = 1; id <= 32767; ++id)
        ASSERT_EQ(id, Synth().NewSyncId());
    auto& root = *m_schematic.Synth().GetRootModule();
    for (std::int16_t taken : {1, 2, 4}) {
        auto module = std::make_unique<CInstModule>(&Synth(), &root, nullptr, 0, 0);
        module->m_syncId = taken;
        root.GetContainer()->AddComponent(std::move(module));
    }
    // 1 and 2 are carried by modules, so 3 is the first free id. The next call goes on from there,
    // although no module took 3, and passes over 4 to 5.
    EXPECT_EQ(3, Synth().NewSyncId());
    EXPECT_EQ(5, Synth().NewSyncId());
    EXPECT_EQ(6, Synth().NewSyncId());
}

TEST(SynthLifeTest, TheLastEngineReleasesTheSharedCode)
{
    // Declared before both engines, since each writes into it while it ends.
    std::vector<std::string> log;
    auto first = std::make_unique<test::SchematicBuilder>();
    auto second = std::make_unique<test::SchematicBuilder>();
    for (auto* schematic : {first.get(), second.get()}) {
        auto& recorder = schematic->Emplace<HookRecorder>(schematic->Record(500, {}, {}), 0, 0);
        recorder.log = &log;
        recorder.name = schematic == first.get() ? "first" : "second";
        schematic->Synth().AddPolySource(&recorder);
    }
    first.reset();
    // An engine that ends resets the voices of its own poly sources. The close hook waits until no
    // other engine is left, so only the second recorder hears it.
    EXPECT_EQ(std::vector<std::string>{"first:voices"}, log);
    second.reset();
    EXPECT_EQ((std::vector<std::string>{"first:voices", "second:voices", "second:close"}), log);
}

TEST_F(SynthTest, RelativeFilesResolveAgainstTheBaseFolder)
{
    Synth().m_schematicPath = "C:\\Music\\Designs\\pad.kvs";
    EXPECT_EQ("C:\\Music\\Designs", Synth().GetBaseFolder());
    test::PluginModeScope plugin;
    SetModuleFilePath("/opt/plugins/pad.so");
    // In plug-in mode the folder is that of the module file, even though the schematic path is
    // still set.
    EXPECT_EQ("/opt/plugins", Synth().GetBaseFolder());
    // The module path outlives this test's engine, so it is emptied again.
    SetModuleFilePath("");
}

// Headless the engine has no window and capturing does nothing; the window showing it installs the hook.
TEST_F(SynthTest, MouseCaptureGoesToTheWindowsHook)
{
    Synth().CaptureMouse();
    Synth().ReleaseMouseCapture();
    std::vector<bool> calls;
    // The hook is told true for a capture and false for a release.
    Synth().m_mouseCaptureHook = [&](bool capture) { calls.push_back(capture); };
    Synth().CaptureMouse();
    Synth().ReleaseMouseCapture();
    EXPECT_EQ((std::vector<bool>{true, false}), calls);
    EXPECT_EQ(nullptr, Synth().m_pCaptureOwner);
}

TEST_F(SynthTest, ANewEngineHasItsCodeBuffersAndProcessorFlags)
{
    EXPECT_TRUE(HasSse2); // the build targets SSE2
    ASSERT_NE(nullptr, Synth().m_pSampleCode);
    ASSERT_NE(nullptr, Synth().m_pInitCode);
    EXPECT_EQ(0xC3, Synth().m_pSampleCode[0]);
    EXPECT_EQ(0xC3, Synth().m_pInitCode[0]);
    EXPECT_EQ(50000, Synth().m_codeBufferSize);
    EXPECT_NE(nullptr, Synth().m_pMainProcess);
    EXPECT_EQ(Synth().GetRootModule(), Synth().m_pCurrentModule);
}

// Worker threads push without the engine lock, each push drawing a number: numbers drawn at the same time are
// all different.
TEST_F(SynthTest, UniqueNumbersDrawnOnSeveralThreadsAreAllDifferent)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 20000;
    const int first = Synth().m_nextId;
    // One list for each thread, all made before the threads start, so pushing needs no lock and
    // the references the threads hold stay valid.
    std::vector<std::vector<int>> drawn(kThreads);
    std::vector<std::thread> threads;
    for (auto& numbers : drawn)
        threads.emplace_back([&] {
            for (int i = 0; i < kEach; ++i)
                numbers.push_back(Synth().NewUniqueId());
        });
    for (auto& thread : threads)
        thread.join();
    std::vector<int> all;
    for (const auto& numbers : drawn)
        all.insert(all.end(), numbers.begin(), numbers.end());
    // Sorting puts equal numbers side by side, where adjacent_find can see them.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all.end(), std::adjacent_find(all.begin(), all.end()));
    // The counter moved by exactly one for each of the 80000 draws, so none was lost or skipped.
    EXPECT_EQ(first + kThreads * kEach, Synth().m_nextId);
}

} // namespace
} // namespace korvane
