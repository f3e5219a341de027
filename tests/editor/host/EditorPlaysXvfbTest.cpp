// korvane edit plays the design it opens, run as a user runs it on a throwaway X server (Xvfb) with a JACK server of
// the test's own on the dummy backend: a design whose Direct Sound Out selects PortAudio's JACK device, and one whose
// ASIO Out selects the JACK driver, sound from the start (a JACK client of the test records the tone); a value typed
// into the Float that sets the oscillator's frequency is heard as the new pitch, Ctrl+Z brings the old pitch back,
// and the CPU meter's pane shows the load. Such a design cut short ends the editor with the load's message. A device
// chosen by a click is a change of the design (the title's "*", undo, save, the quit box). A server that goes away
// while the editor plays on it is told in the silence line, and the window stays. Without a JACK server the
// editor still opens and edits, and one line says why it is silent.
#include "components/data/ValueComponents.h"
#include "editor/host/EditorFrame.h"
#include "engine/CInstASIOSoundOut.h"
#include "engine/CInstDirectSoundOut.h"
#include "engine/CSynth.h"
#include "engine/NoDeviceMode.h"
#include "model/CListSelectorBase.h"
#include "platform/EditorSettings.h"
#include "model/SchematicContainer.h"
#include "model/persistence/SchematicFile.h"
#include "support/ChildProcess.h"
#include "support/JackServer.h"
#include "support/QuietMessages.h"
#include "support/ScreenPixels.h"
#include "support/TempFolder.h"
#include "support/TestComponent.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>
#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <utility>

namespace korvane {
namespace {

using namespace std::chrono_literals;

constexpr int kFloatType = 11;
constexpr int kSineType = 33;
constexpr int kDirectSoundOutType = 169;
constexpr int kAsioOutType = 160;
// The oscillator's frequency is a fraction of half the sample rate: at 44,100 Hz these are 441 and 882 Hz, periods
// of 100 and 50 samples.
constexpr float kFirstFrequency = 0.02f;
constexpr const char* kSecondFrequency = "0.04";
constexpr double kFirstPeriod = 100.0;
constexpr double kSecondPeriod = 50.0;
// Generous: the editor, the JACK clients and the server share a loaded, emulated machine.
constexpr auto kPatience = 120s;
constexpr int kFrameWidth = 900;
constexpr int kFrameHeight = 600;
constexpr int kFrameX = 20;
constexpr int kFrameY = 20;
// The status bar's last three panes are this wide; the CPU meter is the last (see EditorFrame).
constexpr int kPaneWidth = 120;
constexpr int kStatusHeight = 20;

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Waits for the condition, polling, until the deadline.
bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds limit = kPatience)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(100ms);
    }
    return condition();
}

// The design the file holds, read as korvane schematic info reads it: no sound card or driver opens, so that the
// test's own process never plays beside the editor, on the server the recorder listens to, while it looks.
LoadedSchematic ReadStored(const std::string& path)
{
    NoDeviceMode = true;
    LoadedSchematic stored = LoadSchematicFile(path, GetFileVersion());
    NoDeviceMode = false;
    return stored;
}

// A JACK client of the test: its one input takes every audio output of the other clients (the server's capture
// ports aside), and it records what arrives.
class ToneRecorder {
public:
    static constexpr const char* kName = "tone_recorder";

    ToneRecorder() : m_samples(44100 * 600)
    {
        m_client = jack_client_open(kName, JackNoStartServer, nullptr);
        if (!m_client)
            return;
        m_input = jack_port_register(m_client, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        jack_set_process_callback(m_client, &ToneRecorder::Process, this);
        if (!m_input || jack_activate(m_client) != 0) {
            jack_client_close(m_client);
            m_client = nullptr;
        }
    }
    ~ToneRecorder()
    {
        if (m_client)
            jack_client_close(m_client);
    }
    bool IsOpen() const { return m_client != nullptr; }

    // Connects every audio output of another client to the input; answers how many are connected.
    int ConnectSources()
    {
        int connected = 0;
        const char** ports = jack_get_ports(m_client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
        if (!ports)
            return 0;
        const std::string own = jack_port_name(m_input);
        for (const char** port = ports; *port; ++port) {
            const std::string name = *port;
            if (name.rfind("system:", 0) == 0 || name.rfind(std::string(kName) + ":", 0) == 0)
                continue;
            const int result = jack_connect(m_client, name.c_str(), own.c_str());
            if (result == 0 || result == EEXIST)
                ++connected;
        }
        jack_free(ports);
        return connected;
    }

    // The median distance between rising zero crossings in the latest 0.2 seconds; 0 while they hold fewer than
    // five crossings. The median passes over a block that a missed server cycle left silent or broken.
    double LatestPeriod() const
    {
        constexpr std::size_t kWindow = 8820;
        const std::size_t count = m_count.load();
        if (count < kWindow)
            return 0.0;
        std::vector<std::size_t> crossings;
        for (std::size_t i = count - kWindow + 1; i < count; ++i)
            if (m_samples[i - 1] < 0.0f && m_samples[i] >= 0.0f)
                crossings.push_back(i);
        if (crossings.size() < 5)
            return 0.0;
        std::vector<double> periods;
        for (std::size_t k = 1; k < crossings.size(); ++k)
            periods.push_back(static_cast<double>(crossings[k] - crossings[k - 1]));
        std::nth_element(periods.begin(), periods.begin() + static_cast<std::ptrdiff_t>(periods.size() / 2),
                         periods.end());
        return periods[periods.size() / 2];
    }
    // Waits until the latest period is the one given (within two samples).
    bool Hears(double period)
    {
        return WaitFor([&] {
            ConnectSources();
            return std::abs(LatestPeriod() - period) <= 2.0;
        });
    }

private:
    static int Process(jack_nframes_t frames, void* self)
    {
        auto& recorder = *static_cast<ToneRecorder*>(self);
        const auto* in = static_cast<const float*>(jack_port_get_buffer(recorder.m_input, frames));
        std::size_t count = recorder.m_count.load();
        // Full: the recording starts again from the beginning.
        if (count + frames > recorder.m_samples.size())
            count = 0;
        std::copy(in, in + frames, recorder.m_samples.begin() + static_cast<std::ptrdiff_t>(count));
        recorder.m_count.store(count + frames);
        return 0;
    }

    std::vector<float> m_samples;
    std::atomic<std::size_t> m_count = 0;
    jack_client_t* m_client = nullptr;
    jack_port_t* m_input = nullptr;
};

class EditorPlaysXvfbTest : public ::testing::Test {
protected:

    // Float -> Sine (frequency) -> both channels of the output component, as the file "tone.kvs" in the folder.
    // The output is made by the function, which also selects its device.
    std::string StoreTone(int outputType, const std::function<void(CInstCustom&)>& select)
    {
        test::QuietMessages quiet;
        test::SchematicBuilder schematic;
        auto& frequency = static_cast<CInstFloat&>(schematic.Create(kFloatType, 2, 4));
        frequency.SetValue(kFirstFrequency);
        auto& sine = schematic.Create(kSineType, 14, 4);
        auto& output = schematic.Create(outputType, 26, 4);
        select(output);
        schematic.Link(frequency, 0, sine, 0);
        schematic.Link(sine, 0, output, 0);
        schematic.Link(sine, 0, output, 1);
        const std::string path = m_folder / "tone.kvs";
        SaveSchematicFile(path, schematic.Synth(), schematic.Root(), false);
        return path;
    }
    // Selects the driver "JACK" in an ASIO Out, as a click does: with the driver open the component takes one input
    // per channel of the server. The driver stops again, so that the design is only stored.
    static void SelectJackDriver(CInstCustom& output)
    {
        auto& asio = static_cast<CInstASIOSoundOut&>(output);
        asio.Select(0);
        ASSERT_EQ(asio.GetInputCount(), 2);
        output.GetSynth()->StopAsio(false);
    }

    void Start(const std::string& path)
    {
        ASSERT_TRUE(m_server.IsRunning()) << "Xvfb did not start";
        const std::string geometry = std::to_string(kFrameWidth) + "x" + std::to_string(kFrameHeight) + "+" +
                                     std::to_string(kFrameX) + "+" + std::to_string(kFrameY);
        m_editor.Watch(m_server.Start({KORVANE_TOOL, "edit", "--geometry", geometry, path}, m_folder / "out",
                                      m_folder / "err",
                                      {"KORVANE_CONFIG_DIR=" + (m_folder / "config")}));
        ASSERT_TRUE(m_editor.IsWatching());
    }
    // The editor's window (or the one whose title matches) once it is on the screen; empty when it never came.
    std::string FindWindow(const std::string& title = "^tone.kvs - Korvane$")
    {
        std::string window;
        WaitFor([&] {
            std::string ids;
            if (m_editor.HasEnded())
                return true;
            if (m_server.Run({"xdotool", "search", "--onlyvisible", "--name", title}, &ids) == 0 && !ids.empty())
                window = ids.substr(0, ids.find('\n'));
            return !window.empty();
        });
        return window;
    }
    void Keys(const std::string& window, const std::vector<std::string>& keys)
    {
        EXPECT_EQ(m_server.Run({"xdotool", "windowfocus", "--sync", window}), 0);
        std::vector<std::string> arguments{"xdotool"};
        arguments.insert(arguments.end(), keys.begin(), keys.end());
        EXPECT_EQ(m_server.Run(arguments), 0);
    }
    std::string Errors() { return ReadText(m_folder / "err"); }
    // The CPU meter's pane shows a text: it no longer looks like the empty pane beside it.
    bool CpuPaneShowsText()
    {
        const int top = kFrameY + kFrameHeight - kStatusHeight;
        const int meter = kFrameX + kFrameWidth - kPaneWidth;
        return test::ScreenPixels(m_server.Display(), meter, top, kPaneWidth, kStatusHeight) !=
               test::ScreenPixels(m_server.Display(), meter - kPaneWidth, top, kPaneWidth, kStatusHeight);
    }

    // Tab opens the Float's value for editing with its text selected; the typed value replaces it.
    void TypeFrequency(const std::string& window)
    {
        Keys(window, {"key", "Tab"});
        Keys(window, {"type", "--delay", "50", kSecondFrequency});
        Keys(window, {"key", "Return"});
    }
    // Ctrl+S writes the file; Ctrl+Q then quits at once, with status 0.
    void SaveAndQuit(const std::string& window, const std::string& path)
    {
        Keys(window, {"key", "ctrl+s"});
        EXPECT_TRUE(WaitFor([&] { return ReadText(m_folder / "out").find("saved " + path) != std::string::npos; }))
            << Errors();
        Keys(window, {"key", "ctrl+q"});
        EXPECT_EQ(m_editor.ExitStatus(kPatience), 0) << Errors();
    }
    test::TempFolder m_folder;
    test::XvfbServer m_server;
    test::ChildProcess m_editor;
};

// With a JACK server of the test's own and the test's recording client on it.
class EditorPlaysJackTest : public EditorPlaysXvfbTest {
protected:
    // The editor goes before the server it plays on.
    ~EditorPlaysJackTest() override { m_editor.Stop(); }

    // The editor plays the tone at once, a typed frequency changes its pitch, Ctrl+Z brings the first back; the
    // CPU meter shows the load; Ctrl+S and Ctrl+Q save and quit.
    void PlayAndEdit(const std::string& path)
    {
        ASSERT_TRUE(m_recorder.IsOpen()) << "the test's JACK client did not open";
        Start(path);
        const std::string window = FindWindow();
        ASSERT_FALSE(window.empty()) << Errors();
        ASSERT_TRUE(m_recorder.Hears(kFirstPeriod)) << "the tone did not come; heard a period of "
                                                    << m_recorder.LatestPeriod() << "\n" << Errors();
        TypeFrequency(window);
        EXPECT_TRUE(m_recorder.Hears(kSecondPeriod)) << "heard a period of " << m_recorder.LatestPeriod();
        Keys(window, {"key", "ctrl+z"});
        EXPECT_TRUE(m_recorder.Hears(kFirstPeriod)) << "heard a period of " << m_recorder.LatestPeriod();
        EXPECT_TRUE(WaitFor([&] { return CpuPaneShowsText(); })) << "the CPU meter's pane stayed empty";
        EXPECT_EQ(Errors().find("no sound"), std::string::npos) << Errors();
        SaveAndQuit(window, path);
    }

    // The list index of PortAudio's JACK device among the Direct Sound Out devices; -1, failing the test, when the
    // test's JACK server did not start or PortAudio does not list it.
    int JackDevice()
    {
        if (!m_jack.Ready()) {
            ADD_FAILURE() << "jackd with the dummy backend did not start";
            return -1;
        }
        const int device = test::JackDeviceIndex();
        if (device < 0)
            ADD_FAILURE() << "PortAudio lists no JACK device";
        return device;
    }

    test::JackServer m_jack;
    ToneRecorder m_recorder;
};

TEST_F(EditorPlaysJackTest, ADirectSoundOutDesignPlaysThroughPortAudiosJackDevice)
{
    const int device = JackDevice();
    ASSERT_GE(device, 0);
    const std::string path = StoreTone(kDirectSoundOutType, [&](CInstCustom& output) {
        static_cast<CInstDirectSoundOut&>(output).m_selected = device;
    });
    PlayAndEdit(path);
}

TEST_F(EditorPlaysJackTest, AnAsioOutDesignPlaysThroughTheJackDriver)
{
    ASSERT_TRUE(m_jack.Ready()) << "jackd with the dummy backend did not start";
    PlayAndEdit(StoreTone(kAsioOutType, SelectJackDriver));
}

// The server goes away while a Direct Sound Out plays on it: the editor notices within seconds, says so in its
// silence line, keeps its window and quits as ever.
TEST_F(EditorPlaysJackTest, AServerThatGoesAwayWhileItPlaysIsToldAndTheWindowStays)
{
    const int device = JackDevice();
    ASSERT_GE(device, 0);
    const std::string path = StoreTone(kDirectSoundOutType, [&](CInstCustom& output) {
        static_cast<CInstDirectSoundOut&>(output).m_selected = device;
    });
    ASSERT_TRUE(m_recorder.IsOpen()) << "the test's JACK client did not open";
    Start(path);
    const std::string window = FindWindow();
    ASSERT_FALSE(window.empty()) << Errors();
    ASSERT_TRUE(m_recorder.Hears(kFirstPeriod)) << "the tone did not come\n" << Errors();
    m_jack.Stop();
    const std::string told =
        "korvane edit: no sound: Direct Sound Out's device stopped playing: the JACK server has stopped\n";
    EXPECT_TRUE(WaitFor([&] { return Errors().find(told) != std::string::npos; }, 30s)) << Errors();
    EXPECT_FALSE(m_editor.HasEnded()) << Errors();
    EXPECT_FALSE(FindWindow().empty()) << Errors();
    Keys(window, {"key", "ctrl+q"});
    EXPECT_EQ(m_editor.ExitStatus(kPatience), 0) << Errors();
}

// A design cut short after its output has selected (and started) its device: the editor ends with the load's
// message and status 1 instead of waiting for a device callback that waits for the load.
TEST_F(EditorPlaysJackTest, ADamagedDesignEndsWithTheLoadsMessage)
{
    const int device = JackDevice();
    ASSERT_GE(device, 0);
    struct Case {
        const char* name;
        int type;
        std::function<void(CInstCustom&)> select;
    };
    const std::vector<Case> cases{
        {"Direct Sound Out", kDirectSoundOutType,
         [&](CInstCustom& output) { static_cast<CInstDirectSoundOut&>(output).m_selected = device; }},
        {"ASIO Out", kAsioOutType, SelectJackDriver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = StoreTone(c.type, c.select);
        // Without its last byte the top module's record ends early, after every component has been read.
        std::filesystem::resize_file(path, std::filesystem::file_size(path) - 1);
        Start(path);
        EXPECT_EQ(m_editor.ExitStatus(kPatience), 1) << Errors();
        EXPECT_NE(Errors().find("korvane edit: " + path + ": archive: unexpected end of file"), std::string::npos)
            << Errors();
    }
}

// A device chosen by a click on a Direct Sound Out or an ASIO Out is a change of the design: the title gets its "*",
// Ctrl+Z takes the choice back and Ctrl+Y makes it again, Ctrl+S saves it, and once it is taken back by another
// click, Ctrl+Q asks before it quits.
TEST_F(EditorPlaysJackTest, ADeviceChosenByAClickIsAChangeOfTheDesign)
{
    const int device = JackDevice();
    ASSERT_GE(device, 0);
    // The output's type and the list index of the JACK device or driver.
    const std::pair<int, int> cases[] = {{kDirectSoundOutType, device}, {kAsioOutType, 0}};
    for (const auto& [type, index] : cases) {
        SCOPED_TRACE(type);
        // The output alone, no device chosen.
        std::string path;
        {
            test::QuietMessages quiet;
            test::SchematicBuilder schematic;
            schematic.Create(type, 26, 4);
            path = m_folder / "tone.kvs";
            SaveSchematicFile(path, schematic.Synth(), schematic.Root(), false);
        }
        // The screen point in the middle of the item: the frame stands at its geometry, the schematic window right
        // of the toolbox and below the navigation strip, its view at the design's origin.
        LoadedSchematic stored = ReadStored(path);
        ASSERT_NE(stored.top, nullptr);
        auto& list = static_cast<CListSelectorBase&>(*stored.top->GetContainer()->GetComponent(0));
        float originX = 0.0f, originY = 0.0f;
        stored.top->GetViewOrigin(originX, originY);
        const graphics::RectF item = list.GetItemRect(index, static_cast<float>(list.m_x),
                                                      static_cast<float>(list.m_y), stored.top->GetZoom());
        const int x = kFrameX + EditorSettings{}.m_toolboxWidth + static_cast<int>(item.X + item.Width / 2 - originX);
        const int y = kFrameY + EditorFrame::kStripHeight + static_cast<int>(item.Y + item.Height / 2 - originY);
        const auto click = [&] {
            EXPECT_EQ(m_server.Run({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "click",
                                    "1"}),
                      0);
        };

        Start(path);
        const std::string window = FindWindow();
        ASSERT_FALSE(window.empty()) << Errors();
        // Ctrl+S, then the selection in the file once the save is reported.
        const std::string line = "saved " + path + "\n";
        const auto saves = [&] {
            const std::string out = ReadText(m_folder / "out");
            int count = 0;
            for (std::size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1))
                ++count;
            return count;
        };
        const auto savedSelection = [&] {
            const int before = saves();
            Keys(window, {"key", "ctrl+s"});
            EXPECT_TRUE(WaitFor([&] { return saves() > before; })) << Errors();
            EXPECT_FALSE(FindWindow("^tone.kvs - Korvane$").empty()) << "the save left the \"*\"";
            LoadedSchematic saved = ReadStored(path);
            return saved.top ? static_cast<CListSelectorBase*>(saved.top->GetContainer()->GetComponent(0))
                                   ->GetFirstSelected()
                             : -2;
        };

        click();
        EXPECT_FALSE(FindWindow("^\\*tone.kvs - Korvane$").empty()) << "the choice left the title as it was";
        Keys(window, {"key", "ctrl+z"});
        EXPECT_FALSE(FindWindow("^tone.kvs - Korvane$").empty()) << "Ctrl+Z left the \"*\"";
        EXPECT_EQ(savedSelection(), -1) << "Ctrl+Z did not take the choice back";
        Keys(window, {"key", "ctrl+y"});
        EXPECT_FALSE(FindWindow("^\\*tone.kvs - Korvane$").empty()) << "Ctrl+Y did not choose again";
        EXPECT_EQ(savedSelection(), index);

        // Taken back by a click on the chosen item: Ctrl+Q asks; Yes, the box's right-hand button, quits.
        click();
        EXPECT_FALSE(FindWindow("^\\*tone.kvs - Korvane$").empty()) << "the second click left the title as it was";
        Keys(window, {"key", "ctrl+q"});
        const std::string box = FindWindow("^Korvane$");
        ASSERT_FALSE(box.empty()) << "Ctrl+Q did not ask";
        std::string geometry;
        EXPECT_EQ(m_server.Run({"xdotool", "getwindowgeometry", "--shell", box}, &geometry), 0);
        const auto value = [&](const std::string& name) {
            const std::size_t at = geometry.find(name + "=");
            return at == std::string::npos ? 0 : std::atoi(geometry.c_str() + at + name.size() + 1);
        };
        EXPECT_EQ(m_server.Run({"xdotool", "mousemove", "--window", box, std::to_string(value("WIDTH") - 50),
                                std::to_string(value("HEIGHT") - 25), "click", "1"}),
                  0);
        EXPECT_EQ(m_editor.ExitStatus(kPatience), 0) << Errors();
    }
}

TEST_F(EditorPlaysXvfbTest, WithoutAJackServerTheEditorOpensEditsAndSaysWhyItIsSilent)
{
    std::string path;
    {
        test::JackServer jack;
        ASSERT_TRUE(jack.Ready()) << "jackd with the dummy backend did not start";
        path = StoreTone(kAsioOutType, SelectJackDriver);
    }
    Start(path);
    const std::string window = FindWindow();
    ASSERT_FALSE(window.empty()) << Errors();
    TypeFrequency(window);
    SaveAndQuit(window, path);
    LoadedSchematic saved = ReadStored(path);
    ASSERT_NE(saved.top, nullptr);
    EXPECT_EQ(static_cast<CInstFloat*>(saved.top->GetContainer()->GetComponent(0))->GetValue(), 0.04f);
    const std::string errors = Errors();
    // The ASIO host's own line says it, with what to do; the editor does not say it again.
    const std::string line = "Error: The ASIO driver \"JACK\" could not be opened: the JACK server is not running";
    EXPECT_NE(errors.find(line), std::string::npos) << errors;
    EXPECT_EQ(errors.find("could not be opened"), errors.rfind("could not be opened")) << errors;
    EXPECT_EQ(errors.find("no sound"), std::string::npos) << errors;
}

} // namespace
} // namespace korvane
