// Voices in a plug-in engine: MIDI to Poly allocating channels of sound processes, the envelope keeping released
// voices alive, Poly to Mono's summing loop over the processes of its section.
#include "support/QuietMessages.h"
#include "support/VoiceSchematic.h"

#include "engine/CSoundProcess.h"
#include "registry/ConnectionKind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

namespace korvane {
namespace {

using test::AdsrLaneModel;
using test::EnvelopePins;
using test::VoiceSchematic;

// Plays notes, pedal moves and blocks of samples through small compiled schematics, then checks
// which process and channel took a note, what the lanes of a process's data block hold, and what
// came out. A voice is one channel of a process, four to a process, and its values sit in the lane
// of the same number. Lanes are freed at the end of a rendered block, so the tests render after a
// NoteOff before they expect a lane or process to go. VoiceSchematic puts an envelope in the
// section; Section takes stream code as text and has none, so its voices end with their release
// block.
const EnvelopePins kHold{40, 80, 0.5f, 120, true};

// Compares addresses without reading through process, so it can be asked about a process that has
// already gone.
bool Live(CSynth& synth, CSoundProcess* process)
{
    const auto& live = synth.GetLiveProcesses();
    return std::find(live.begin(), live.end(), process) != live.end();
}

// Where a held note sits: (process, channel), or (null, -1).
std::pair<CSoundProcess*, int> Voice(VoiceSchematic& s, int note)
{
    for (CSoundProcess* process : s.m_midi->GetProcesses()) {
        // A releasing channel no longer answers to its note (the voice report shows 256 for it),
        // so a caller that wants the voice of a note must ask before sending the NoteOff.
        const int channel = process->FindNote(note);
        if (channel >= 0)
            return {process, channel};
    }
    return {nullptr, -1};
}

// ---- Sixteen voices, envelopes and the sum ----

// Every sample: the envelope lane of each sounding voice equals the model of its voice, and the Mono Out equals
// the product cells of the sounding lanes summed as the loop sums them (processes from the last, then the lanes).
void PlaySixteenVoices(int envelopeType)
{
    const bool controlRate = envelopeType == VoiceSchematic::kAdsrType;
    const EnvelopePins pins{44, 441, 0.7f, 882, true};
    VoiceSchematic s(envelopeType, pins, true);
    // The model gets its parameters from the same pins as the schematic, so a change to pins moves
    // both sides of the comparison together.
    const AdsrLaneParameters parameters =
        ComputeAdsrLaneParameters(controlRate, pins.attack, pins.decay, pins.sustain, pins.release);
    std::map<std::pair<CSoundProcess*, int>, AdsrLaneModel> models;
    const int productOffset = s.m_product->R2L_GetOffset(0);

    constexpr int kLength = 3000;
    std::size_t mostProcesses = 0;
    for (int t = 0; t < kLength; ++t) {
        for (int v = 0; v < 16; ++v) {
            const int note = 36 + 3 * v;
            // Starts lie 20 samples apart, the last at 300. Voice 3 starts at 60 and is let go at
            // 90, inside its attack of 44. Voice 14 starts at 280 and is let go at 1480, past
            // attack and decay (44 + 441 = 485); its release of 882 is over by about 2362, so
            // kLength leaves room for every voice to end.
            if (t == 20 * v) {
                s.NoteOn(note);
                const auto voice = Voice(s, note);
                ASSERT_NE(nullptr, voice.first) << note;
                // A lane can serve a second note after its first has ended, and a new process can
                // get the address of an old one. Assigning replaces the finished model under that
                // key; a plain insert would keep it and the new note would be checked against the
                // wrong voice.
                models.insert_or_assign(voice, AdsrLaneModel(controlRate, parameters));
            }
            // Every third note is released during its attack, the others after their decay.
            if (t == 20 * v + (v % 3 == 0 ? 30 : 1200)) {
                // Looked up before the NoteOff below, because afterwards Voice no longer finds the
                // note and models.at would throw.
                const auto voice = Voice(s, note);
                models.at(voice).Release();
                s.NoteOff(note);
            }
        }
        // Read before Render, so that each model steps with the counter the coming sample starts
        // from.
        const std::int32_t counter = s.Synth().m_sampleCounter;
        std::map<std::pair<CSoundProcess*, int>, float> expected;
        // Models of ended voices are stepped too and stay in the map. That does no harm: their
        // keys are never dereferenced, and the check below looks up just the lanes that are still
        // sounding.
        for (auto& [voice, model] : models)
            expected[voice] = model.Step(counter);
        const float out = s.Render(1)[0];

        const std::vector<CSoundProcess*>& processes = s.m_poly->GetProcesses();
        mostProcesses = std::max(mostProcesses, processes.size());
        float lanes[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        // Float addition depends on its order, and the sum is compared exactly, so processes and
        // lanes must be added in the order the loop under test uses.
        for (auto p = processes.rbegin(); p != processes.rend(); ++p) {
            for (int lane = 0; lane < 4; ++lane) {
                if ((*p)->IsFree(lane))
                    continue;
                ASSERT_EQ(expected.at({*p, lane}), s.EnvelopeLane(**p, lane)) << "t=" << t << " lane " << lane;
                lanes[lane] += VoiceSchematic::CellLane(**p, productOffset, lane);
            }
        }
        // Each lane is summed in float, but the four lane sums are added in long double and
        // rounded to float once. Rounding after every addition could differ from the output in the
        // last bit.
        const long double sum = static_cast<long double>(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
        ASSERT_EQ(static_cast<float>(sum), out) << "t=" << t;
    }
    // Sixteen voices at once took four processes; all of them finished and went.
    EXPECT_EQ(4u, mostProcesses);
    EXPECT_TRUE(s.m_midi->GetProcesses().empty());
}

TEST(VoicesTest, SixteenVoicesFollowTheControlRateEnvelopeSampleBySample)
{
    PlaySixteenVoices(VoiceSchematic::kAdsrType);
}

TEST(VoicesTest, SixteenVoicesFollowTheSampleRateEnvelopeSampleBySample)
{
    PlaySixteenVoices(VoiceSchematic::kAdsrSampleRateType);
}

// ---- Freeing lanes and processes ----

TEST(VoicesTest, AHeldEnvelopeFreesItsLaneAtTheEndOfTheBlockThatFinishesIt)
{
    VoiceSchematic s(VoiceSchematic::kAdsrSampleRateType, kHold);
    s.NoteOn(60);
    s.NoteOn(64);
    // Attack 40 and decay 80 are over after 120 samples, so both voices are at their sustain when
    // the first is let go.
    s.Render(300);
    CSoundProcess* process = s.m_midi->GetProcesses().at(0);
    s.NoteOff(60);
    int blocks = 0;
    // Stages are whole numbers kept in a float cell; 4.5 separates the releasing stage 4 from the
    // finished stage 5. The lane must still be in use before every block of the release, and the
    // limit of 100 blocks makes a release that never ends fail instead of hang.
    while (s.StageLane(*process, 0) < 4.5f) {
        EXPECT_FALSE(process->IsFree(0));
        s.Render(7);
        ASSERT_LT(++blocks, 100);
    }
    // The block in which the stage reached 5 has ended: the lane is free and masked out.
    EXPECT_TRUE(process->IsFree(0));
    EXPECT_EQ(0u, *reinterpret_cast<std::uint32_t*>(process->GetDataBlock() + CSoundProcess::kActiveMaskOffset));
    // The other voice of the process is still held, so freeing lane 0 must not take lane 1 or the
    // process with it.
    EXPECT_FALSE(process->IsFree(1));

    s.NoteOff(64);
    for (int i = 0; i < 100 && !s.m_midi->GetProcesses().empty(); ++i)
        s.Render(7);
    EXPECT_TRUE(s.m_midi->GetProcesses().empty());
    EXPECT_EQ(0, s.m_poly->GetProcessCount());
    // The process has gone by now, so its pointer is fit for comparing and nothing else.
    EXPECT_FALSE(Live(s.Synth(), process));
    EXPECT_EQ(0.0f, s.Render(4)[3]);
}

TEST(VoicesTest, AnEnvelopeWithoutHoldFreesItsLaneAtTheEndOfTheReleaseBlock)
{
    // The release of 4000 is far longer than the block of 8 rendered after the NoteOff, so a voice
    // that ends with that block cannot have ended because its envelope finished.
    VoiceSchematic s(VoiceSchematic::kAdsrType, {40, 80, 0.5f, 4000, false});
    s.NoteOn(60);
    s.Render(300);
    CSoundProcess* process = s.m_midi->GetProcesses().at(0);
    s.NoteOff(60);
    EXPECT_TRUE(process->IsReleasing(0));
    s.Render(8);
    // The process had one voice: it is gone, though the envelope was still releasing.
    EXPECT_TRUE(s.m_midi->GetProcesses().empty());
    EXPECT_EQ(0.0f, s.Render(8)[7]);
}

TEST(VoicesTest, FiveOverlappingNotesUseTwoProcessesThatGoWhenTheirVoicesFinish)
{
    VoiceSchematic s(VoiceSchematic::kAdsrSampleRateType, kHold);
    // The first four notes fill channels 0 to 3 of one process; the fifth, 67, opens a second
    // process at channel 0.
    for (int note : {60, 62, 64, 65, 67})
        s.NoteOn(note);
    ASSERT_EQ(2u, s.m_midi->GetProcesses().size());
    EXPECT_EQ(2, s.m_poly->GetProcessCount());
    CSoundProcess* first = s.m_midi->GetProcesses()[0];
    CSoundProcess* second = s.m_midi->GetProcesses()[1];
    EXPECT_EQ(std::make_pair(second, 0), Voice(s, 67));
    EXPECT_EQ(std::make_pair(first, 3), Voice(s, 65));
    s.Render(256);

    // 67 is the sole voice of the second process, so that process must go as soon as this release
    // ends while the four held notes keep the first one.
    s.NoteOff(67);
    for (int i = 0; i < 100 && s.m_midi->GetProcesses().size() == 2; ++i)
        s.Render(16);
    ASSERT_EQ(1u, s.m_midi->GetProcesses().size());
    EXPECT_FALSE(Live(s.Synth(), second));
    EXPECT_EQ(first, s.m_poly->GetProcesses().at(0));

    for (int note : {60, 62, 64, 65})
        s.NoteOff(note);
    for (int i = 0; i < 100 && !s.m_midi->GetProcesses().empty(); ++i)
        s.Render(16);
    EXPECT_TRUE(s.m_midi->GetProcesses().empty());
    EXPECT_TRUE(s.Synth().GetLiveProcesses().empty());
}

// ---- Notes ----

TEST(VoicesTest, AHeldNoteGetsNoSecondVoiceButAReleasedOneGetsANewChannel)
{
    VoiceSchematic s(VoiceSchematic::kAdsrSampleRateType, kHold);
    s.NoteOn(60);
    // The note is still held, so this second NoteOn must leave channel 1 unused.
    s.NoteOn(60);
    EXPECT_EQ(std::make_pair(s.m_midi->GetProcesses().at(0), 0), Voice(s, 60));
    EXPECT_FALSE(s.m_midi->GetProcesses()[0]->IsOn(1));
    s.Render(64);
    s.NoteOff(60);
    s.NoteOn(60);
    // Channel 0 is still releasing: the note takes channel 1.
    CSoundProcess* process = s.m_midi->GetProcesses().at(0);
    EXPECT_TRUE(process->IsReleasing(0));
    EXPECT_TRUE(process->IsOn(1));
    EXPECT_EQ(60, process->m_note[1]);
}

TEST(VoicesTest, NoteOneIsANoteLikeAnyOther)
{
    VoiceSchematic s(VoiceSchematic::kAdsrSampleRateType, kHold);
    s.NoteOn(1, 90);
    const auto voice = Voice(s, 1);
    ASSERT_NE(nullptr, voice.first);
    EXPECT_TRUE(voice.first->IsOn(0));
    EXPECT_EQ(90, voice.first->m_velocity[0]);
    s.NoteOn(2);
    EXPECT_TRUE(voice.first->IsOn(1));
    // Releasing note 1 must leave the channel of note 2 alone.
    s.NoteOff(1);
    EXPECT_TRUE(voice.first->IsReleasing(0));
    EXPECT_TRUE(voice.first->IsOn(1));
}

TEST(VoicesTest, WithoutARunningSectionNotesMakeNoVoices)
{
    test::StreamSchematic s;
    auto& midi = s.Add<CInstMidiToPoly>(13);
    auto& poly = s.Add<CInstPolyToMono>(8);
    s.Link(midi, 0, poly, 0); // its mono output reaches nothing that runs
    s.Compile();
    // 144 is the MIDI note-on status; channel 1, note 60 and velocity 100 follow.
    midi.L2R_MidiEvent(s.Synth().NewUniqueId(), 144, 1, 60, 100, 0);
    EXPECT_TRUE(midi.GetConsumers().empty());
    EXPECT_TRUE(midi.GetProcesses().empty());
}

// ---- The sustain pedal ----

TEST(VoicesTest, ThePedalDefersNoteOffsAndReleasesThemInArrivalOrder)
{
    // With the pedal down, a second Pedal(127) lifts it just as Pedal(0) does, so both values must
    // give the same result.
    for (int pedalUp : {0, 127}) {
        VoiceSchematic s(VoiceSchematic::kAdsrSampleRateType, kHold);
        for (int note : {60, 62, 64})
            s.NoteOn(note);
        s.Pedal(127);
        EXPECT_TRUE(s.m_midi->IsSustained());
        // Let go in the opposite order to the channels (64 sits in channel 2, 60 in channel 0), so
        // that arrival order and channel order can be told apart.
        s.NoteOff(64);
        s.NoteOff(60);
        CSoundProcess* process = s.m_midi->GetProcesses().at(0);
        EXPECT_TRUE(process->IsOn(0));
        EXPECT_TRUE(process->IsOn(2));
        ASSERT_EQ(2u, s.m_midi->GetDeferredNoteOffs().size());
        EXPECT_EQ(64, s.m_midi->GetDeferredNoteOffs()[0].note);
        EXPECT_EQ(60, s.m_midi->GetDeferredNoteOffs()[1].note);

        s.Pedal(pedalUp);
        EXPECT_FALSE(s.m_midi->IsSustained()) << pedalUp;
        EXPECT_TRUE(s.m_midi->GetDeferredNoteOffs().empty());
        EXPECT_TRUE(process->IsReleasing(0));
        // 62 was never let go, so lifting the pedal must not release it.
        EXPECT_TRUE(process->IsOn(1));
        EXPECT_TRUE(process->IsReleasing(2));
        // Carried out in arrival order: 64 was released first.
        EXPECT_EQ(64, process->m_releasingNote[2]);
    }
}

TEST(VoicesTest, ANoteOnWhoseNoteOffIsDeferredReleasesTheOldVoiceAndStartsANewOne)
{
    VoiceSchematic s(VoiceSchematic::kAdsrSampleRateType, kHold);
    s.NoteOn(60);
    s.NoteOn(62);
    s.Pedal(127);
    s.NoteOff(60);
    s.NoteOff(62);
    // The deferred NoteOff of 60 is carried out now and leaves the list, channel 0 releases, and
    // the new voice takes channel 2. The NoteOff of 62 stays deferred, so channel 1 is still on.
    s.NoteOn(60);
    CSoundProcess* process = s.m_midi->GetProcesses().at(0);
    EXPECT_TRUE(process->IsReleasing(0));
    EXPECT_TRUE(process->IsOn(1));
    EXPECT_TRUE(process->IsOn(2));
    EXPECT_EQ(60, process->m_note[2]);
    EXPECT_TRUE(s.m_midi->IsSustained());
    ASSERT_EQ(1u, s.m_midi->GetDeferredNoteOffs().size());
    EXPECT_EQ(62, s.m_midi->GetDeferredNoteOffs()[0].note);
}

// ---- The report and the offsets ----

TEST(VoicesTest, TheVoiceReportListsProcessesAndChannels)
{
    VoiceSchematic s(VoiceSchematic::kAdsrSampleRateType, kHold);
    EXPECT_EQ("No Sound Processes", s.m_midi->R2L_GetString(1, 0, nullptr));
    s.NoteOn(60);
    s.NoteOn(61);
    s.NoteOff(61);
    // Nothing has been rendered since the NoteOff of 61, so its channel is still Used and counts
    // in Notes = 2, although its note already reads 256, the value of a channel without a held
    // note.
    EXPECT_EQ("Sound Processes = 1\n"
              "\n***** Process 1 : Notes = 2 ****\n\n"
              "Channel 1 midi=60 note=On channel=Used releases=1\n"
              "Channel 2 midi=256 note=Off channel=Used releases=2\n" // watched at the process start and its own
              "Channel 3 midi=256 note=Off channel=Free releases=1\n"
              "Channel 4 midi=256 note=Off channel=Free releases=1\n",
              s.m_midi->R2L_GetString(1, 0, nullptr));
}

TEST(VoicesTest, AnOutputBeyondTheFourHasNoOffset)
{
    VoiceSchematic s(VoiceSchematic::kAdsrSampleRateType, kHold);
    test::QuietMessages quiet;
    EXPECT_EQ(-1, s.m_midi->R2L_GetOffset(4));
    EXPECT_EQ(std::vector<std::string>{"CInstMidiToPoly::R2L_GetOffset> m_outOffsets.GetSize()=4 outIndex=4"},
              test::TakeMessageTexts());
    // Each output takes 16 bytes, four float lanes, so output 3 lies 3 * 16 = 48 bytes after
    // output 0.
    EXPECT_EQ(s.m_midi->R2L_GetOffset(0) + 48, s.m_midi->R2L_GetOffset(3));
}

// ---- Poly to Mono's loop ----

// MIDI to Poly's frequency and gate into a stream component with the text, summed by Poly to Mono.
struct Section {
    explicit Section(const std::string& text)
    {
        midi = &s.Add<CInstMidiToPoly>(13);
        poly = &s.Add<CInstPolyToMono>(8);
        stream = &s.Stream(2, 1, text);
        s.Link(*midi, 0, *stream, 0);
        s.Link(*midi, 3, *stream, 1);
        s.Link(*stream, 0, *poly, 0);
        s.Output(*poly, 0);
        // Compiling happens in the constructor, so a test that expects compile messages must have
        // its QuietMessages in place before it makes the Section.
        s.Compile();
    }
    void NoteOn(int note) { midi->L2R_MidiEvent(s.Synth().NewUniqueId(), 144, 1, note, 100, 0); }
    void NoteOff(int note) { midi->L2R_MidiEvent(s.Synth().NewUniqueId(), 128, 1, note, 0, 0); }
    float Last(int count) { return s.Run(count).at(0).back(); }

    // The pointers below refer to components of this schematic. Removing one from its container
    // leaves the pointer here dangling.
    test::StreamSchematic s;
    CInstMidiToPoly* midi;
    CInstPolyToMono* poly;
    test::StreamTestComponent* stream;
};

TEST(VoicesTest, TheLoopSumsTheSoundingLanesOfEveryProcess)
{
    // Each sounding lane gives a constant 0.25, so the output counts voices: eight notes make 8 *
    // 0.25 = 2.0, seven make 1.75.
    Section section("float q=0.25; movaps xmm0,q; movaps out0,xmm0;");
    EXPECT_EQ(0.0f, section.Last(4)); // no process
    for (int note = 60; note < 68; ++note)
        section.NoteOn(note);
    ASSERT_EQ(2, section.poly->GetProcessCount());
    EXPECT_EQ(2.0f, section.Last(4));
    section.NoteOff(61);
    // Releasing, the lane still sounds; at the end of the block it is free and its cell no longer counts.
    EXPECT_EQ(2.0f, section.Last(4));
    EXPECT_EQ(1.75f, section.Last(4));
    // Freeing a lane masks it out of the sum but does not clear its cell, which still holds the
    // last product.
    EXPECT_EQ(0.25f, VoiceSchematic::CellLane(*section.midi->GetProcesses()[0], section.stream->R2L_GetOffset(0), 1));
}

TEST(VoicesTest, TheGateOutputCopiesTheGateMask)
{
    // The gate mask has all bits set for a held lane and none for the others, so andps passes 0.25
    // or gives 0. Three held notes make 0.75.
    Section section("float q=0.25; movaps xmm0,in1; andps xmm0,q; movaps out0,xmm0;");
    section.NoteOn(60);
    section.NoteOn(62);
    section.NoteOn(64);
    EXPECT_EQ(0.75f, section.Last(2));
    section.NoteOff(62);
    // The gate falls with the NoteOff itself: lane 1 adds nothing even in its release block.
    EXPECT_EQ(0.5f, section.Last(2));
    CSoundProcess* process = section.midi->GetProcesses().at(0);
    for (int lane = 0; lane < 4; ++lane) {
        std::uint32_t bits;
        // Copied out as an integer, because all bits set is a NaN when read as a float and would
        // compare unequal even to itself.
        std::memcpy(&bits, process->GetDataBlock() + section.midi->R2L_GetOffset(3) + 4 * lane, 4);
        EXPECT_EQ(lane == 0 || lane == 2 ? 0xFFFFFFFFu : 0u, bits) << lane;
    }
}

TEST(VoicesTest, VoiceValuesReachTheirLanes)
{
    Section section("float q=0.25; movaps xmm0,q; movaps out0,xmm0;");
    section.midi->L2R_MidiEvent(section.s.Synth().NewUniqueId(), 144, 1, 69, 127, 0);
    section.midi->L2R_MidiEvent(section.s.Synth().NewUniqueId(), 144, 1, 57, 64, 0);
    const CSoundProcess& process = *section.midi->GetProcesses().at(0);
    const auto lane = [&](int output, int channel) {
        return VoiceSchematic::CellLane(process, section.midi->R2L_GetOffset(output), channel);
    };
    // The frequency lane holds the pitch divided by 22050: note 69 is 440 Hz, about 0.01995, and
    // note 57, an octave lower, is half of that.
    EXPECT_FLOAT_EQ(440.0f / 22050.0f, lane(0, 0));
    EXPECT_FLOAT_EQ(220.0f / 22050.0f, lane(0, 1));
    EXPECT_EQ(69.0f, lane(1, 0));
    EXPECT_EQ(57.0f, lane(1, 1));
    // The factor is close to 1/127, so velocity 127 gives about 1.0 and 64 about 0.504. The
    // comparison is exact, so the product must be formed by the same multiplication.
    EXPECT_EQ(127.0f * 0.007874016f, lane(2, 0));
    EXPECT_EQ(64.0f * 0.007874016f, lane(2, 1));
}

TEST(VoicesTest, ReinitialisingALaneChangesOnlyThatLane)
{
    // Stage 0 copies seed to acc and stage 1 plays acc, so a run of the initialisation shows as
    // the value of seed appearing in acc.
    Section section("float acc=0.0; float seed=0.5; stage 0; movaps xmm0,seed; movaps acc,xmm0; stage 1; "
                    "movaps xmm0,acc; movaps out0,xmm0;");
    section.NoteOn(60);
    CSoundProcess* process = section.midi->GetProcesses().at(0);
    std::uint8_t* block = process->GetDataBlock();
    // Every cell holds 9.0 but the seed, which holds 0.25.
    const int acc = section.stream->m_pCode->FindVar("acc")->GetDataOffset();
    const int seed = section.stream->m_pCode->FindVar("seed")->GetDataOffset();
    std::vector<float> before(static_cast<std::size_t>(process->GetDataBlockSize()) / 4, 9.0f);
    // seed is a byte offset, so seed / 4 is its index in floats, and the four entries are its
    // lanes. 0.25 differs from the 0.5 in the text, which proves that the value came from this
    // process's block.
    std::fill_n(before.begin() + seed / 4, 4, 0.25f);
    std::memcpy(block, before.data(), before.size() * 4);
    section.poly->RunVoiceCodeOnCopy(section.s.Synth().NewUniqueId(), process, 2);
    for (std::size_t i = 0; i < before.size(); ++i) {
        float value;
        std::memcpy(&value, block + 4 * i, 4);
        // Lane 2 of acc lies 2 * 4 = 8 bytes into its cell. It is the one place that may change,
        // from 9.0 to 0.25; the other lanes of acc must keep their 9.0.
        const bool accLane2 = static_cast<int>(4 * i) == acc + 8;
        EXPECT_EQ(accLane2 ? 0.25f : before[i], value) << "byte " << 4 * i;
    }
}

TEST(VoicesTest, ASectionTooBigShowsItsMessageAndPlaysSilence)
{
    std::string text = "float q=0.25; ";
    // Loading xmm0 from memory with a 32-bit displacement takes seven bytes, so 9000 of these come
    // to 63000, above the limit of 59000.
    for (int i = 0; i < 9000; ++i)
        text += "movaps xmm0,q; ";
    test::QuietMessages quiet;
    Section section(text + "movaps out0,xmm0;");
    EXPECT_EQ(std::vector<std::string>{"CInstPolyToMono::vCompile> error: code>59000"}, test::TakeMessageTexts());
    // 0xC3 is the x86 return instruction: calling the section or its init code does nothing, so a
    // note can still be played and gives silence.
    EXPECT_EQ(0xC3, section.poly->GetSectionCode()[0]);
    EXPECT_EQ(0xC3, section.poly->GetSectionInitCode()[0]);
    section.NoteOn(60);
    EXPECT_EQ(0.0f, section.Last(8));
}

TEST(VoicesTest, AVoiceSectionWhoseDataDoesNotFitStopsTheCompileAndTakesNoVoice)
{
    test::QuietMessages quiet;
    // Even at four bytes an element the two arrays need 800,000,000 bytes, well over the limit of
    // 268435456 (256 MiB).
    Section section("float a[100000000]; float b[100000000]; movaps xmm0,b; movaps out0,xmm0;");
    EXPECT_EQ(std::vector<std::string>{"CSynth::CompilePlugin> error: voiceData>268435456"}, test::TakeMessageTexts());
    // Here the synth's own sample code is a bare return as well, whereas a section with too much
    // code stubs out its own two routines.
    EXPECT_EQ(0xC3, section.s.Synth().m_pSampleCode[0]);
    section.NoteOn(60);
    EXPECT_EQ(0, section.poly->GetProcessCount());
    EXPECT_EQ(0.0f, section.Last(8));
}

TEST(VoicesTest, ARelinkedSectionIsCompiledAgainAndWatchesItsSoundingLanesOnce)
{
    VoiceSchematic s(VoiceSchematic::kAdsrSampleRateType, kHold);
    for (int note : {60, 62, 64, 65, 67})
        s.NoteOn(note);
    // Leaves lane 1 of the first process releasing, so the relink meets held, releasing and free
    // lanes at once.
    s.NoteOff(62);
    s.Render(16);
    test::TestComponent& report = s.Schematic().Add({kKindString}, {});
    s.Link(*s.m_poly, 1, report, 0);
    s.m_poly->L2R_ReLinkStream(s.Synth().NewUniqueId(), 0);
    EXPECT_EQ(2, report.Count("L2R_TriggerId")); // the section compile and the relink
    // Compiling again must replace the watch on a sounding lane. One added to the watch already
    // there would show as a count of 2.
    for (CSoundProcess* process : s.m_midi->GetProcesses()) {
        for (int lane = 0; lane < 4; ++lane)
            EXPECT_EQ(process->IsFree(lane) ? 0 : 1, process->GetReleaseRecordCount(lane)) << lane;
    }
    // The voices play on: the released one finishes, the others sustain.
    for (int i = 0; i < 100 && !s.m_midi->GetProcesses()[0]->IsFree(1); ++i)
        s.Render(16);
    EXPECT_TRUE(s.m_midi->GetProcesses()[0]->IsFree(1));
    // Far beyond attack plus decay (120 samples), so the held lane must sit exactly at its sustain
    // of 0.5.
    s.Render(200);
    EXPECT_EQ(0.5f, s.EnvelopeLane(*s.m_midi->GetProcesses()[0], 0));
    // A find result of 0 means that the report starts with this text.
    EXPECT_EQ(0u, s.m_poly->R2L_GetString(1, 1, nullptr).find("Data Size=" + std::to_string(
                                                                   s.m_poly->GetVoiceLaneValue(1)) + "\r\n***** Init"));
}

TEST(VoicesTest, ARemovedPolyToMonoLeavesTheEngineListUntilRestored)
{
    VoiceSchematic s(VoiceSchematic::kAdsrSampleRateType, kHold);
    const auto listed = [&] {
        const auto& list = s.Synth().m_polyToMono;
        // Counts entries instead of searching for one, so that a second OnRestore that listed the
        // component twice would be noticed.
        return std::count(list.begin(), list.end(), s.m_poly);
    };
    EXPECT_EQ(1, listed());
    s.m_poly->OnRemove();
    EXPECT_EQ(0, listed());
    s.m_poly->OnRestore();
    s.m_poly->OnRestore();
    EXPECT_EQ(1, listed());
}

TEST(VoicesTest, AFullBlockTableTakesNoFurtherProcessAndTheNoteGetsNoVoice)
{
    Section section("float q=0.25; movaps xmm0,q; movaps out0,xmm0;");
    std::vector<CSoundProcess*> others;
    // Fills the table directly, without notes, so that the next process is the first one to be
    // refused.
    for (int i = 0; i < CInstPolyToMono::kMaxProcesses; ++i) {
        others.push_back(new CSoundProcess(nullptr, 4160));
        section.poly->AddVoiceProcess(others.back());
    }
    auto* extra = new CSoundProcess(nullptr, 4160);
    section.poly->AddVoiceProcess(extra);
    EXPECT_EQ(CInstPolyToMono::kMaxProcesses, section.poly->GetProcessCount());
    // A refused process gets no owner and leaves the count as it was.
    EXPECT_TRUE(extra->GetOwners().empty());
    extra->Detach(nullptr);

    // The process made for this note finds no room, so it must remain neither with the MIDI
    // component nor in the synth's live list.
    section.NoteOn(60);
    EXPECT_TRUE(section.midi->GetProcesses().empty());
    EXPECT_TRUE(section.s.Synth().GetLiveProcesses().empty());
    // Detaching the processes empties the table, and the same note then gets its voice.
    for (CSoundProcess* process : others)
        process->Detach(nullptr);
    EXPECT_EQ(0, section.poly->GetProcessCount());
    section.NoteOn(60);
    EXPECT_EQ(1u, section.midi->GetProcesses().size());
}

TEST(VoicesTest, ADeletedPolyToMonoLeavesTheOwnerListsOfItsProcesses)
{
    Section section("float q=0.25; movaps xmm0,q; movaps out0,xmm0;");
    section.NoteOn(60);
    CSoundProcess* process = section.midi->GetProcesses().at(0);
    // The two owners are the MIDI component that allocated the voice and the Poly to Mono that
    // sums it.
    ASSERT_EQ(2u, process->GetOwners().size());
    section.s.Schematic().Container().RemoveComponent(section.poly);
    EXPECT_EQ(std::vector<CInstCustom*>{section.midi}, process->GetOwners());
    section.midi->ResetVoices(); // no call reaches the deleted component
    EXPECT_TRUE(section.s.Synth().GetLiveProcesses().empty());
}

} // namespace
} // namespace korvane
