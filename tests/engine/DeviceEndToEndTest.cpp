// The sound cards end to end: "korvane play" of a schematic whose Direct Sound Out selects an ALSA file PCM writes
// the graph's samples as 16-bit frames; through a JACK server with the dummy backend, a ramp fed into ASIO In's
// ports comes back from ASIO Out's ports whole blocks later, unchanged; and the DirectSound layer's own behaviour on
// the file PCM (a second open, an invalid device, the callback without an engine, switching the active engine).
// Clicks on a Direct Sound Out's list after its close against a server that stopped answering was left behind say
// that once.
#include "engine/AsioHost.h"
#include "engine/CDXLMain.h"
#include "engine/CInstASIOIn.h"
#include "engine/CInstASIOSoundOut.h"
#include "engine/CInstDirectSoundOut.h"
#include "engine/CSynth.h"
#include "engine/PlayingEngine.h"
#include "model/persistence/SchematicStream.h"
#include "platform/DiskFile.h"
#include "platform/MemFile.h"
#include "platform/audio/BoundedClose.h"
#include "platform/audio/JackAsioDriver.h"
#include "support/FilePcmHome.h"
#include "support/JackServer.h"
#include "support/QuietMessages.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>
#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace korvane {
namespace {

using namespace std::chrono_literals;

constexpr int kDirectSoundOutType = 169;
using test::FilePcmHome;

// trunc(x * 32767) in extended precision, held within 16 bits.
std::int16_t Expected16(float x)
{
    const long double product = std::trunc(static_cast<long double>(x) * 32767.0L);
    return static_cast<std::int16_t>(std::clamp<long double>(product, -32768.0L, 32767.0L));
}

// Saves the schematic as "play.kvs" in the home.
void SavePlayable(test::SchematicBuilder& schematic, const FilePcmHome& home)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    SaveSchematicStream(schematic.Synth(), schematic.Root(), ar);
    ar.Close();
    CDiskFile::WriteAll(home.Path("play.kvs"), file.Bytes());
}

// "korvane play" of the home's "play.kvs" for the seconds: its exit status, and what it printed into log.
int Play(const FilePcmHome& home, const std::string& seconds, std::string& log)
{
    const std::string command = std::string(KORVANE_BINARY_DIR) + "/tools/korvane play " + home.Path("play.kvs") +
                                " --seconds '" + seconds + "' > " + home.Path("play.log") + " 2>&1";
    const int status = std::system(command.c_str());
    const auto bytes = CDiskFile::ReadAll(home.Path("play.log"));
    log.assign(bytes.begin(), bytes.end());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DeviceEndToEndTest, PlayWritesTheGraphsSamplesToTheSelectedDevice)
{
    test::QuietMessages quiet;
    FilePcmHome home;
    const int device = FilePcmHome::FilePcmIndex();
    ASSERT_GE(device, 0) << "PortAudio does not list the file PCM";

    // cos(0) = 1 halved six times drives a ramp; the right channel is twice the ramp and passes full scale.
    test::SchematicBuilder schematic;
    auto& one = schematic.Create(43);
    auto& two = schematic.Create(15);
    schematic.Link(one, 0, two, 0);
    schematic.Link(one, 0, two, 1);
    CInstCustom* step = &one;
    for (int i = 0; i < 6; ++i) {
        auto& half = schematic.Create(294);
        schematic.Link(*step, 0, half, 0);
        schematic.Link(two, 0, half, 1);
        step = &half;
    }
    auto& ramp = schematic.Create(32);
    schematic.Link(*step, 0, ramp, 0);
    auto& twice = schematic.Create(15);
    schematic.Link(ramp, 0, twice, 0);
    schematic.Link(ramp, 0, twice, 1);
    auto& out = static_cast<CInstDirectSoundOut&>(schematic.Create(kDirectSoundOutType));
    schematic.Link(ramp, 0, out, 0);
    schematic.Link(twice, 0, out, 1);
    out.m_selected = device;
    SavePlayable(schematic, home);

    // The graph's samples, rendered here without a sound card.
    constexpr int kFrames = 20000;
    ActiveDriver = SoundDriver::DirectSound;
    schematic.Synth().CompileForDevice(true);
    std::vector<float> left, right;
    for (int done = 0; done < kFrames; done += 1000) {
        out.RunSampleCode(1000);
        left.insert(left.end(), out.GetChannelBuffer(0), out.GetChannelBuffer(0) + 1000);
        right.insert(right.end(), out.GetChannelBuffer(1), out.GetChannelBuffer(1) + 1000);
    }
    ActiveDriver = SoundDriver::None;
    ASSERT_NE(left[0], 0.0f);
    ASSERT_GT(*std::max_element(right.begin(), right.end()), 1.0f);

    std::string log;
    ASSERT_EQ(Play(home, "0.5", log), 0) << log;
    const auto bytes = CDiskFile::ReadAll(home.OutputPath());
    std::vector<std::int16_t> frames(bytes.size() / 2);
    std::memcpy(frames.data(), bytes.data(), frames.size() * 2);
    std::size_t first = 0;
    while (first + 1 < frames.size() && frames[first] == 0 && frames[first + 1] == 0)
        first += 2;
    ASSERT_GE(frames.size(), first + 2 * kFrames) << "the device received too few frames";
    for (int i = 0; i < kFrames; ++i) {
        ASSERT_EQ(frames[first + 2 * static_cast<std::size_t>(i)], Expected16(left[static_cast<std::size_t>(i)]))
            << "left frame " << i;
        ASSERT_EQ(frames[first + 2 * static_cast<std::size_t>(i) + 1], Expected16(right[static_cast<std::size_t>(i)]))
            << "right frame " << i;
    }
}

TEST(DeviceEndToEndTest, PlayRefusesWhatCannotBeADurationBeforePlaying)
{
    // A Direct Sound Out on the file PCM, fed by cos(0).
    FilePcmHome home;
    test::SchematicBuilder schematic;
    auto& out = static_cast<CInstDirectSoundOut&>(schematic.Create(kDirectSoundOutType));
    schematic.Link(schematic.Create(43), 0, out, 0);
    out.m_selected = FilePcmHome::FilePcmIndex();
    ASSERT_GE(out.m_selected, 0) << "PortAudio does not list the file PCM";
    SavePlayable(schematic, home);

    for (const char* seconds : {"1e300", "nan", "inf", "-inf", "-1", "1e10", "2x", ""}) {
        std::string log;
        EXPECT_EQ(Play(home, seconds, log), 2) << seconds << ": " << log;
        EXPECT_EQ(log.find("playing"), std::string::npos) << seconds << ": " << log;
        EXPECT_NE(log.find("usage: korvane play"), std::string::npos) << seconds << ": " << log;
        EXPECT_FALSE(std::filesystem::exists(home.OutputPath())) << seconds << ": the device was opened";
    }
    // Nothing at all is a duration too: the device opens and closes.
    std::string log;
    EXPECT_EQ(Play(home, "0", log), 0) << log;
    EXPECT_NE(log.find("playing"), std::string::npos) << log;
}

TEST(DeviceEndToEndTest, DirectSoundLayerOnTheFilePcm)
{
    test::QuietMessages quiet;
    FilePcmHome home;
    const int device = FilePcmHome::FilePcmIndex();
    ASSERT_GE(device, 0);

    // An index that names no device.
    EXPECT_FALSE(CDXLMain::InitDirectSound(1000));
    EXPECT_EQ(test::TakeMessageTexts(),
              std::vector<std::string>{"CDirectSound::Error> CDXLMain::InitDirectSound> Invalid Device Id"});
    EXPECT_FALSE(CDXLMain::IsStreamOpen());

    // A second open while one is open does nothing, also for another device.
    ASSERT_TRUE(CDXLMain::InitDirectSound(device));
    EXPECT_TRUE(CDXLMain::InitDirectSound(1000));
    EXPECT_TRUE(test::TakeMessageTexts().empty());
    CDXLMain::StopDirectSound();
    EXPECT_FALSE(CDXLMain::IsStreamOpen());

    // Without an active engine the callback writes silence.
    std::vector<std::int16_t> block(512, 99);
    CDXLMain::AudioCallback(nullptr, block.data(), 256);
    EXPECT_EQ(block, std::vector<std::int16_t>(512, 0));

    // Focusing a second schematic whose Direct Sound Out has a device stops the first's stream and opens the
    // second's; focusing one without a device stops it and opens nothing.
    test::SchematicBuilder first, second, third;
    for (test::SchematicBuilder* schematic : {&first, &second, &third})
        schematic->Create(kDirectSoundOutType);
    static_cast<CInstDirectSoundOut*>(first.Synth().m_pDirectSoundOut)->Select(device);
    static_cast<CInstDirectSoundOut*>(second.Synth().m_pDirectSoundOut)->m_selected = device;
    CDXLMain::SetActiveSynth(&first.Synth());
    EXPECT_EQ(CDXLMain::GetActiveSynth(), &first.Synth());
    EXPECT_TRUE(CDXLMain::IsStreamOpen());
    EXPECT_EQ(ActiveDriver, SoundDriver::DirectSound);
    CDXLMain::SetActiveSynth(&second.Synth());
    EXPECT_EQ(CDXLMain::GetActiveSynth(), &second.Synth());
    EXPECT_TRUE(CDXLMain::IsStreamOpen());
    EXPECT_EQ(ActiveDriver, SoundDriver::DirectSound);
    CDXLMain::SetActiveSynth(&third.Synth());
    EXPECT_EQ(CDXLMain::GetActiveSynth(), &third.Synth());
    EXPECT_FALSE(CDXLMain::IsStreamOpen());
    EXPECT_EQ(ActiveDriver, SoundDriver::None);
    CDXLMain::SetActiveSynth(nullptr);
    EXPECT_TRUE(test::TakeMessageTexts().empty());
}

// Waits for the condition, looking again every few milliseconds, at most the time given; answers the condition.
template <typename Condition>
bool WaitFor(Condition condition, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(10ms);
    return condition();
}

// A client of the test: its output port plays a ramp, its input port records what arrives until its record is full.
// The ramp's values are exact binary fractions that never repeat and are never zero within the record, so a frame's
// value names the frame it was sent in and silence is unambiguous.
class RampClient {
public:
    explicit RampClient(std::size_t frames) : m_received(frames, 0.0f)
    {
        m_client = jack_client_open("ramp_test", JackNoStartServer, nullptr);
        if (!m_client)
            return;
        m_feed = jack_port_register(m_client, "feed", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        m_read = jack_port_register(m_client, "read", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        jack_set_process_callback(m_client, &RampClient::Process, this);
    }
    ~RampClient()
    {
        if (m_client)
            jack_client_close(m_client);
    }
    static float Ramp(std::size_t n) { return static_cast<float>(n % (1u << 24) + 1) * 0x1p-24f; }
    static std::size_t SentAt(float value) { return static_cast<std::size_t>(value * 0x1p24f) - 1; }
    bool Start(const std::string& into, const std::string& from)
    {
        return m_client && jack_activate(m_client) == 0 &&
               jack_connect(m_client, jack_port_name(m_feed), into.c_str()) == 0 &&
               jack_connect(m_client, from.c_str(), jack_port_name(m_read)) == 0;
    }
    void Stop() { jack_deactivate(m_client); }
    // Whether the record is full; once it is, the process callback no longer touches it.
    bool Full() const { return m_count.load(std::memory_order_acquire) == m_received.size(); }
    const std::vector<float>& Received() const { return m_received; }

private:
    static int Process(jack_nframes_t frames, void* self)
    {
        auto& client = *static_cast<RampClient*>(self);
        auto* feed = static_cast<float*>(jack_port_get_buffer(client.m_feed, frames));
        const auto* read = static_cast<const float*>(jack_port_get_buffer(client.m_read, frames));
        std::size_t count = client.m_count.load(std::memory_order_relaxed);
        for (jack_nframes_t i = 0; i < frames; ++i) {
            feed[i] = Ramp(client.m_sent++);
            if (count < client.m_received.size())
                client.m_received[count++] = read[i];
        }
        client.m_count.store(count, std::memory_order_release);
        return 0;
    }

    jack_client_t* m_client = nullptr;
    jack_port_t* m_feed = nullptr;
    jack_port_t* m_read = nullptr;
    std::size_t m_sent = 0;
    std::vector<float> m_received;
    std::atomic<std::size_t> m_count = 0;
};

TEST(DeviceEndToEndTest, RampThroughAsioInAndAsioOutOverJack)
{
    test::QuietMessages quiet;
    test::JackServer server(true);
    ASSERT_TRUE(server.Ready()) << "jackd with the dummy backend did not start";
    test::SchematicBuilder schematic;
    auto& in = static_cast<CInstASIOIn&>(schematic.Create(158));
    auto& out = static_cast<CInstASIOSoundOut&>(schematic.Create(160));
    ASSERT_EQ(out.GetItems(), std::vector<std::string>{"JACK"});
    out.Select(0);
    ASSERT_EQ(ActiveDriver, SoundDriver::Asio);
    EXPECT_EQ(AsioGetBufferSize(), 256);
    EXPECT_EQ(schematic.Synth().GetSampleRate(), 44100.0f);
    ASSERT_EQ(in.GetOutputCount(), 2);
    ASSERT_EQ(out.GetInputCount(), 2);
    EXPECT_EQ(out.m_inputs[0]->m_name, "playback_1");
    EXPECT_EQ(in.m_outputs[1]->m_name, "capture_2");
    schematic.Link(in, 0, out, 0);
    schematic.Link(in, 1, out, 1);
    schematic.Synth().Recompile(true);

    auto* driver = static_cast<audio::JackAsioDriver*>(AsioGetDriver());
    // 400 server cycles of 256 frames: the ramp's way in and out, then well over 300 blocks of it.
    RampClient client(400 * 256);
    ASSERT_TRUE(client.Start(driver->PortName(true, 0), driver->PortName(false, 0)));
    ASSERT_TRUE(WaitFor([&client] { return client.Full(); }, 300s)) << "the server's cycles stopped";
    client.Stop();
    schematic.Synth().StopAsio(true);
    EXPECT_EQ(out.GetFirstSelected(), -1);

    // Silence until the ramp comes back; from then on every frame is the ramp sent a fixed whole number of blocks
    // earlier, unchanged.
    const std::vector<float>& received = client.Received();
    const auto first = static_cast<std::size_t>(
        std::find_if(received.begin(), received.end(), [](float v) { return v != 0.0f; }) - received.begin());
    ASSERT_LT(first + 300 * 256, received.size()) << "the ramp came back late or not at all";
    const std::size_t sent = RampClient::SentAt(received[first]);
    ASSERT_EQ(RampClient::Ramp(sent), received[first]);
    ASSERT_GT(first, sent);
    const std::size_t delay = first - sent;
    EXPECT_EQ(delay % 256, 0u) << "delay " << delay;
    for (std::size_t k = first; k < received.size(); ++k)
        ASSERT_EQ(received[k], RampClient::Ramp(k - delay)) << "frame " << k << " of a delay of " << delay;
}

// In the child: a Direct Sound Out plays on PortAudio's JACK device until the server stops answering; the click that
// takes its device back leaves the close behind and says so once. Later clicks on the device (each would open
// PortAudio again) say nothing more, and the silence names the bound that passed instead of advising a server.
void ClicksAfterACloseLeftBehind(test::JackServer& server, int device)
{
    const auto check = [](bool condition, const std::string& failure) {
        if (!condition) {
            std::fprintf(stderr, "FAILED: %s\n", failure.c_str());
            _exit(1);
        }
    };
    test::QuietMessages quiet;
    test::SchematicBuilder schematic;
    schematic.Create(kDirectSoundOutType);
    auto& out = *static_cast<CInstDirectSoundOut*>(schematic.Synth().m_pDirectSoundOut);
    CDXLMain::SetActiveSynth(&schematic.Synth());
    out.Select(device);
    check(CDXLMain::IsStreamOpen(), "the device did not open: " + SilenceReason(schematic.Synth()));
    server.Pause();
    out.Deselect(device);
    for (int click = 0; click < 3; ++click) {
        out.Select(device);
        out.Deselect(device);
    }
    out.Select(device);
    const std::vector<std::string> shown = test::TakeMessageTexts();
    std::string texts;
    for (const std::string& text : shown)
        texts += "\n  " + text;
    check(shown.size() == 1 && shown[0].starts_with("PortAudio's stream close did not end within 5 seconds"),
          std::to_string(shown.size()) + " messages:" + texts);
    const std::string silence = SilenceReason(schematic.Synth());
    check(silence.find("did not end within 5 seconds") != std::string::npos &&
              silence.find("start a JACK server") == std::string::npos,
          "the silence says \"" + silence + "\"");
    // The close is still inside the sound libraries: the process ends without their teardown.
    audio::EndOfProgram(0);
    check(false, "the process went on to its teardown");
}

TEST(DeviceEndToEndTest, AClickAfterACloseLeftBehindSaysItNoMore)
{
    test::JackServer server;
    ASSERT_TRUE(server.Ready()) << "jackd with the dummy backend did not start";
    const int device = test::JackDeviceIndex();
    ASSERT_GE(device, 0) << "PortAudio lists no JACK device";
    EXPECT_EXIT(ClicksAfterACloseLeftBehind(server, device), ::testing::ExitedWithCode(0), "");
    server.Resume();
}

} // namespace
} // namespace korvane
