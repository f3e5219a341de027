// A hosted plug-in played by "korvane play" as a user plays it: a design whose Direct Sound Out selects PortAudio's
// JACK device (a JACK server of the test's own, dummy backend), in the internal mode, where the sound card's render
// drives the hosted plug-ins itself under the engine lock. The plug-in's own thread holds its mutex while it asks the
// host to update the display and sends a note, and its process call takes the same mutex (mutexcaller.so). A play of
// the same design whose plug-in is not in the plug-ins folder, by the tool and by an exported application, names it.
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
#include <fstream>
#include <string>
#include <vector>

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

// The tool's settings for a play, in a folder of their own: the internal mode, and the plug-ins folder.
class PlaySettings {
public:
    explicit PlaySettings(const std::string& pluginsFolder)
    {
        const std::string key = "Software\\Velmora\\Korvane";
        EXPECT_TRUE(SettingsStore::SetValue(HKEY_CURRENT_USER, key, "Internal",
                                            SettingsValue::Dword(EditorSettings::kInternalModeCode)));
        EXPECT_TRUE(SettingsStore::SetValue(HKEY_CURRENT_USER, key, "Plugins Folder",
                                            SettingsValue::String(pluginsFolder)));
    }
    // The environment entry that gives a program these settings.
    std::string Environment() const { return "KORVANE_CONFIG_DIR=" + m_settings.Folder().Path().string(); }

private:
    test::ScopedSettingsFolder m_settings;
};

// What a play says of the design's plug-in, mutexcaller.so, looked for in an empty plug-ins folder.
std::string MissingPluginLine(const test::TempFolder& plugins)
{
    return "the VST plugin \"mutexcaller.so\" could not be loaded from the plug-ins folder \"" +
           plugins.Path().string() + "\"; its outputs stay silent\n";
}

// A JACK server of the test's own, and the design, its Direct Sound Out on PortAudio's device there.
class VstPluginPlayJackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_jack.Ready()) << "jackd with the dummy backend did not start";
        // PortAudio's JACK host finds the server once its client was let in; a busy server now and then refuses it.
        int device = -1;
        ASSERT_TRUE(test::WaitUntil([&] { return (device = test::JackDeviceIndex()) >= 0; }))
            << "PortAudio lists no JACK device";
        StoreDesign(m_design, device);
    }

    // The tool's play of the design for the seconds, with the settings and the environment entries: its exit status
    // (-1 when it did not end within kPatience); what it printed is in the files "out" and "err" of m_folder.
    int Play(const PlaySettings& settings, const std::string& seconds, std::vector<std::string> environment = {})
    {
        environment.push_back(settings.Environment());
        test::ChildProcess play;
        play.Watch(test::StartProgram({KORVANE_TOOL, "play", m_design, "--seconds", seconds}, m_folder / "out",
                                      m_folder / "err", environment));
        return play.ExitStatus(kPatience);
    }

    const test::JackServer m_jack;
    const test::TempFolder m_folder;
    const std::string m_design = m_folder / "plugin.kvs";
};

// The plug-in's thread calls the host while a process call waits for its mutex under the engine lock. The calls
// return at once: the play ends when its time is up, with status 0, and the note and the trigger of the display
// update reach the plug-in.
TEST_F(VstPluginPlayJackTest, APluginThreadHoldingItsMutexWhileItCallsTheHostPlaysAndEnds)
{
    const PlaySettings settings(test::FixturePluginFolder());
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(Play(settings, "3", {"MUTEXCALLER_REPORT=" + m_folder / "report"}), 0)
        << "the play did not end\n" << m_folder.Text("err");
    const std::string out = m_folder.Text("out");
    EXPECT_NE(out.find("playing " + m_design + " through Direct Sound Out"), std::string::npos) << out;
    const std::string events = m_folder.Text("report");
    EXPECT_NE(events.find("calls returned\n"), std::string::npos) << events;
    EXPECT_NE(events.find("event 90 3c 64\n"), std::string::npos) << "the note did not arrive\n" << events;
    EXPECT_NE(events.find("event b0 00 00\n"), std::string::npos) << "the trigger did not arrive\n" << events;
}

// The plug-in's file is not in the plug-ins folder: the play names it and the folder, and plays on (its Direct Sound
// Out on the server's device) until its time is up, as the editor goes on with the component silent.
TEST_F(VstPluginPlayJackTest, APluginMissingFromThePluginsFolderIsNamedAndThePlayGoesOn)
{
    const test::TempFolder plugins;
    const PlaySettings settings(plugins.Path().string());
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(Play(settings, "2"), 0) << m_folder.Text("err");
    const std::string out = m_folder.Text("out");
    EXPECT_NE(out.find("playing " + m_design + " through Direct Sound Out\n"), std::string::npos) << out;
    EXPECT_NE(out.find("CPU load: "), std::string::npos) << out;
    EXPECT_EQ(m_folder.Text("err"), "korvane play: " + MissingPluginLine(plugins));
}

// An exported application of that design, started where its plug-in is not in the plug-ins folder, names it and the
// folder, and plays on (here through no sound card) until its time is up.
TEST(VstPluginMissingTest, AnExportedApplicationNamesAPluginMissingFromThePluginsFolder)
{
    const test::TempFolder folder;
    const std::string design = folder / "plugin.kvs";
    StoreDesign(design, -1);
    ASSERT_FALSE(HasFatalFailure());
    const test::TempFolder plugins;
    const PlaySettings settings(plugins.Path().string());
    ASSERT_FALSE(HasFailure());
    // The export dialog lays out its texts: fontconfig keeps its caches for the life of the process, which the
    // sanitizer build's leak check would report.
    std::ofstream(folder / "lsan") << "leak:libfontconfig.so\n";
    const std::string application = folder / "application";
    test::ChildProcess program;
    program.Watch(test::StartProgram({KORVANE_TOOL, "export", "--app", design, application, "--name", "Caller"},
                                     folder / "export", folder / "export_err",
                                     {settings.Environment(), "LSAN_OPTIONS=suppressions=" + folder / "lsan"}));
    ASSERT_EQ(program.ExitStatus(kPatience), 0) << folder.Text("export_err");

    program.Watch(test::StartProgram({application, "--seconds", "0"}, folder / "out", folder / "err",
                                     {settings.Environment(), "DISPLAY"}));
    ASSERT_TRUE(program.IsWatching());
    EXPECT_EQ(program.ExitStatus(kPatience), 0) << folder.Text("err");
    EXPECT_EQ(folder.Text("out").rfind("Caller by ", 0), 0u) << folder.Text("out");
    EXPECT_EQ(folder.Text("err"), "Caller: " + MissingPluginLine(plugins));
}

} // namespace
} // namespace korvane
