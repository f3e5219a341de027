// The playing engine of the design environment: a design loaded to play becomes the engine the DirectSound layer
// renders, its whole graph compiled once the load is done (not only what was there when its device started); stopping
// it closes the stream; and the one line on why a design with a sound-card output plays nothing.
#include "engine/AsioHost.h"
#include "engine/CDXLMain.h"
#include "engine/CInstASIOSoundOut.h"
#include "engine/CInstDirectSoundOut.h"
#include "engine/CSynth.h"
#include "engine/PlayingEngine.h"
#include "support/FilePcmHome.h"
#include "support/QuietMessages.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace korvane {
namespace {

constexpr int kConstantType = 43; // cos(0): 1.0 in every sample
constexpr int kDirectSoundOutType = 169;
constexpr int kAsioOutType = 160;

TEST(PlayingEngineTest, ALoadedDesignPlaysItsWholeGraphUntilItStops)
{
    test::QuietMessages quiet;
    test::FilePcmHome home;
    const int device = test::FilePcmHome::FilePcmIndex();
    ASSERT_GE(device, 0) << "PortAudio does not list the file PCM";
    test::SchematicBuilder schematic;
    CSynth& engine = schematic.Synth();
    // As a load does it: the output selects its device (which starts it) before the source and the link are read.
    LoadPlaying(engine, [&] {
        auto& out = static_cast<CInstDirectSoundOut&>(schematic.Create(kDirectSoundOutType));
        out.Select(device);
        auto& one = schematic.Create(kConstantType);
        schematic.Link(one, 0, out, 0);
    });
    EXPECT_EQ(CDXLMain::GetActiveSynth(), &engine);
    EXPECT_EQ(GetActiveAsioSynth(), &engine);
    EXPECT_TRUE(CDXLMain::IsStreamOpen());
    EXPECT_EQ(ActiveDriver, SoundDriver::DirectSound);
    EXPECT_EQ(SilenceReason(engine), "");
    // The stream's callback renders the source that came after the device started.
    std::vector<std::int16_t> block(512, 0);
    CDXLMain::AudioCallback(nullptr, block.data(), 256);
    EXPECT_EQ(block[0], 32767);
    EXPECT_EQ(block[510], 32767);

    StopPlaying(engine);
    EXPECT_EQ(CDXLMain::GetActiveSynth(), nullptr);
    EXPECT_EQ(GetActiveAsioSynth(), nullptr);
    EXPECT_FALSE(CDXLMain::IsStreamOpen());
    EXPECT_EQ(ActiveDriver, SoundDriver::None);
    // Another engine's stop leaves the playing one alone.
    test::SchematicBuilder other;
    LoadPlaying(engine, [] {});
    StopPlaying(other.Synth());
    EXPECT_EQ(CDXLMain::GetActiveSynth(), &engine);
    StopPlaying(engine);
    EXPECT_TRUE(test::TakeMessageTexts().empty());
}

TEST(PlayingEngineTest, TheSilenceReasonNamesTheOutputAndWhatItLacks)
{
    test::QuietMessages quiet;
    test::FilePcmHome home;
    const int device = test::FilePcmHome::FilePcmIndex();
    ASSERT_GE(device, 0);
    // Each reason ends with what the user can do.
    const std::string deviceDoesNotOpen = "Direct Sound Out's device \"korvanefile\" does not open; choose another "
                                          "one in its list, or start a JACK server, for example with \"jackd -d "
                                          "alsa\" (or \"jackd -d dummy\" without a sound card)";
    const std::string driverDoesNotOpen = "ASIO Out's driver \"JACK\" does not open; the JACK driver needs a running "
                                          "JACK server: start one, for example with \"jackd -d alsa\" (or \"jackd -d "
                                          "dummy\" without a sound card)";
    // Their gists, for one line of a status bar: what is silent and the first thing to do.
    const std::string deviceGist = "Direct Sound Out's device \"korvanefile\" does not open: choose another one or "
                                   "start a JACK server";
    const std::string driverGist = "ASIO Out's driver \"JACK\" does not open: start a JACK server";
    struct Case {
        const char* name;
        std::function<void(test::SchematicBuilder&)> build;
        std::string reason;
        // Empty: the reason is short, its own gist.
        std::string gist;
        // The output has nothing chosen in a list that offers a device or driver.
        bool awaits = false;
        // The ASIO host has shown why already: a command need not say it again.
        bool shown = false;
    };
    const std::vector<Case> cases{
        {"no sound-card output", [](test::SchematicBuilder&) {}, "", ""},
        {"Direct Sound Out without a device", [](test::SchematicBuilder& s) { s.Create(kDirectSoundOutType); },
         "Direct Sound Out has no device selected", "", true},
        {"Direct Sound Out whose device did not open",
         [&](test::SchematicBuilder& s) {
             static_cast<CInstDirectSoundOut&>(s.Create(kDirectSoundOutType)).m_selected = device;
         },
         deviceDoesNotOpen, deviceGist},
        {"ASIO Out without a driver", [](test::SchematicBuilder& s) { s.Create(kAsioOutType); },
         "ASIO Out has no driver selected", "", true},
        {"ASIO Out whose driver did not open",
         [](test::SchematicBuilder& s) { static_cast<CInstASIOSoundOut&>(s.Create(kAsioOutType)).m_selected = 0; },
         driverDoesNotOpen, driverGist, false, true},
        {"both, ASIO Out with the selection",
         [&](test::SchematicBuilder& s) {
             s.Create(kDirectSoundOutType);
             static_cast<CInstASIOSoundOut&>(s.Create(kAsioOutType)).m_selected = 0;
         },
         driverDoesNotOpen, driverGist, false, true},
        {"both, Direct Sound Out with the selection",
         [&](test::SchematicBuilder& s) {
             static_cast<CInstDirectSoundOut&>(s.Create(kDirectSoundOutType)).m_selected = device;
             s.Create(kAsioOutType);
         },
         deviceDoesNotOpen, deviceGist},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::SchematicBuilder schematic;
        c.build(schematic);
        EXPECT_EQ(SilenceReason(schematic.Synth()), c.reason);
        const Silence silence = GetSilence(schematic.Synth());
        EXPECT_EQ(silence.whole, c.reason);
        EXPECT_EQ(silence.gist, c.gist.empty() ? c.reason : c.gist);
        EXPECT_EQ(SilenceAwaitsChoice(schematic.Synth()), c.awaits);
        EXPECT_EQ(SilenceShown(schematic.Synth()), c.shown);
    }
}

} // namespace
} // namespace korvane
