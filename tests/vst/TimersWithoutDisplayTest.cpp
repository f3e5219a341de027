// Timers on a machine without an X display (over ssh, in a service): the window layer has no screen, and its timers
// run on the system's clock all the same. A design whose Timer of 10 ms, started by the load, saves the text "tick"
// into a file on every tick writes that file, played by "korvane play" (a Direct Sound Out on the JACK device of a
// server of the test's own) and as an exported plug-in that "korvane render" hosts. Both run with DISPLAY unset.
#include "components/data/CInstString.h"
#include "components/data/ValueComponents.h"
#include "engine/CInstDirectSoundOut.h"
#include "model/modules/CInstModule.h"
#include "model/persistence/SchematicFile.h"
#include "support/ChildProcess.h"
#include "support/JackServer.h"
#include "support/QuietMessages.h"
#include "support/ScriptedExport.h"
#include "support/SineInstrument.h"
#include "support/StreamTestComponent.h"
#include "support/TempFolder.h"
#include "support/TestComponent.h"
#include "support/WaitUntil.h"
#include "vst/ExportDialogs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace korvane {
namespace {

using namespace std::chrono_literals;

constexpr int kInt = 29;
constexpr int kFloatArray = 87;
constexpr int kString = 88;
constexpr int kTextSave = 287;
constexpr int kTimer = 327;
constexpr int kDirectSoundOut = 169;
// The Timer's Dur and Start inputs; Text Save's Text, Path and Save inputs.
constexpr int kTimerDuration = 0;
constexpr int kTimerStart = 1;
constexpr int kSaveText = 0;
constexpr int kSavePath = 1;
constexpr int kSaveNow = 2;
// Generous: the tool, the JACK server and the test share a loaded, emulated machine.
constexpr auto kPatience = 240s;

// The tool without an X display, and without the test programs' choice of windows: as a user runs it over ssh.
const std::vector<std::string> kWithoutDisplay{"DISPLAY", "KORVANE_WINDOWS"};

CInstCustom& StringOf(test::SchematicBuilder& s, const std::string& text, int x, int y, CInstModule* module)
{
    auto& component = static_cast<CInstString&>(s.Create(kString, x, y, module));
    component.SetValue(text);
    return component;
}

// Int 10 -> Timer's Dur; a Float Array, which fires when the design is initialised -> Timer's Start; Timer -> Text
// Save's Save, whose text is "tick" and whose path is the file's.
void BuildTickSaver(test::SchematicBuilder& s, const std::string& file, CInstModule* module = nullptr)
{
    auto& duration = static_cast<CInstInt&>(s.Create(kInt, 2, 2, module));
    duration.SetValue(10);
    auto& array = s.Create(kFloatArray, 2, 12, module);
    auto& timer = s.Create(kTimer, 14, 2, module);
    auto& save = s.Create(kTextSave, 26, 2, module);
    s.Link(duration, 0, timer, kTimerDuration);
    s.Link(array, 0, timer, kTimerStart);
    s.Link(timer, 0, save, kSaveNow);
    s.Link(StringOf(s, "tick", 14, 12, module), 0, save, kSaveText);
    s.Link(StringOf(s, file, 14, 22, module), 0, save, kSavePath);
}

TEST(TimersWithoutDisplayJackTest, APlayedDesignsTimerSavesItsFile)
{
    const test::JackServer jack;
    ASSERT_TRUE(jack.Ready()) << "jackd with the dummy backend did not start";
    int device = -1;
    ASSERT_TRUE(test::WaitUntil([&] { return (device = test::JackDeviceIndex()) >= 0; }))
        << "PortAudio lists no JACK device";
    const test::TempFolder folder;
    const std::string design = folder / "ticks.kvs";
    const std::string ticks = folder / "ticks.txt";
    {
        const test::QuietMessages quiet;
        test::SchematicBuilder s;
        BuildTickSaver(s, ticks);
        static_cast<CInstDirectSoundOut&>(s.Create(kDirectSoundOut, 40, 2)).m_selected = device;
        SaveSchematicFile(design, s.Synth(), s.Root(), false);
    }

    test::ChildProcess play;
    play.Watch(test::StartProgram({KORVANE_TOOL, "play", design, "--seconds", "3"}, folder / "out", folder / "err",
                                  kWithoutDisplay));
    ASSERT_TRUE(play.IsWatching());
    EXPECT_EQ(play.ExitStatus(kPatience), 0) << "the play did not end\n" << folder.Text("err");
    EXPECT_NE(folder.Text("out").find("playing " + design + " through Direct Sound Out"), std::string::npos)
        << folder.Text("out") << folder.Text("err");
    ASSERT_TRUE(std::filesystem::exists(ticks)) << "the Timer never ticked\n" << folder.Text("err");
    EXPECT_EQ(folder.Text("ticks.txt"), "tick");
}

TEST(TimersWithoutDisplayTest, AnExportedPluginsTimerSavesItsFileInAHostWithoutADisplay)
{
    const test::TempFolder folder;
    const std::string ticks = folder / "ticks.txt";
    {
        const test::PluginModeScope mode;
        test::SchematicBuilder s;
        CInstModule& module = s.AddModule(10, 10);
        test::BuildSineInstrument(s, module);
        BuildTickSaver(s, ticks, &module);
        ASSERT_EQ(test::ExportWithDialog(module, test::ExportForm::Plugin, "Ticks", folder.Path(),
                                         {{CVSTDlg::kId, "tick"}}),
                  1002);
    }

    test::ChildProcess render;
    render.Watch(test::StartProgram({KORVANE_TOOL, "render", folder / "Ticks.so", folder / "out.wav", "--seconds", "5"},
                                    folder / "out", folder / "err", kWithoutDisplay));
    ASSERT_TRUE(render.IsWatching());
    EXPECT_EQ(render.ExitStatus(kPatience), 0) << "the render did not end\n" << folder.Text("err");
    ASSERT_TRUE(std::filesystem::exists(ticks)) << "the Timer never ticked\n" << folder.Text("err");
    EXPECT_EQ(folder.Text("ticks.txt"), "tick");
}

} // namespace
} // namespace korvane
