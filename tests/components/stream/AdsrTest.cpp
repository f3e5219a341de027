// The ADSR envelopes played as voices of a plug-in engine: one note at a time, the Mono Out carries the envelope of
// its lane, which must follow the envelope computed tick by tick in the test. The lane parameters written at a
// voice start are checked against values worked out by hand.
#include "support/VoiceSchematic.h"

#include "engine/CSoundProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

using test::AdsrLaneModel;
using test::EnvelopePins;
using test::VoiceSchematic;

struct EnvelopeCase {
    const char* name;
    EnvelopePins pins;
    int releaseAt; // samples after the note-on
    int length;
};

const EnvelopeCase kCases[] = {
    {"held note sustains, then releases", {100, 200, 0.6f, 300, true}, 1500, 2200},
    {"release during attack falls from the level reached", {800, 200, 0.6f, 400, true}, 300, 1000},
    {"times below the minimum", {0, -3, 0.5f, 1, true}, 40, 100},
    {"sustain of one or more", {50, 50, 1.5f, 100, true}, 300, 500},
    {"sustain below zero", {60, 60, -0.25f, 100, true}, 300, 500},
    {"long release", {20, 20, 0.3f, 5000, true}, 100, 5300},
};

void Play(int type, const EnvelopeCase& c, int blockLength)
{
    const bool controlRate = type == VoiceSchematic::kAdsrType;
    VoiceSchematic s(type, c.pins);
    // Start on a counter that is not a multiple of 4, so the control-rate gate shows.
    s.Render(3);
    s.NoteOn(60);
    AdsrLaneModel model(controlRate, ComputeAdsrLaneParameters(controlRate, c.pins.attack, c.pins.decay,
                                                               c.pins.sustain, c.pins.release));
    int t = 0;
    while (t < c.length) {
        const int count = std::min(blockLength, (t < c.releaseAt ? c.releaseAt : c.length) - t);
        const std::int32_t counter = s.Synth().m_sampleCounter;
        const test::Channel out = s.Render(count);
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(model.Step(counter + i), out[static_cast<std::size_t>(i)]) << c.name << " t=" << t + i;
        t += count;
        if (t == c.releaseAt) {
            s.NoteOff(60);
            model.Release();
        }
    }
    // The sampling-rate envelope starts its release from a negative sustain level upwards: its value stays just
    // above 0 and the voice does not finish.
    if (!controlRate && c.pins.sustain < 0.0f) {
        EXPECT_EQ(4.0f, model.Stage()) << c.name;
        EXPECT_GT(model.Value(), 0.0f) << c.name;
        return;
    }
    // The envelope has finished at stage 5, and its voice with it.
    EXPECT_EQ(5.0f, model.Stage()) << c.name;
    EXPECT_TRUE(s.m_midi->GetProcesses().empty()) << c.name;
}

TEST(AdsrTest, TheControlRateEnvelopeFollowsItsTicks)
{
    for (const EnvelopeCase& c : kCases)
        Play(VoiceSchematic::kAdsrType, c, 64);
}

TEST(AdsrTest, TheSampleRateEnvelopeFollowsItsTicks)
{
    for (const EnvelopeCase& c : kCases)
        Play(VoiceSchematic::kAdsrSampleRateType, c, 37);
}

TEST(AdsrTest, TheControlRateOutputChangesOnlyOnEveryFourthSample)
{
    VoiceSchematic s(VoiceSchematic::kAdsrType, {400, 200, 0.5f, 300, true});
    s.Render(2);
    s.NoteOn(60);
    const std::int32_t counter = s.Synth().m_sampleCounter;
    const test::Channel out = s.Render(200);
    for (std::size_t i = 1; i < out.size(); ++i) {
        if ((counter + static_cast<int>(i)) % 4 != 0)
            EXPECT_EQ(out[i - 1], out[i]) << i;
        else
            EXPECT_LT(out[i - 1], out[i]) << i;
    }
}

// Lane cells after a voice start, worked out by hand: sustain, attack, decay, release, relSamples.
TEST(AdsrTest, AVoiceStartWritesTheLaneParametersFromThePins)
{
    const struct {
        int type;
        EnvelopePins pins;
        float cells[5];
    } cases[] = {
        {VoiceSchematic::kAdsrType, {4, 10, 0.5f, 10, true}, {0.5f, 0.8f, -0.2f, -0.2f, -2.0f}},
        {VoiceSchematic::kAdsrType, {20, 0, -0.5f, 8, true}, {-0.5f, 0.2f, -1.2f, 0.0f, -2.0f}},
        {VoiceSchematic::kAdsrSampleRateType, {1, 4, 0.5f, 8, true}, {0.5f, 0.5f, -0.125f, -0.0625f, -8.0f}},
        {VoiceSchematic::kAdsrSampleRateType, {8, -1, -0.5f, 2, true}, {-0.5f, 0.125f, -0.75f, 0.25f, -2.0f}},
    };
    const char* const names[] = {"sustain", "attack", "decay", "release", "relSamples"};
    for (const auto& c : cases) {
        VoiceSchematic s(c.type, c.pins);
        s.NoteOn(60);
        s.NoteOn(62);
        const CSoundProcess& process = *s.m_midi->GetProcesses().at(0);
        for (int cell = 0; cell < 5; ++cell) {
            const int offset = s.m_envelope->m_pCode->FindVar(names[cell])->GetDataOffset();
            for (int lane : {0, 1})
                EXPECT_EQ(c.cells[cell], VoiceSchematic::CellLane(process, offset, lane))
                    << c.type << " " << names[cell] << " lane " << lane;
        }
    }
}

TEST(AdsrTest, HoldChoosesTheAwaitedReleaseList)
{
    for (bool hold : {true, false}) {
        VoiceSchematic s(VoiceSchematic::kAdsrSampleRateType, {10, 10, 0.5f, 10, hold});
        s.NoteOn(60);
        const CSoundProcess& process = *s.m_midi->GetProcesses().at(0);
        EXPECT_EQ(hold ? 1 : 0, process.GetReleaseRecordCount(0)) << hold;
        EXPECT_EQ(hold ? 0 : 1, process.GetReleaseRecord2Count(0)) << hold;
    }
}

TEST(AdsrTest, ResettingTheReleaseSlopeClearsTheLaneFlag)
{
    VoiceSchematic s(VoiceSchematic::kAdsrSampleRateType, {10, 10, 0.5f, 10, true});
    s.NoteOn(60);
    s.Render(40);
    s.NoteOff(60);
    s.Render(2);
    CSoundProcess& process = *s.m_midi->GetProcesses().at(0);
    const int offset = s.m_envelope->m_pCode->FindVar("bcalculated")->GetDataOffset();
    EXPECT_EQ(1.0f, VoiceSchematic::CellLane(process, offset, 0));
    s.m_poly->ResetReleaseSlopes(&process, 0);
    EXPECT_EQ(0.0f, VoiceSchematic::CellLane(process, offset, 0));
}

TEST(AdsrTest, NamesAndDescriptions)
{
    VoiceSchematic s(VoiceSchematic::kAdsrType, {10, 10, 0.5f, 10, true});
    CInstCustom* sampleRate = s.Create(VoiceSchematic::kAdsrSampleRateType);
    EXPECT_EQ("ADSR", s.m_envelope->GetDisplayName());
    EXPECT_EQ("ADSR (sampling rate)", sampleRate->GetDisplayName());
    const std::string sentence =
        "Attack, Decay, Sustain and Release. The classic envelope generator using linear segments";
    EXPECT_EQ(sentence, s.m_envelope->GetDescription());
    EXPECT_EQ(sentence + "\nThis component is the same as the ADSR but ut runs at sampling rate for greater "
                         "accuracy. Use this if you want to use very short Attacks and require high precision",
              sampleRate->GetDescription());
}

} // namespace
} // namespace korvane
