// The command-line host: what it tells a plug-in and sends it (MIDI at sample offsets from notes or a Standard MIDI
// File, time information, a sine into an effect's inputs), a real plug-in from the system's packages, and an
// exported Korvane plug-in loaded through its "main" entry.
#include "model/persistence/SchematicFile.h"
#include "platform/midi/StandardMidiFile.h"
#include "support/ArchiveBytes.h"
#include "support/ScriptedExport.h"
#include "support/SineInstrument.h"
#include "support/StreamTestComponent.h"
#include "support/TempFolder.h"
#include "support/TestComponent.h"
#include "vst/AudioEffectX.h"
#include "vst/CRenderHost.h"
#include "vst/ExportDialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace korvane;
using namespace korvane::test;

namespace {

// A plug-in that records where the host's events fall and what the host tells it.
class RecorderPlugin : public vst::AudioEffectX {
public:
    // The host works with the effect record alone, so s_last is how a test reaches the object
    // behind it. With several recorders the newest one wins.
    explicit RecorderPlugin(vst::audioMasterCallback master) : AudioEffectX(master, 1, 1)
    {
        setNumInputs(1);
        setNumOutputs(1);
        canProcessReplacing(true);
        s_last = this;
    }
    // Clearing the pointer limits s_last to the life of the plug-in; a test must not use it after
    // the host has closed the effect.
    ~RecorderPlugin() override { s_last = nullptr; }

    // Turns block offsets back into positions in the whole render by adding the block's start.
    // With blocks of 512, an event at sample 22050 falls in the block starting at 22016 and has
    // offset 34. The flags are stored once per call, not once per event, so m_flags[1] belongs to
    // the second call.
    int processEvents(vst::VstEvents* events) override
    {
        const vst::VstTimeInfo* time = getTimeInfo(vst::kVstTransportPlaying);
        for (int i = 0; i < events->numEvents; ++i) {
            const auto* midi = reinterpret_cast<const vst::VstMidiEvent*>(events->events[i]);
            m_events.push_back({static_cast<std::int64_t>(time->samplePos) + midi->deltaFrames,
                                static_cast<std::uint8_t>(midi->midiData[0]),
                                static_cast<std::uint8_t>(midi->midiData[1]),
                                static_cast<std::uint8_t>(midi->midiData[2])});
        }
        m_flags.push_back(time->flags);
        return 1;
    }
    // Copying input to output makes the sine that the host feeds in visible in what Render
    // returns.
    void processReplacing(float** inputs, float** outputs, int frames) override
    {
        std::copy_n(inputs[0], frames, outputs[0]);
    }

    // Has the form of a plug-in's entry function, so Attach can use it without loading a library.
    // The object is reached from then on through its effect record.
    static vst::AEffect* Entry(vst::audioMasterCallback master) { return (new RecorderPlugin(master))->getAeffect(); }

    std::vector<TimedMidiEvent> m_events;
    std::vector<std::int32_t> m_flags;
    static RecorderPlugin* s_last;
};

RecorderPlugin* RecorderPlugin::s_last = nullptr;

// A format 1 file written out by hand: 480 ticks per quarter; track 0 sets 120 BPM at tick 0 and 60 BPM at tick
// 960; track 1 plays a note on at 0, off at 480, on at 960 (with running status) and off at 1440.
const Bytes kTwoTrackFile = Concat({
    {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0x01, 0xE0},
    {'M', 'T', 'r', 'k', 0, 0, 0, 19},
    {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20},       // tempo 500000
    {0x87, 0x40, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40}, // +960: tempo 1000000
    {0x00, 0xFF, 0x2F, 0x00},
    {'M', 'T', 'r', 'k', 0, 0, 0, 22},
    {0x00, 0x91, 60, 100},       // on
    {0x83, 0x60, 0x81, 60, 0},   // +480: off
    {0x83, 0x60, 0x91, 62, 90},  // +480: on
    {0x83, 0x60, 62, 0},         // +480: running status, velocity 0
    {0x00, 0xFF, 0x2F, 0x00},
});

// Rounds to the nearest sample instead of cutting off, so a time that lies a hair below a whole
// sample because of floating point still lands on it.
std::vector<TimedMidiEvent> AtSamples(const std::vector<midi::MidiFileEvent>& events, int rate)
{
    std::vector<TimedMidiEvent> timed;
    for (const auto& e : events)
        timed.push_back({std::llround(e.seconds * rate), e.status, e.data1, e.data2});
    return timed;
}

// Returns 0 when there are no samples. A NaN is passed over, because std::max keeps its first
// argument when the comparison is false; the last test therefore checks for finite samples
// separately.
float Peak(const std::vector<std::vector<float>>& channels)
{
    float peak = 0.0f;
    for (const auto& channel : channels)
        for (float sample : channel)
            peak = std::max(peak, std::fabs(sample));
    return peak;
}

} // namespace

TEST(StandardMidiFileTest, AFormatOneFileFollowsItsTempoMap)
{
    const auto events = midi::ReadStandardMidiFile(kTwoTrackFile);
    ASSERT_EQ(events.size(), 4u);
    // At 120 BPM 480 ticks last 0.5 s, so ticks 0, 480 and 960 fall at 0, 0.5 and 1.0. From tick
    // 960 a quarter lasts a full second, which puts tick 1440 at 2.0. The tempo stands in track 0
    // and must still govern the notes of track 1.
    const std::vector<double> seconds{0.0, 0.5, 1.0, 2.0};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(events[i].seconds, seconds[i]) << i;
    // The event written without a status byte takes over 0x91 from the one before. A note on with
    // velocity 0 is returned as it stands and not rewritten as a note off.
    EXPECT_EQ(events[3].status, 0x91);
    EXPECT_EQ(events[3].data1, 62);
    EXPECT_EQ(events[3].data2, 0);
}

TEST(StandardMidiFileTest, DamagedFilesAreRefusedWithAReason)
{
    // Tries each length from 0 up to one byte short, so even a file that lacks just the last byte
    // of its end-of-track event is refused.
    for (std::size_t length = 0; length < kTwoTrackFile.size(); ++length) {
        const Bytes cut(kTwoTrackFile.begin(), kTwoTrackFile.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_THROW(midi::ReadStandardMidiFile(cut), midi::MidiFileError) << length;
    }
    Bytes format2 = kTwoTrackFile;
    // Four bytes of tag and four of length come first, so bytes 8 and 9 hold the format, high byte
    // first. Setting byte 9 to 2 makes it format 2.
    format2[9] = 2;
    EXPECT_THROW(midi::ReadStandardMidiFile(format2), midi::MidiFileError);
    // After the delta time of 0 comes the data byte 60 with no status before it, so running status
    // has nothing to repeat.
    Bytes noStatus = Concat({{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96}, {'M', 'T', 'r', 'k', 0, 0, 0, 3},
                             {0x00, 60, 100}});
    EXPECT_THROW(midi::ReadStandardMidiFile(noStatus), midi::MidiFileError);
}

TEST(CRenderHostTest, EventsArriveAtTheirSampleOffsetsWithTheTransportPlaying)
{
    constexpr int kRate = 44100;
    CRenderHost host(kRate, 512, 120.0);
    ASSERT_TRUE(host.Attach(&RecorderPlugin::Entry)) << host.Error();
    RecorderPlugin& plugin = *RecorderPlugin::s_last;
    const std::vector<TimedMidiEvent> sent = AtSamples(midi::ReadStandardMidiFile(kTwoTrackFile), kRate);
    // Two seconds at 44100 make 88200. Checking this first separates a mistake in the conversion
    // from one in the host's timing.
    ASSERT_EQ(sent[3].sample, 88200);
    // 100000 is not a multiple of 512: 195 full blocks cover 99840 frames and 160 are left. The
    // output must still have exactly the length asked for.
    const auto outputs = host.Render(sent, 100000);

    EXPECT_EQ(plugin.m_events, sent);
    ASSERT_FALSE(plugin.m_flags.empty());
    // The change of transport is reported with the first call and must be gone in the second, or
    // the plug-in would see a new start in each block.
    EXPECT_EQ(plugin.m_flags[0] & (vst::kVstTransportChanged | vst::kVstTransportPlaying),
              vst::kVstTransportChanged | vst::kVstTransportPlaying);
    EXPECT_EQ(plugin.m_flags[1] & vst::kVstTransportChanged, 0);
    // The effect's input: a sine of amplitude 0.25, which the recorder copies out.
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0].size(), 100000u);
    EXPECT_NEAR(Peak(outputs), 0.25f, 1e-3f);
    // Frame 10 of a 440 Hz sine at this rate is about 0.1467, which pins down frequency and
    // starting phase as well as the peak.
    EXPECT_FLOAT_EQ(outputs[0][10], static_cast<float>(0.25 * std::sin(2.0 * 3.14159265358979 * 440.0 * 10 / kRate)));
}

TEST(CRenderHostTest, APackagedPluginFromTheSystemPlays)
{
    CRenderHost host(44100, 256, 120.0);
    // Needs this plug-in installed at exactly this path; where it is absent the test fails with
    // the host's error text.
    ASSERT_TRUE(host.Load("/usr/lib/vst/Kars-vst.so")) << host.Error();
    EXPECT_TRUE(host.IsSynth());
    // The note is held for a quarter of a second within a render of half a second. Its samples
    // cannot be computed here, so the test asks for audible output and no more.
    const auto outputs = host.Render({{0, 0x90, 60, 100}, {11025, 0x80, 60, 0}}, 22050);
    EXPECT_GT(Peak(outputs), 0.01f);
}

TEST(CRenderHostTest, AnExportedSineInstrumentPlaysThroughItsEntryAsComputed)
{
    TempFolder folder;
    {
        // Mode and source schematic end with this block, before the host loads the file, so what
        // is heard afterwards comes from the exported library.
        PluginModeScope mode;
        SchematicBuilder source;
        CInstModule& module = source.AddModule(10, 10);
        BuildSineInstrument(source, module);
        ASSERT_EQ(ExportWithDialog(module, ExportForm::Plugin, "Sine", folder.Path(),
                                   {{CExportDlg::kVendor, "Test"}, {CVSTDlg::kId, "sine"}}),
                  1002);
    }
    CRenderHost host(44100, 256, 120.0);
    ASSERT_TRUE(host.Load(folder / "Sine.so")) << host.Error();
    EXPECT_EQ(host.EffectName(), "Sine");
    EXPECT_EQ(host.Effect()->numOutputs, 1);
    // Sample 300 lies in the second block of 256, at offset 44, so the note tests the offset
    // within a block as well.
    const auto outputs = host.Render({{300, 0x90, 69, 100}}, 1024);
    // The remaining 724 samples start with the note, so frame 300 is compared with expected[0].
    const std::vector<float> expected = SineNoteSamples(69, 1024 - 300);
    for (int i = 0; i < 1024; ++i) {
        const float want = i < 300 ? 0.0f : expected[static_cast<std::size_t>(i - 300)];
        ASSERT_EQ(outputs[0][static_cast<std::size_t>(i)], want) << i;
    }
}

TEST(CRenderHostTest, AStoredParameterValueThatIsNoNumberPlaysAndSavesAsTheDefault)
{
    TempFolder folder;
    {
        // The example's Volume (no Def input: default 0) stored as NaN in program 0 and live, 0.2 in program 1.
        PluginModeScope mode;
        LoadedSchematic loaded = LoadSchematicFile(KORVANE_SOURCE_DIR "/examples/poly-saw.kvs", GetFileVersion());
        ASSERT_NE(loaded.top, nullptr);
        CInstCustom* volume = loaded.top->FindComponentByType(189);
        ASSERT_NE(volume, nullptr);
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // The 2 is the number of stored programs, followed by their values NaN and 0.2; the later
        // NaN is the live value. LoadData reads these bytes as it would read a stored schematic,
        // so the NaN gets in without passing a setter.
        ReadBytes(StoredBytes([&](CArchive& ar) {
                      ar << std::int32_t{2} << nan << 0.2f << std::uint8_t{0} << nan << std::int32_t{-1};
                  }),
                  [&](CArchive& ar) { volume->LoadData(ar, GetFileVersion()); });
        ASSERT_EQ(ExportWithDialog(*loaded.top, ExportForm::Plugin, "Saw", folder.Path(), {{CVSTDlg::kId, "PSaw"}}),
                  1002);
    }
    CRenderHost host(44100, 256, 120.0);
    ASSERT_TRUE(host.Load(folder / "Saw.so")) << host.Error();
    vst::AEffect* effect = host.Effect();
    // The live NaN has to read back as the default 0.
    EXPECT_EQ(effect->getParameter(effect, 0), 0.0f);
    void* data = nullptr;
    // One parameter in each of two programs, at 4 bytes a float, makes a chunk of 8 bytes.
    ASSERT_EQ(host.Dispatch(vst::effGetChunk, 0, 0, &data), 8);
    // 0x3E4CCCCD is 0.2 as a 32-bit float. Comparing bytes shows that a 0 was written for program
    // 0 and that its neighbour was left alone.
    EXPECT_EQ(Bytes(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + 8),
              Concat({Le32(0), Le32(0x3E4CCCCD)}));
    // Needed beside Peak, which skips NaN and would report 0 for a buffer full of it.
    const auto finite = [](const std::vector<std::vector<float>>& channels) {
        for (const auto& channel : channels)
            for (float sample : channel)
                if (!std::isfinite(sample))
                    return false;
        return true;
    };
    // Program 0 plays at volume 0, program 1 at its own 0.2.
    const auto silent = host.Render({{0, 0x90, 48, 100}}, 4410);
    EXPECT_TRUE(finite(silent));
    EXPECT_EQ(Peak(silent), 0.0f);
    // Program 1 must bring its own volume of 0.2 with it. Sound here also shows that the silence
    // before came from the volume and not from an instrument that does not play.
    host.Dispatch(vst::effSetProgram, 0, 1);
    const auto soft = host.Render({{0, 0x90, 52, 100}}, 4410);
    EXPECT_TRUE(finite(soft));
    EXPECT_GT(Peak(soft), 0.01f);
}
