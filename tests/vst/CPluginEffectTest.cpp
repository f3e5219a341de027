// The plug-in object built from an exported module: the host wiring of its pins, the header's fields in the effect
// record, damaged streams, MIDI through the plug-in to the host by the host's answer, the host's time information,
// and a sine instrument whose samples are computed here from the oscillator's arithmetic.
#include "engine/CSynth.h"
#include "model/connectors/InputConnector.h"
#include "model/modules/CInstModule.h"
#include "model/SchematicContainer.h"
#include "platform/DiskFile.h"
#include "registry/ConnectionKind.h"
#include "support/FakeVstHost.h"
#include "support/QuietMessages.h"
#include "support/SineInstrument.h"
#include "support/StreamSchematic.h"
#include "support/TempFolder.h"
#include "support/TestComponent.h"
#include "vst/CPackageWriter.h"
#include "vst/CPluginEffect.h"
#include "vst/PluginExport.h"
#include "vst/PluginMain.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace korvane;
using namespace korvane::test;

namespace {

// These numbers go to Add as component types, and CountOfType compares the same kind of number
// with GetTypeId. A wrong value creates a different component, so the pins a test expects would be
// missing.
constexpr int kGenericIn = 138;
constexpr int kGenericOut = 139;
constexpr int kMidiIn = 73;
constexpr int kMidiOut = 74;
constexpr int kMonoIn = 75;
constexpr int kMonoOut = 76;
constexpr int kMidiToPoly = 13;
constexpr int kDelayCompensation = 453;
constexpr int kMultiply = 20;

// Looks at the direct children of the module's container and does not descend into sub-modules, so
// a component nested deeper adds nothing to the count.
int CountOfType(CInstModule& module, int typeId)
{
    int count = 0;
    for (int i = 0; i < module.GetContainer()->GetComponentCount(); ++i)
        count += module.GetContainer()->GetComponent(i)->GetTypeId() == typeId ? 1 : 0;
    return count;
}

class PluginTest : public ::testing::Test {
protected:
    // Without a module argument the component lands in m_module, the one that gets exported.
    // Passing another module places it elsewhere, as the delay test does with its inner module.
    CInstCustom& Add(int typeId, int x = 1, int y = 1, CInstModule* module = nullptr)
    {
        return m_source.Create(typeId, x, y, module ? module : &m_module);
    }

    // Serialises m_module as it stands at the moment of the call. Components and links therefore
    // have to be in place first; whatever is added later is missing from these bytes.
    std::vector<std::uint8_t> Entry(const PluginExportSettings& settings = {}, bool compressed = false)
    {
        return BuildPluginEntry(m_module, settings, compressed);
    }

    // Takes the route from schematic to stored entry to running plug-in, with no file in between.
    // The bytes and the stream end with this function, so the plug-in must take all it needs from
    // them inside its constructor.
    std::unique_ptr<CPluginEffect> Build(const PluginExportSettings& settings = {}, bool compressed = false)
    {
        const std::vector<std::uint8_t> bytes = Entry(settings, compressed);
        CMemFile stream(bytes.data(), bytes.size());
        // The constructor wants the program and parameter counts as arguments, so they are read
        // from the stream before the plug-in object exists.
        const auto [programs, parameters] = ReadHostCounts(stream);
        return std::make_unique<CPluginEffect>(&FakeVstHost::Master, programs, parameters, stream, "");
    }

    // A module whose MIDI input feeds its MIDI output.
    void MidiThrough()
    {
        CInstCustom& in = Add(kMidiIn, 1, 1);
        CInstCustom& out = Add(kMidiOut, 40, 1);
        m_source.Link(in, 0, out, 0);
    }

    // Members are built in this order and destroyed in reverse. The m_module reference is
    // initialised by calling AddModule on m_source, so m_source has to stay above it. A plug-in
    // built in a test body is a local there and is gone before m_host, whose callback it holds.
    PluginModeScope m_mode;
    QuietMessages m_quiet;
    FakeVstHost m_host;
    SchematicBuilder m_source;
    CInstModule& m_module = m_source.AddModule(10, 10);
};

// The event list a host hands to processEvents.
class HostEvents {
public:
    void Add(int offset, int status, int data1, int data2)
    {
        m_events.push_back(vst::MakeMidiEvent(status, data1, data2, offset));
    }
    // The returned list lives in m_block, so this object must outlive the processEvents call that
    // reads it. With no Add beforehand the list is empty, which the tests use to trigger a flush
    // without sending a note.
    vst::VstEvents* List()
    {
        m_block.Assign(m_events);
        return m_block.Get();
    }

private:
    std::vector<vst::VstMidiEvent> m_events;
    vst::VstEventBlock m_block;
};

// The bytes a host receives for a list of MIDI events, written out by hand: count, reserved, then per event type 1,
// byte size 24, offset, flags, note length, note offset, four MIDI bytes, detune, note-off velocity, two reserved.
Bytes ListBytes(std::initializer_list<std::array<std::uint8_t, 3>> events)
{
    // Two 32-bit words make an 8-byte head and each event adds 32 bytes, so one event gives 40
    // bytes and two give 72. The stored size of 24 is the 32 bytes less the type and size words.
    // The offset is written as 0, so these bytes match just those events that the plug-in sends at
    // offset 0.
    Bytes bytes = Concat({Le32(static_cast<std::uint32_t>(events.size())), Le32(0)});
    for (const auto& e : events)
        bytes = Concat({bytes, Le32(1), Le32(24), Le32(0), Le32(0), Le32(0), Le32(0), {e[0], e[1], e[2], 0},
                        {0, 0, 0, 0}});
    return bytes;
}

// Passes null for the inputs and a single output channel, so it suits plug-ins with no audio input
// and at most one output. The buffer starts at zero. With 0 frames the plug-in is still called and
// still reads the host's time, which the transport test relies on.
void Play(CPluginEffect& plugin, int frames, std::vector<float>& out)
{
    out.assign(static_cast<std::size_t>(frames), 0.0f);
    float* outputs[1] = {out.data()};
    plugin.getAeffect()->processReplacing(plugin.getAeffect(), nullptr, outputs, frames);
}

} // namespace

TEST_F(PluginTest, StreamMonoAndMidiPinsAreWiredToHostComponents)
{
    // Boundaries keep their kinds in the stored module only while linked inside.
    CInstCustom& stream = Add(kGenericIn, 1, 1);
    CInstCustom& mono = Add(kMonoIn, 1, 5);
    CInstCustom& midi1 = Add(kMidiIn, 1, 9);
    CInstCustom& midi2 = Add(kMidiIn, 1, 13);
    CInstCustom& product = Add(kMultiply, 20, 1);
    CInstCustom& voices = Add(kMidiToPoly, 20, 9);
    // The stream pin and the mono pin meet at the same multiplier, and its product goes to both a
    // stream and a mono output. Each audio pin thus has a link inside the module before the kinds
    // are updated.
    m_source.Link(mono, 0, product, 0);
    m_source.Link(stream, 0, product, 1);
    m_source.Link(midi1, 0, voices, 0);
    m_source.Link(midi2, 0, voices, 0);
    m_source.Link(product, 0, Add(kGenericOut, 40, 1), 0);
    m_source.Link(product, 0, Add(kMonoOut, 40, 5), 0);
    m_source.Link(midi1, 0, Add(kMidiOut, 40, 9), 0);
    // The kinds are worked out from the links, so both updates come after the last Link and before
    // Build stores the module.
    m_module.UpdateInputConnectorKinds();
    m_module.UpdateOutputConnectorKinds();
    // Makes sure the stored pin really is a stream. If it were mono already, the later check that
    // the plug-in holds it as mono would prove nothing.
    ASSERT_EQ(m_module.m_inputs[0]->GetType(), kKindStream);
    const auto plugin = Build();

    CInstModule& top = *plugin->GetTopModule();
    EXPECT_EQ(top.m_inputs[0]->GetType(), kKindMono);
    EXPECT_EQ(top.m_outputs[0]->GetType(), kKindMono);
    // The stream pin counts as an audio channel beside the mono pin, which gives 2 in and 2 out.
    // The MIDI pins are kept in lists of their own and do not raise numInputs or numOutputs.
    EXPECT_EQ(plugin->GetAudioInputs().size(), 2u);
    EXPECT_EQ(plugin->GetAudioOutputs().size(), 2u);
    EXPECT_EQ(plugin->GetMidiInputs().size(), 2u);
    EXPECT_EQ(plugin->GetMidiOutputs().size(), 1u);
    EXPECT_EQ(plugin->getAeffect()->numInputs, 2);
    EXPECT_EQ(plugin->getAeffect()->numOutputs, 2);
    CInstModule& root = *plugin->GetSynth()->GetRootModule();
    // Audio pins get one host component each, 2 for the inputs and 2 for the outputs, while the
    // two MIDI inputs share a single component in the root module.
    EXPECT_EQ(CountOfType(root, CPluginEffect::kVstInputType), 2);
    EXPECT_EQ(CountOfType(root, CPluginEffect::kXMidiInType), 1);
    EXPECT_EQ(CountOfType(root, CPluginEffect::kMonoOutType), 2);
    EXPECT_EQ(CountOfType(root, CPluginEffect::kXMidiOutType), 1);
    // Two audio and two MIDI inputs make four. Exactly one link on each shows that no pin was left
    // unwired or wired twice.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(top.m_inputs[i]->GetLinkCount(), 1) << i;
    // A new plug-in starts suspended although its synth is fully loaded and initialised; it is the
    // host that resumes it later.
    EXPECT_TRUE(plugin->IsSuspended());
    EXPECT_TRUE(plugin->GetSynth()->m_initialised);
    EXPECT_FALSE(plugin->GetSynth()->m_loading);
    // During construction the host is asked this one question. Its answer decides how MIDI is sent
    // back, so a test has to set midiAnswer before calling Build.
    EXPECT_EQ(m_host.canDoAsked, std::vector<std::string>{"receiveVstMidiEvent"});
    EXPECT_TRUE(TakeMessageTexts().empty());
}

// The module has pins, yet both are MIDI, so the host has to be told 0 channels in each direction.
TEST_F(PluginTest, AModuleWithoutMonoPinsHasNoAudioChannels)
{
    MidiThrough();
    const auto plugin = Build();
    EXPECT_EQ(plugin->getAeffect()->numInputs, 0);
    EXPECT_EQ(plugin->getAeffect()->numOutputs, 0);
    EXPECT_EQ(plugin->GetMidiInputs().size(), 1u);
}

TEST_F(PluginTest, HeaderFieldsReachTheEffectRecordPlainAndCompressed)
{
    Add(kMonoOut, 40, 1);
    // The same settings go through both storage forms, so a field lost or shifted by the
    // compression shows up under its own trace label.
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed" : "plain");
        const auto synth = Build({"Saw", "Me", "abcd", "12b", "", true, true}, compressed);
        const vst::AEffect* effect = synth->getAeffect();
        // The four characters are packed with the first one in the highest byte: a is 0x61, b
        // 0x62, c 0x63 and d 0x64, giving 0x61626364.
        EXPECT_EQ(static_cast<std::uint32_t>(effect->uniqueID), 0x61626364u);
        // Compares the whole flag word, so an extra flag fails the test just as a missing one
        // does.
        EXPECT_EQ(effect->flags, vst::effFlagsIsSynth | vst::effFlagsCanReplacing | vst::effFlagsProgramChunks);
        // The header holds 0 programs, but the host is shown 1.
        EXPECT_EQ(effect->numPrograms, 1);
        EXPECT_EQ(effect->numParams, 1);
        EXPECT_EQ(synth->GetHeader().programs, 0);
        char name[64] = {};
        auto* record = synth->getAeffect();
        EXPECT_EQ(record->dispatcher(record, vst::effGetEffectName, 0, 0, name, 0.0f), 1);
        EXPECT_STREQ(name, "Saw");
        // The version text is 12b; its leading digits give 12 and the letter is dropped.
        EXPECT_EQ(record->dispatcher(record, vst::effGetVendorVersion, 0, 0, nullptr, 0.0f), 12);
        EXPECT_EQ(record->dispatcher(record, vst::effGetPlugCategory, 0, 0, nullptr, 0.0f), vst::kPlugCategSynth);
        EXPECT_EQ(record->dispatcher(record, vst::effGetVstVersion, 0, 0, nullptr, 0.0f), 2400);

        const auto effectPlugin = Build({"Fx", "", "abc", "", "", false, true}, compressed);
        // An id of three characters is not packed in part: abc gives 0. The sixth setting is false
        // here, which clears the synth flag and changes the category to effect.
        EXPECT_EQ(effectPlugin->getAeffect()->uniqueID, 0);
        EXPECT_EQ(effectPlugin->getAeffect()->flags & vst::effFlagsIsSynth, 0);
        EXPECT_EQ(effectPlugin->getPlugCategory(), vst::kPlugCategEffect);
    }
}

TEST_F(PluginTest, DelayCompensationInASubModuleIsNotSeenAndLatencyCanBeReportedLater)
{
    CInstModule& inner = m_source.AddModule(20, 20, &m_module);
    // The compensation component sits one level below the exported module, so the plug-in reports
    // no delay at start.
    Add(kDelayCompensation, 1, 1, &inner);
    const auto plugin = Build();
    EXPECT_EQ(plugin->GetDelay(), 0);
    EXPECT_EQ(plugin->getAeffect()->initialDelay, 0);
    std::int32_t delay = 64;
    // The callback takes an array of pointers. For code 4, element 0 points at a 32-bit delay in
    // samples, which ends up in initialDelay.
    void* values[1] = {&delay};
    CPluginEffect::PluginCallback(plugin.get(), 4, values);
    EXPECT_EQ(plugin->getAeffect()->initialDelay, 64);
    // A null plug-in and a code other than 4 have no result to check; the test needs both calls to
    // return without crashing.
    CPluginEffect::PluginCallback(nullptr, 4, values);
    CPluginEffect::PluginCallback(plugin.get(), 5, values);
}

TEST_F(PluginTest, DamagedExportsGiveNoPluginThroughTheEntry)
{
    Add(kMonoIn, 1, 1);
    Add(kMonoOut, 40, 1);
    TempFolder folder;
    const std::string library = folder / "library.so";
    // Sixty-four filler bytes take the place of the plug-in library. The writer copies them and
    // appends the entry, and nothing here runs them as code.
    CDiskFile::WriteAll(library, Bytes(64, 0x90));
    for (bool compressed : {false, true}) {
        const Bytes whole = Entry({"Cut", "", "abcd", "", "", false, true}, compressed);
        // Every cut of the entry (every one near the start, then a spread), and bytes overwritten in its body.
        std::vector<Bytes> damaged;
        // Lengths 0 to 64 are taken one by one, then 87, 110 and so on in steps of 23. The loop
        // stops short of the full size, so each of these is a real cut.
        for (std::size_t length = 0; length < whole.size(); length += length < 64 ? 1 : 23)
            damaged.emplace_back(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        for (std::size_t at = 0; at < whole.size(); at += 11) {
            Bytes corrupt = whole;
            // XOR with 0xFF flips all eight bits, so the byte is certain to change. The size stays
            // that of the whole entry, which is how the check below tells a corrupted copy from a
            // cut one.
            corrupt[at] = static_cast<std::uint8_t>(corrupt[at] ^ 0xFF);
            damaged.push_back(corrupt);
        }
        // The intact entry goes in last, because the loop recognises it by its index. It shows
        // that the failures come from the damage and not from the way the file is put together.
        damaged.push_back(whole);
        for (std::size_t i = 0; i < damaged.size(); ++i) {
            CMemFile entry(damaged[i].data(), damaged[i].size());
            CPackageWriter writer;
            writer.AddPackageEntry(&entry, "mod.vst");
            ASSERT_EQ(writer.WriteToCopy(library, folder / "plugin.so"), kPackageSuccess);
            // A new application object for each file keeps the result of one attempt from reaching
            // the next.
            CPluginApp app;
            app.SetOwnFilePath(folder / "plugin.so");
            vst::AEffect* effect = CreatePluginEffect(&FakeVstHost::Master, app);
            if (i + 1 == damaged.size()) {
                ASSERT_NE(effect, nullptr) << "the whole entry loads";
            }
            // A corrupted byte can leave a loadable schematic; a cut one never loads.
            if (damaged[i].size() < whole.size()) {
                EXPECT_EQ(effect, nullptr) << damaged[i].size();
            }
            // No smart pointer owns a plug-in made through the entry, so it is closed with
            // effClose. This covers the intact entry and also corrupted ones that happened to
            // load.
            if (effect)
                effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
        }
    }
    // The cut file itself (its trailer gone) gives no plug-in either.
    Bytes file = CDiskFile::ReadAll(folder / "plugin.so");
    // The file left by the last pass holds the intact entry and would load. Taking three bytes off
    // its end breaks the closing four-character mark and leaves the entry itself whole.
    file.resize(file.size() - 3);
    CDiskFile::WriteAll(folder / "plugin.so", file);
    CPluginApp app;
    app.SetOwnFilePath(folder / "plugin.so");
    EXPECT_EQ(CreatePluginEffect(&FakeVstHost::Master, app), nullptr);
    // A host that answers version 0.
    m_host.version = 0;
    CPluginApp again;
    // The package is laid out by hand: 64 filler bytes, the entry, then 64 as the place where the
    // entry starts, its size, the seven characters of its name and the 7 that gives their length.
    // The file ends with the four-character mark. This checks the reader against a layout that
    // CPackageWriter did not produce.
    CDiskFile::WriteAll(folder / "plugin.so", Concat({Bytes(64, 0x90), Entry(), Le32(64),
                                                       Le32(static_cast<std::uint32_t>(Entry().size())),
                                                       {'m', 'o', 'd', '.', 'v', 's', 't'}, Le32(7), Le32(1),
                                                       {'V', 'M', 'K', 'V'}}));
    again.SetOwnFilePath(folder / "plugin.so");
    EXPECT_EQ(CreatePluginEffect(&FakeVstHost::Master, again), nullptr);
    // File and application object stay the same, so the earlier refusal is down to the host's
    // version alone, and a refused attempt does not spoil the next one.
    m_host.version = 2400;
    vst::AEffect* effect = CreatePluginEffect(&FakeVstHost::Master, again);
    ASSERT_NE(effect, nullptr);
    effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
}

TEST_F(PluginTest, HostMidiIsFilteredMaskedAndSentBackByTheHostsAnswer)
{
    MidiThrough();
    // With 1 the plug-in sends each event as it arises, with 0 it queues them for the next
    // processEvents, and with -1 it sends none.
    for (int answer : {1, 0, -1}) {
        SCOPED_TRACE(answer);
        m_host.midiAnswer = answer;
        // The host object serves all three passes, so lists recorded in an earlier pass have to go
        // first.
        m_host.eventLists.clear();
        const auto plugin = Build();
        EXPECT_EQ(plugin->GetHostMidiAnswer(), answer);
        HostEvents events;
        // Data bytes are cut to seven bits: 0xC5 becomes 0x45 and 0xFF becomes 0x7F. The channel
        // in the low half of the status, 3 here, is kept.
        events.Add(0, 0x93, 0xC5, 0xFF);
        // Statuses 0xA0 and 0xC0 are filtered out, so of the four events just the note on and the
        // note off come back.
        events.Add(5, 0xA0, 1, 2);
        events.Add(6, 0xC0, 3, 0);
        events.Add(7, 0x82, 60, 0);
        auto* record = plugin->getAeffect();
        EXPECT_EQ(record->dispatcher(record, vst::effProcessEvents, 0, 0, events.List(), 0.0f), 1);
        std::vector<float> out;
        // processEvents queues the events and the audio call works them off. After 64 frames the
        // offsets 0 and 7 are both past, so nothing may be left pending.
        Play(*plugin, 64, out);
        EXPECT_TRUE(plugin->GetPendingEvents().Empty());
        const Bytes noteOn = ListBytes({{0x93, 0x45, 0x7F}});
        const Bytes noteOff = ListBytes({{0x82, 60, 0}});
        if (answer == 1) {
            // Two lists of one event each, not one list of two, since each event leaves on its
            // own. The note off came in at offset 7 but goes back with offset 0.
            EXPECT_EQ(m_host.eventLists, (std::vector<Bytes>{noteOn, noteOff}));
        } else {
            EXPECT_TRUE(m_host.eventLists.empty());
        }
        // The next processEvents hands over what was queued, in one list.
        HostEvents none;
        // An empty list is enough to trigger the flush, as the queue is emptied whether or not the
        // host brings new events.
        record->dispatcher(record, vst::effProcessEvents, 0, 0, none.List(), 0.0f);
        if (answer == 0) {
            EXPECT_EQ(m_host.eventLists, std::vector<Bytes>{ListBytes({{0x93, 0x45, 0x7F}, {0x82, 60, 0}})});
        }
        if (answer == -1) {
            EXPECT_TRUE(m_host.eventLists.empty());
        }
    }
}

TEST_F(PluginTest, MidiRaisedOutsideTheAudioCallWaitsForTheNextProcessEvents)
{
    MidiThrough();
    const auto plugin = Build();
    // Status and channel are passed apart and joined for the host: 0x90 with channel 2 becomes
    // 0x92. No audio call is running, so the event is held and the outgoing count rises to 1.
    plugin->SendMidiToHost(0x90, 2, 64, 90);
    EXPECT_TRUE(m_host.eventLists.empty());
    EXPECT_EQ(plugin->GetOutgoingCount(), 1u);
    HostEvents none;
    plugin->processEvents(none.List());
    EXPECT_EQ(m_host.eventLists, std::vector<Bytes>{ListBytes({{0x92, 64, 90}})});
    EXPECT_EQ(plugin->GetOutgoingCount(), 0u);
}

TEST_F(PluginTest, TransportAndRateFollowTheHostsTimeInformation)
{
    MidiThrough();
    const auto plugin = Build();
    std::vector<float> out;
    m_host.time.flags = vst::kVstTransportChanged | vst::kVstTransportPlaying | vst::kVstTempoValid;
    m_host.time.samplePos = 1000.0;
    // Zero frames make the plug-in read the time without moving on, so the counter shows the
    // host's position of 1000 exactly.
    Play(*plugin, 0, out);
    // The filter names what the plug-in asks for: transport changed is 1, playing is 2 and tempo
    // valid is 1024, together 1027.
    EXPECT_EQ(m_host.timeFilters.back(), 1027);
    EXPECT_TRUE(plugin->IsPlaying());
    EXPECT_EQ(plugin->GetSynth()->m_sampleCounter, 1000);
    // While playing the counter follows the host and the blocks commit it.
    m_host.time.flags = vst::kVstTransportPlaying | vst::kVstTempoValid;
    // The fraction is dropped, so the block starts at 2000, and its 32 frames take the counter to
    // 2032.
    m_host.time.samplePos = 2000.7;
    Play(*plugin, 32, out);
    EXPECT_EQ(plugin->GetSynth()->m_sampleCounter, 2032);
    // The changed flag without the playing flag means stop. The counter returns to the host's 2000
    // and stays there, as a stopped transport does not add the 32 frames.
    m_host.time.flags = vst::kVstTransportChanged;
    Play(*plugin, 32, out);
    EXPECT_FALSE(plugin->IsPlaying());
    EXPECT_EQ(plugin->GetSynth()->m_sampleCounter, 2000);

    m_host.time.sampleRate = 48000.0;
    Play(*plugin, 1, out);
    EXPECT_EQ(plugin->GetSynth()->GetSampleRate(), 48000.0f);
    // A host without time information changes nothing.
    m_host.giveTime = false;
    m_host.time.sampleRate = 96000.0;
    Play(*plugin, 1, out);
    EXPECT_EQ(plugin->GetSynth()->GetSampleRate(), 48000.0f);
}

TEST_F(PluginTest, SuspendAndResume)
{
    Add(kMonoOut, 40, 1);
    const auto plugin = Build({"S", "", "", "", "", true, true});
    auto* record = plugin->getAeffect();
    // The rate arrives while the plug-in is still suspended and has to survive the resume that
    // follows.
    record->dispatcher(record, vst::effSetSampleRate, 0, 0, nullptr, 22050.0f);
    record->dispatcher(record, vst::effMainsChanged, 0, 1, nullptr, 0.0f);
    // A second resume in a row must leave the plug-in running; a value of 1 resumes and 0
    // suspends.
    record->dispatcher(record, vst::effMainsChanged, 0, 1, nullptr, 0.0f);
    EXPECT_FALSE(plugin->IsSuspended());
    EXPECT_EQ(m_host.wantMidi, 1);
    EXPECT_EQ(plugin->GetSynth()->GetSampleRate(), 22050.0f);
    record->dispatcher(record, vst::effMainsChanged, 0, 0, nullptr, 0.0f);
    EXPECT_TRUE(plugin->IsSuspended());
}

class SineInstrumentTest : public PluginTest {
protected:
    void SetUp() override
    {
        // The base fixture's members already exist when SetUp runs, so the instrument can be built
        // into m_module here. A test is then free to call Build at once.
        BuildSineInstrument(m_source, m_module);
        m_host.time.flags = vst::kVstTransportChanged | vst::kVstTransportPlaying | vst::kVstTempoValid;
    }
};

TEST_F(SineInstrumentTest, ANotePlaysFromItsOffsetAsComputed)
{
    const auto plugin = Build({"Sine", "", "sine", "", "", true, true});
    HostEvents events;
    events.Add(100, 0x90, 69, 100);
    plugin->processEvents(events.List());
    std::vector<float> first;
    Play(*plugin, 256, first);
    std::vector<float> second;
    // The second block continues at 256, where the first ended, and no longer reports a transport
    // change. Leaving the position at its old value would look like a jump back, which releases
    // the notes.
    m_host.time.flags = vst::kVstTransportPlaying | vst::kVstTempoValid;
    m_host.time.samplePos = 256;
    Play(*plugin, 256, second);

    // The note starts at frame 100 of 512, so 412 samples are needed.
    const std::vector<float> expected = SineNoteSamples(69, 412);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(first[static_cast<std::size_t>(i)], 0.0f) << i;
    for (int i = 100; i < 512; ++i) {
        // Frame 255 is the last of the first block and frame 256 is second[0], compared with
        // expected[156]. The floats must match exactly, so a restart or a lost frame at the block
        // border fails.
        const float played = i < 256 ? first[static_cast<std::size_t>(i)] : second[static_cast<std::size_t>(i - 256)];
        ASSERT_EQ(played, expected[static_cast<std::size_t>(i - 100)]) << i;
    }
}

TEST_F(SineInstrumentTest, TransportStopAndAJumpBackReleaseTheNotes)
{
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stop" : "jump back");
        const auto plugin = Build();
        // The flags are set again because the previous pass left the transport stopped. The
        // position of 44100 leaves room for the jump back to 0.
        m_host.time.flags = vst::kVstTransportChanged | vst::kVstTransportPlaying | vst::kVstTempoValid;
        m_host.time.samplePos = 44100;
        HostEvents events;
        events.Add(0, 0x90, 60, 100);
        plugin->processEvents(events.List());
        std::vector<float> out;
        Play(*plugin, 64, out);
        // Proves that the note sounds; without this the silence at the end would say nothing.
        EXPECT_NE(out[10], 0.0f);
        if (stop) {
            m_host.time.flags = vst::kVstTransportChanged | vst::kVstTempoValid;
        } else {
            // No change flag is given here, so the plug-in has to notice the jump from the
            // position alone.
            m_host.time.flags = vst::kVstTransportPlaying | vst::kVstTempoValid;
            m_host.time.samplePos = 0;
        }
        Play(*plugin, 64, out);
        // Silence is asked of this second block, so the release may still be heard in the first.
        Play(*plugin, 64, out);
        EXPECT_EQ(out, std::vector<float>(64, 0.0f));
    }
}

TEST_F(PluginTest, BlocksLongerThanTheInputBufferRunInParts)
{
    // Host input 0 straight through the module to host output 0.
    CInstCustom& in = Add(kMonoIn, 1, 1);
    CInstCustom& out = Add(kMonoOut, 40, 1);
    m_source.Link(in, 0, out, 0);
    const auto plugin = Build();
    ASSERT_EQ(plugin->getAeffect()->numInputs, 1);
    constexpr int kFrames = 40000;
    std::vector<float> input(kFrames);
    for (int i = 0; i < kFrames; ++i)
        input[static_cast<std::size_t>(i)] = static_cast<float>(i % 1000) / 1000.0f;
    // The ramp never holds -1, so a frame the plug-in leaves unwritten stands out.
    std::vector<float> output(kFrames, -1.0f);
    float* inputs[1] = {input.data()};
    float* outputs[1] = {output.data()};
    // Called directly because Play passes no input buffers.
    plugin->getAeffect()->processReplacing(plugin->getAeffect(), inputs, outputs, kFrames);
    EXPECT_EQ(output, input);
}
