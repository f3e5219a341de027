// A hosted plug-in played by "korvane play" as a user plays it: a design whose Direct Sound Out selects PortAudio's
// JACK device (a JACK server of the test's own, dummy backend), in the internal mode, where the sound card's render
// drives the hosted plug-ins itself under the engine lock. The plug-in's own thread holds its mutex while it asks the
// host to update the display and sends a note, and its process call takes the same mutex (mutexcaller.so).
#include "components/data/ValueComponents.h"
#include "components/host/CInstVstPlugin.h"
#include "engine/CInstDirectSoundOut.h"
#include "model/persistence/SchematicFile.h"
#include "platform/EditorSettings.h"
#include "platform/SettingsStore.h"
#include "support/ChildProcess.h"
#include "support/FixturePlugins.h"
#include "support/JackServer.h"
#include "support/QuietMessages.h"
#include "support/TempFolder.h"
#include "support/TestComponent.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace korvane {
namespace {

using namespace std::chrono_literals;

constexpr int kVstPluginType = 140;
constexpr int kIntType = 29;
constexpr int kTimerType = 327;
constexpr int kMidiEventType = 199;
constexpr int kDirectSoundOutType = 169;
// The Timer's Dur and Start inputs; MIDI Event's status and send-event inputs.
constexpr int kTimerDuration = 0;
constexpr int kTimerStart = 1;
constexpr int kEventStatus = 0;
constexpr int kEventSend = 4;
// A control change: the event that output 0's trigger sends.
constexpr int kTriggerStatus = 0xB0;
// Generous: the tool, the plug-in's thread and the JACK server share a loaded, emulated machine.
constexpr auto kPatience = 240s;

// The plug-in's MIDI output (its output 0) drives a Timer's Start, whose start takes the engine lock, and a MIDI
// Event that sends a control change; its events and that control change come back to its own MIDI input. Its audio
// output plays through the Direct Sound Out on the device. The plug-in writes each event it is handed into its
// report, so the run shows whether its note and output 0's trigger arrived.
void StoreDesign(const std::string& path, int device)
{
    const test::PluginsFolderScope plugins;
    const test::QuietMessages quiet;
    test::SchematicBuilder s;
    auto& plugin = static_cast<CInstVstPlugin&>(s.Create(kVstPluginType, 2, 2));
    ASSERT_TRUE(plugin.LoadHostedPlugin("mutexcaller.so"));
    ASSERT_EQ(plugin.GetOutputCount(), 2);
    auto& duration = static_cast<CInstInt&>(s.Create(kIntType, 20, 2));
    duration.SetValue(20);
    auto& timer = s.Create(kTimerType, 30, 2);
    auto& status = static_cast<CInstInt&>(s.Create(kIntType, 20, 12));
    status.SetValue(kTriggerStatus);
    auto& event = s.Create(kMidiEventType, 40, 2);
    auto& out = static_cast<CInstDirectSoundOut&>(s.Create(kDirectSoundOutType, 30, 20));
    out.m_selected = device;
    s.Link(duration, 0, timer, kTimerDuration);
    s.Link(plugin, 0, timer, kTimerStart);
    s.Link(plugin, 0, event, kEventSend);
    s.Link(plugin, 0, plugin, 0);
    s.Link(status, 0, event, kEventStatus);
    s.Link(event, 0, plugin, 0);
    s.Link(plugin, 1, out, 0);
    s.Link(plugin, 1, out, 1);
    SaveSchematicFile(path, s.Synth(), s.Root(), false);
}

// The plug-in's thread calls the host while a process call waits for its mutex under the engine lock. The calls
// return at once: the play ends when its time is up, with status 0, and the note and the trigger of the display
// update reach the plug-in.
TEST(VstPluginPlayJackTest, APluginThreadHoldingItsMutexWhileItCallsTheHostPlaysAndEnds)
{
    const test::JackServer jack;
    ASSERT_TRUE(jack.Ready()) << "jackd with the dummy backend did not start";
    // PortAudio's JACK host finds the server once its client was let in; a busy server now and then refuses it.
    int device = -1;
    ASSERT_TRUE(test::WaitUntil([&] { return (device = test::JackDeviceIndex()) >= 0; }))
        << "PortAudio lists no JACK device";
    const test::TempFolder folder;
    const std::string design = folder / "plugin.kvs";
    StoreDesign(design, device);
    if (HasFatalFailure())
        return;

    // The tool's settings: the internal mode, and the fixture plug-ins' folder.
    const test::ScopedSettingsFolder settings;
    const std::string key = "Software\\Velmora\\Korvane";
    ASSERT_TRUE(SettingsStore::SetValue(HKEY_CURRENT_USER, key, "Internal",
                                        SettingsValue::Dword(EditorSettings::kInternalModeCode)));
    ASSERT_TRUE(SettingsStore::SetValue(HKEY_CURRENT_USER, key, "Plugins Folder",
                                        SettingsValue::String(test::FixturePluginFolder())));

    test::ChildProcess play;
    play.Watch(test::StartProgram({KORVANE_TOOL, "play", design, "--seconds", "3"}, folder / "out", folder / "err",
                                  {"KORVANE_CONFIG_DIR=" + settings.Folder().Path().string(),
                                   "MUTEXCALLER_REPORT=" + folder / "report"}));
    ASSERT_TRUE(play.IsWatching());
    EXPECT_EQ(play.ExitStatus(kPatience), 0) << "the play did not end\n" << folder.Text("err");
    const std::string out = folder.Text("out");
    EXPECT_NE(out.find("playing " + design + " through Direct Sound Out"), std::string::npos) << out;
    const std::string events = folder.Text("report");
    EXPECT_NE(events.find("calls returned\n"), std::string::npos) << events;
    EXPECT_NE(events.find("event 90 3c 64\n"), std::string::npos) << "the note did not arrive\n" << events;
    EXPECT_NE(events.find("event b0 00 00\n"), std::string::npos) << "the trigger did not arrive\n" << events;
}

} // namespace
} // namespace korvane
