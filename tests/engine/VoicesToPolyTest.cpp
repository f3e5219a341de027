// Voices to Poly behind a MidiToVoices: the same notes play sample for sample as through MIDI to Poly, stolen
// voices change their channel's note and come back, ended voices go back to their MidiToVoices, and the Gate
// output copies the gate mask with the bytes written out by hand.
#include "support/VoiceSchematic.h"

#include "engine/CCompileTarget.h"
#include "engine/CSoundProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace korvane {
namespace {

using test::EnvelopePins;
using test::VoiceAllocationPins;
using test::VoiceSchematic;
using test::VoiceSourceType;

const EnvelopePins kHold{40, 80, 0.5f, 120, true};

// Sixteen overlapping notes of a Sawtooth times an envelope, with releases in the attack and after the decay,
// rendered in pieces until every voice has ended; answers the samples and the most processes at once.
std::pair<std::vector<float>, std::size_t> PlaySixteenNotes(VoiceSchematic& s)
{
    std::vector<float> out;
    std::size_t mostProcesses = 0;
    for (int t = 0; t < 3600; t += 7) {
        for (int v = 0; v < 16; ++v) {
            const int note = 36 + 3 * v;
            if (t == 21 * v)
                s.NoteOn(note, 40 + 5 * v);
            if (t == 21 * v + (v % 3 == 0 ? 35 : 1204))
                s.NoteOff(note);
        }
        mostProcesses = std::max(mostProcesses, s.m_midi->GetProcesses().size());
        const auto piece = s.Render(7);
        out.insert(out.end(), piece.begin(), piece.end());
    }
    return {out, mostProcesses};
}

TEST(VoicesToPolyTest, SixteenNotesPlaySampleForSampleAsThroughMidiToPoly)
{
    for (int envelope : {VoiceSchematic::kAdsrType, VoiceSchematic::kAdsrSampleRateType}) {
        const EnvelopePins pins{44, 441, 0.7f, 882, true};
        VoiceSchematic notes(envelope, pins, true);
        VoiceSchematic voices(envelope, pins, true, VoiceSourceType::VoicesToPoly);
        const auto expected = PlaySixteenNotes(notes);
        const auto played = PlaySixteenNotes(voices);
        ASSERT_EQ(expected.first, played.first) << envelope;
        EXPECT_NE(0.0f, *std::max_element(expected.first.begin(), expected.first.end()));
        EXPECT_EQ(4u, expected.second);
        EXPECT_EQ(4u, played.second);
        // Every voice ended and was handed back.
        EXPECT_TRUE(voices.m_midi->GetProcesses().empty());
        EXPECT_TRUE(voices.m_allocator->GetVoices().empty());
        EXPECT_EQ(voices.m_midi->R2L_GetString(0, 0, nullptr), "No Sound Processes");
    }
}

TEST(VoicesToPolyTest, AStolenVoiceTakesTheNewNoteAndGivesItBackOnRelease)
{
    VoiceSchematic s(VoiceSchematic::kAdsrSampleRateType, kHold, false, VoiceSourceType::VoicesToPoly,
                     VoiceAllocationPins{2, true, false, false});
    s.NoteOn(60, 90);
    s.NoteOn(62);
    s.Render(300); // past attack and decay: both voices sustain
    CSoundProcess& process = *s.m_midi->GetProcesses().at(0);
    ASSERT_EQ(3.0f, s.StageLane(process, 0));
    EXPECT_EQ(VoiceVelocity(90), VoiceSchematic::CellLane(process, s.m_midi->R2L_GetOffset(2), 0));
    EXPECT_EQ(VoiceFrequency(&s.Synth(), 60), VoiceSchematic::CellLane(process, s.m_midi->R2L_GetOffset(0), 0));

    s.NoteOn(64, 70); // steals the voice of 60 without a retrigger
    EXPECT_EQ(1u, s.m_midi->GetProcesses().size());
    EXPECT_EQ(64, process.m_note[0]);
    EXPECT_EQ(VoiceVelocity(70), VoiceSchematic::CellLane(process, s.m_midi->R2L_GetOffset(2), 0));
    EXPECT_EQ(VoiceFrequency(&s.Synth(), 64), VoiceSchematic::CellLane(process, s.m_midi->R2L_GetOffset(0), 0));
    EXPECT_TRUE(process.IsOn(0));
    EXPECT_EQ(3.0f, s.StageLane(process, 0)); // the envelope goes on
    EXPECT_EQ(process.FindVoiceTag(static_cast<std::uint32_t>(s.m_allocator->GetVoices().back().id)), 0);

    s.NoteOff(64); // 60 is still held: the voice returns to it
    EXPECT_EQ(60, process.m_note[0]);
    EXPECT_TRUE(process.IsOn(0));
    s.Render(16);
    EXPECT_EQ(std::string("Sound Processes = 1\n\n***** Process 1 : Notes = 2 ****\n\n"
                          "Channel 1 midi=60 note=On channel=Used releases=1\n"
                          "Channel 2 midi=62 note=On channel=Used releases=2\n"
                          "Channel 3 midi=256 note=Off channel=Free releases=1\n"
                          "Channel 4 midi=256 note=Off channel=Free releases=1\n"),
              s.m_midi->R2L_GetString(0, 0, nullptr));

    s.NoteOff(60);
    EXPECT_TRUE(process.IsReleasing(0));
    EXPECT_EQ(2u, s.m_allocator->GetVoices().size()); // until the release ends
    for (int i = 0; i < 100 && s.m_allocator->GetVoices().size() == 2; ++i)
        s.Render(16);
    ASSERT_EQ(1u, s.m_allocator->GetVoices().size());
    EXPECT_EQ(62, s.m_allocator->GetVoices()[0].note);
    EXPECT_TRUE(process.IsFree(0));
}

TEST(VoicesToPolyTest, AStealWithRetriggerRestartsTheEnvelope)
{
    VoiceSchematic s(VoiceSchematic::kAdsrSampleRateType, kHold, false, VoiceSourceType::VoicesToPoly,
                     VoiceAllocationPins{1, false, true, false});
    s.NoteOn(60);
    s.Render(300);
    CSoundProcess& process = *s.m_midi->GetProcesses().at(0);
    ASSERT_EQ(3.0f, s.StageLane(process, 0));
    s.NoteOn(67);
    EXPECT_EQ(67, process.m_note[0]);
    EXPECT_EQ(1.0f, s.StageLane(process, 0));
    EXPECT_TRUE(s.m_allocator->GetStolenNotes().empty()); // no Hold
}

TEST(VoicesToPolyTest, AnUpdateOfAReleasingVoiceStartsItsEnvelopeAgain)
{
    VoiceSchematic s(VoiceSchematic::kAdsrSampleRateType, kHold, false, VoiceSourceType::VoicesToPoly,
                     VoiceAllocationPins{1, false, false, false});
    s.NoteOn(60);
    s.Render(300);
    s.NoteOff(60);
    s.Render(4);
    CSoundProcess& process = *s.m_midi->GetProcesses().at(0);
    ASSERT_TRUE(process.IsReleasing(0));
    s.NoteOn(62); // the releasing voice is the oldest: it is updated
    EXPECT_TRUE(process.IsOn(0));
    EXPECT_EQ(62, process.m_note[0]);
    EXPECT_EQ(1.0f, s.StageLane(process, 0));
}

TEST(VoicesToPolyTest, WithoutARunningSectionNewVoicesAreIgnored)
{
    test::StreamSchematic s;
    auto& allocator = s.Add<CInstMidiToVoices>(365);
    auto& source = s.Add<CInstMidiToPoly>(366);
    s.Link(allocator, 0, source, 0);
    s.Compile();
    source.L2R_VoiceNew(s.Synth().NewUniqueId(), 7, 60, 100.0f, &allocator, 0);
    EXPECT_TRUE(source.GetProcesses().empty());
    EXPECT_EQ("Voices to Poly", source.GetDisplayName());
}

TEST(VoicesToPolyTest, AMidiToVoicesThatLeavesIsNoLongerTold)
{
    VoiceSchematic s(VoiceSchematic::kAdsrSampleRateType, kHold, false, VoiceSourceType::VoicesToPoly);
    s.NoteOn(60);
    CSoundProcess& process = *s.m_midi->GetProcesses().at(0);
    EXPECT_EQ(s.m_allocator, process.m_pVoiceReleaseListener);
    s.m_allocator->DetachLinks();
    EXPECT_EQ(nullptr, process.m_pVoiceReleaseListener);
}

TEST(VoicesToPolyTest, TheGateOutputCopiesTheGateMaskInStageOne)
{
    VoiceSchematic s(VoiceSchematic::kAdsrSampleRateType, kHold, false, VoiceSourceType::VoicesToPoly);
    std::vector<std::uint8_t> buffer(64, 0xCC);
    CCompileTarget target(nullptr, static_cast<int>(buffer.size()));
    int position = 0;
    s.m_midi->R2L_Compile(s.Synth().NewUniqueId(), &target, 1, buffer.data(), &position, 3);
    const auto gate = static_cast<std::uint32_t>(s.m_midi->R2L_GetOffset(3));
    // movaps xmm0,[ebp+4112]; movaps [ebp+gate],xmm0
    const std::vector<std::uint8_t> expected{0x0F, 0x28, 0x85, 0x10, 0x10, 0x00, 0x00,
                                             0x0F, 0x29, 0x85, std::uint8_t(gate), std::uint8_t(gate >> 8),
                                             std::uint8_t(gate >> 16), std::uint8_t(gate >> 24)};
    EXPECT_EQ(expected, std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + position));

    position = 0;
    s.m_midi->R2L_Compile(s.Synth().NewUniqueId(), &target, 2, buffer.data(), &position, 3);
    s.m_midi->R2L_Compile(s.Synth().NewUniqueId(), &target, 1, buffer.data(), &position, 2);
    EXPECT_EQ(0, position); // other stages and outputs emit nothing
}

} // namespace
} // namespace korvane
