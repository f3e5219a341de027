// Hosted plug-ins played by "korvane play" as a user plays them: designs whose Direct Sound Out selects PortAudio's
// JACK device (a JACK server of the test's own, dummy backend), in the internal mode, where the sound card's render
// drives the hosted plug-ins itself under the engine lock, and whose plug-ins call the host from threads of their own
// while they hold their mutex, which their process calls take too. A play of such a design whose plug-in is not in
// the plug-ins folder, by the tool and by an exported application, names it.
#include "support/ChildProcess.h"
#include "support/HostedPluginDesign.h"
#include "support/JackServer.h"
#include "support/TempFolder.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace korvane {
namespace {

using namespace std::chrono_literals;

// Generous: the tool, the plug-in's thread and the JACK server share a loaded, emulated machine.
constexpr auto kPatience = 240s;
// The events a hosted plug-in is handed with one block at most; what comes beyond them is dropped.
constexpr int kBlockEvents = 64;

class VstPluginPlayJackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_jack.Ready()) << "jackd with the dummy backend did not start";
        // PortAudio's JACK host finds the server once its client was let in; a busy server now and then refuses it.
        ASSERT_TRUE(test::WaitUntil([&] { return (m_device = test::JackDeviceIndex()) >= 0; }))
            << "PortAudio lists no JACK device";
        ASSERT_TRUE(test::StoreHostedPluginSettings());
    }

    // Plays the design for the seconds with the extra environment entries; answers the exit status, or -1 when the
    // play did not end in time or ended by a signal.
    int Play(const std::string& design, const std::string& seconds, const std::vector<std::string>& environment = {})
    {
        std::vector<std::string> entries{"KORVANE_CONFIG_DIR=" + m_settings.Folder().Path().string()};
        entries.insert(entries.end(), environment.begin(), environment.end());
        test::ChildProcess play;
        play.Watch(test::StartProgram({KORVANE_TOOL, "play", design, "--seconds", seconds}, m_folder / "out",
                                      m_folder / "err", entries));
        EXPECT_TRUE(play.IsWatching());
        return play.ExitStatus(kPatience);
    }
    std::string Output() const { return m_folder.Text("out"); }
    std::string Errors() const { return m_folder.Text("err"); }

    test::JackServer m_jack;
    int m_device = -1;
    test::TempFolder m_folder;
    test::ScopedSettingsFolder m_settings;
};

// The plug-in's thread calls the host while a process call waits for its mutex under the engine lock
// (mutexcaller.so). The calls return at once: the play ends when its time is up, with status 0, and the note and the
// trigger of the display update reach the plug-in.
TEST_F(VstPluginPlayJackTest, APluginThreadHoldingItsMutexWhileItCallsTheHostPlaysAndEnds)
{
    const std::string design = m_folder / "plugin.kvs";
    test::StoreLoopedPluginDesign(design, m_device, "mutexcaller.so");
    if (HasFatalFailure())
        return;
    EXPECT_EQ(Play(design, "3", {"MUTEXCALLER_REPORT=" + m_folder / "report"}), 0) << "the play did not end\n"
                                                                                    << Errors();
    EXPECT_NE(Output().find("playing " + design + " through Direct Sound Out"), std::string::npos) << Output();
    const std::string events = m_folder.Text("report");
    EXPECT_NE(events.find("calls returned\n"), std::string::npos) << events;
    EXPECT_NE(events.find("event 90 3c 64\n"), std::string::npos) << "the note did not arrive\n" << events;
    EXPECT_NE(events.find("event b0 00 00\n"), std::string::npos) << "the trigger did not arrive\n" << events;
}

// What a play says of the design's plug-in, mutexcaller.so, looked for in an empty plug-ins folder.
std::string MissingPluginLine(const test::TempFolder& plugins)
{
    return "the VST plugin \"mutexcaller.so\" could not be loaded from the plug-ins folder \"" +
           plugins.Path().string() + "\"; its outputs stay silent\n";
}

// The plug-in's file is not in the plug-ins folder: the play names it and the folder, and plays on (its Direct Sound
// Out on the server's device) until its time is up, as the editor goes on with the component silent.
TEST_F(VstPluginPlayJackTest, APluginMissingFromThePluginsFolderIsNamedAndThePlayGoesOn)
{
    const std::string design = m_folder / "plugin.kvs";
    test::StoreLoopedPluginDesign(design, m_device, "mutexcaller.so");
    if (HasFatalFailure())
        return;
    const test::TempFolder plugins;
    ASSERT_TRUE(test::StoreHostedPluginSettings(plugins.Path().string()));
    EXPECT_EQ(Play(design, "2"), 0) << Errors();
    EXPECT_NE(Output().find("playing " + design + " through Direct Sound Out\n"), std::string::npos) << Output();
    EXPECT_NE(Output().find("CPU load: "), std::string::npos) << Output();
    EXPECT_EQ(Errors(), "korvane play: " + MissingPluginLine(plugins));
}

// An exported application of that design, started where its plug-in is not in the plug-ins folder, names it and the
// folder, and plays on (here through no sound card) until its time is up.
TEST(VstPluginMissingTest, AnExportedApplicationNamesAPluginMissingFromThePluginsFolder)
{
    const test::TempFolder folder;
    const std::string design = folder / "plugin.kvs";
    test::StoreLoopedPluginDesign(design, -1, "mutexcaller.so");
    if (HasFatalFailure())
        return;
    const test::TempFolder plugins;
    const test::ScopedSettingsFolder settings;
    ASSERT_TRUE(test::StoreHostedPluginSettings(plugins.Path().string()));
    const std::string environment = "KORVANE_CONFIG_DIR=" + settings.Folder().Path().string();
    // The export dialog lays out its texts: fontconfig keeps its caches for the life of the process, which the
    // sanitizer build's leak check would report.
    std::ofstream(folder / "lsan") << "leak:libfontconfig.so\n";
    const std::string application = folder / "application";
    test::ChildProcess program;
    program.Watch(test::StartProgram({KORVANE_TOOL, "export", "--app", design, application, "--name", "Caller"},
                                     folder / "export", folder / "export_err",
                                     {environment, "LSAN_OPTIONS=suppressions=" + folder / "lsan"}));
    ASSERT_EQ(program.ExitStatus(kPatience), 0) << folder.Text("export_err");

    program.Watch(test::StartProgram({application, "--seconds", "0"}, folder / "out", folder / "err",
                                     {environment, "DISPLAY"}));
    ASSERT_TRUE(program.IsWatching());
    EXPECT_EQ(program.ExitStatus(kPatience), 0) << folder.Text("err");
    EXPECT_EQ(folder.Text("out").rfind("Caller by ", 0), 0u) << folder.Text("out");
    EXPECT_EQ(folder.Text("err"), "Caller: " + MissingPluginLine(plugins));
}

// The same design, whose plug-in's thread asks for display updates flat out, cut short (StoreCutFloodingDesign): the
// play refuses the file with the load's message, run after run.
TEST_F(VstPluginPlayJackTest, ACutDesignWhosePluginThreadCallsTheHostIsRefused)
{
    const std::string design = m_folder / "cut.kvs";
    test::StoreCutFloodingDesign(design, m_device);
    if (HasFatalFailure())
        return;
    for (int run = 1; run <= 5; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        EXPECT_EQ(Play(design, "3", {"FLOODCALLER_REPORT=" + m_folder / "sent"}), 1) << Errors();
        EXPECT_NE(Errors().find("korvane play: archive: unexpected end of file"), std::string::npos)
            << Errors();
    }
}

// The count on the report's line "WORD N"; -1 without one.
int ReportedCount(const std::string& report, const std::string& word)
{
    std::istringstream lines(report);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string first;
        int count = -1;
        if (words >> first >> count && first == word)
            return count;
    }
    return -1;
}

// The numbered controller messages a hosted plug-in was handed, list by list, as midicounter.so reports them.
struct HandedList {
    int events = 0;
    std::vector<int> numbers;
};

std::vector<HandedList> ReadHandedLists(const std::string& report)
{
    std::vector<HandedList> lists;
    std::istringstream lines(report);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word;
        HandedList list;
        char colon = 0;
        if (!(words >> word >> list.events >> colon) || word != "events" || colon != ':')
            continue;
        for (int number = 0; words >> number;)
            list.numbers.push_back(number);
        lists.push_back(std::move(list));
    }
    return lists;
}

// A plug-in whose thread asks for display updates flat out, holding its mutex, and sends a numbered controller
// message every millisecond (floodcaller.so) into a second hosted plug-in that notes what it is handed
// (midicounter.so); output 0's trigger of each display update starts a Timer, which takes the engine lock. Display
// updates that wait merge into one: the messages arrive in order from the first on, and a message is missing only
// where the list before it was full (the per-block queue dropped it).
TEST_F(VstPluginPlayJackTest, DisplayUpdatesAskedFlatOutCrowdOutNoMidiOfThePlugin)
{
    const std::string design = m_folder / "flood.kvs";
    test::StoreSendingPluginDesign(design, m_device, "floodcaller.so", "midicounter.so");
    if (HasFatalFailure())
        return;
    EXPECT_EQ(Play(design, "4",
                   {"FLOODCALLER_REPORT=" + m_folder / "sent", "MIDICOUNTER_REPORT=" + m_folder / "handed"}),
              0)
        << Errors();
    const int sentCount = ReportedCount(m_folder.Text("sent"), "sent");
    const std::vector<HandedList> lists = ReadHandedLists(m_folder.Text("handed"));

    int previous = -1;
    bool previousListFull = false;
    int handed = 0;
    for (const HandedList& list : lists) {
        for (std::size_t i = 0; i < list.numbers.size(); ++i) {
            const int number = list.numbers[i];
            ASSERT_GT(number, previous) << "out of order";
            // A gap is a full list's drop: it comes between that list's last message and the next list's first.
            if (number != previous + 1) {
                EXPECT_TRUE(i == 0 && previousListFull)
                    << "messages " << previous + 1 << " to " << number - 1 << " were lost";
            }
            previous = number;
            ++handed;
        }
        if (!list.numbers.empty())
            previousListFull = list.events >= kBlockEvents;
    }
    // The messages sent once the audio had stopped, before the plug-in was closed, are handed to nobody.
    EXPECT_GE(handed, sentCount / 4) << handed << " of " << sentCount << " handed";
    EXPECT_GT(handed, 0);
}

} // namespace
} // namespace korvane
