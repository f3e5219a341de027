// Mono Counter, Clock Cycles (its measuring bytes against bytes written out by hand) and Mono Test, and the frame
// components: the converters round trip, and the frame oscillators against a model of their frames computed here.
#include "components/stream/Frames.h"
#include "components/stream/Measurement.h"
#include "engine/CCompileTarget.h"
#include "registry/ConnectionKind.h"
#include "support/DataSchematic.h"
#include "support/StreamSchematic.h"
#include "support/VoiceSchematic.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvane {
namespace {

using test::Channel;
using test::StreamSchematic;
using test::TestComponent;

// Runs the measuring and frame components inside small schematics and compares their host outputs,
// internal cells and emitted bytes with values worked out in the tests. The counter and clock
// tests also write member fields directly, to reach a state such as a full count or a chosen cycle
// difference without running up to it. The frame tests chain a converter into frames, optionally
// an oscillator, and a converter back, so frame contents can be checked as ordinary samples. The
// oscillator model repeats the order in which frames are filled and computed, since the exact
// comparison depends on it.
constexpr int kMonoCounter = 343, kClockCycles = 284, kMonoTest = 12, kPolyToFrame = 153, kFrameToPoly = 151,
              kFramesSine = 152, kFramesTriangle = 161;

TEST(MonoCounterTest, CountsSamplesUntilAReset)
{
    StreamSchematic schematic;
    auto& counter = schematic.Add<CInstMonoCounter>(kMonoCounter);
    schematic.LaneOutputs(counter, 0);
    schematic.Compile();
    // The count is put out before it is raised, so three samples give 0, 1, 2 and the next run
    // starts at 3.
    const std::vector<Channel> out = schematic.Run(3);
    for (const Channel& lane : out)
        EXPECT_EQ((Channel{0, 1, 2}), lane);
    // A trigger with index 1 leaves the count alone; index 0 below is the one that resets it.
    counter.L2R_TriggerId(counter.NewUniqueId(), 1);
    EXPECT_EQ(3.0f, schematic.Run(1)[0][0]);
    counter.L2R_TriggerId(counter.NewUniqueId(), 0);
    EXPECT_EQ((Channel{0, 1}), schematic.Run(2)[2]);
    // A single-precision count stops at 2^24.
    std::fill(std::begin(counter.m_count), std::end(counter.m_count), 16777216.0f);
    // Adding 1 to 16777216 gives a value a float cannot hold, and it rounds back to 16777216.
    EXPECT_EQ((Channel{16777216.0f, 16777216.0f}), schematic.Run(2)[0]);
}

// Five notes do not fit the four lanes of one sound process, so a second one runs, and both pass
// through the same counter cells.
TEST(MonoCounterTest, TwoSoundProcessesAdvanceItTwicePerSample)
{
    test::VoiceSchematic schematic(test::VoiceSchematic::kAdsrType, {5, 5, 1.0f, 5, false});
    auto& counter = schematic.Add<CInstMonoCounter>(kMonoCounter);
    schematic.Link(counter, 0, *schematic.m_poly, 0);
    schematic.Compile();
    for (int note = 60; note < 65; ++note)
        schematic.NoteOn(note);
    schematic.Render(1);
    // The baseline is read after one rendered sample, so only the ten samples that follow count:
    // two processes times ten samples make 20.
    const float before = counter.m_count[0];
    schematic.Render(10);
    EXPECT_EQ(20.0f, counter.m_count[0] - before);
}

TEST(ClockCyclesTest, MeasuringBytesAgainstBytesWrittenByHand)
{
    EXPECT_EQ((std::array<std::uint8_t, 14>{0x53, 0x0F, 0x31, 0xBB, 0x78, 0x56, 0x34, 0x12, 0x89, 0x03, 0x89, 0x53,
                                            0x04, 0x5B}),
              TimeStampBytes(reinterpret_cast<const void*>(0x12345678)));
    StreamSchematic schematic;
    auto& clock = schematic.Add<CInstClockCycles>(kClockCycles);
    // The fill value marks untouched bytes, which is how the last check sees that nothing was
    // written past position 28.
    std::vector<std::uint8_t> buffer(64, 0xCC);
    CCompileTarget target(nullptr, 64);
    int position = 0;
    clock.R2L_Compile(5, &target, 1, buffer.data(), &position, 0);
    // Two sequences of 14 bytes, the one storing to m_start first and the one storing to m_end
    // right after it.
    ASSERT_EQ(28, position);
    const auto start = TimeStampBytes(&clock.m_start);
    const auto end = TimeStampBytes(&clock.m_end);
    EXPECT_TRUE(std::equal(start.begin(), start.end(), buffer.begin()));
    EXPECT_TRUE(std::equal(end.begin(), end.end(), buffer.begin() + 14));
    // Once per pass and stage; other stages write no bytes.
    clock.R2L_Compile(5, &target, 1, buffer.data(), &position, 0);
    // Still pass 5, but stage 2, so the position stays where stage 1 left it.
    clock.R2L_Compile(5, &target, 2, buffer.data(), &position, 0);
    EXPECT_EQ(28, position);
    // No room: nothing is written past the buffer and the pass fails.
    CCompileTarget small(nullptr, 30);
    // The new pass number lets the component emit again. Starting at 28, a target of 30 bytes has
    // two left, too few for a sequence of 14.
    clock.R2L_Compile(6, &small, 1, buffer.data(), &position, 0);
    EXPECT_EQ(28, position);
    EXPECT_TRUE(small.HasOverflowed());
    EXPECT_EQ(0xCC, buffer[28]);
}

TEST(ClockCyclesTest, PassesItsSignalThroughAndAveragesForty)
{
    StreamSchematic schematic;
    auto& clock = schematic.Add<CInstClockCycles>(kClockCycles);
    TestComponent& sink = schematic.Schematic().Add({kKindInt, kKindTrigger}, {});
    schematic.Link(clock, 1, sink, 0);
    schematic.Link(clock, 2, sink, 1);
    schematic.Input(clock, 0);
    schematic.Output(clock, 0);
    schematic.Compile();
    // Compared for exact equality, so the measuring code around the signal must leave tiny and
    // huge values unchanged to the bit.
    Channel in{0.1f, -3e-38f, 1e30f};
    EXPECT_EQ(in, schematic.Run(3, {in})[0]);
    EXPECT_GT(clock.m_end, clock.m_start);
    // Replaces the time stamps with a known difference before triggering with index 1, so the
    // average does not depend on real processor timing.
    const auto measure = [&](int cycles) {
        clock.m_start = 1000;
        clock.m_end = 1000 + static_cast<std::uint64_t>(cycles);
        clock.L2R_TriggerId(clock.NewUniqueId(), 1);
    };
    for (int i = 0; i < 5; ++i)
        measure(400);
    // The sum is divided by forty even while fewer measurements have been taken: 5 times 400 over
    // 40 is 50.
    EXPECT_EQ(50, clock.R2L_GetInt(0, 1));
    EXPECT_EQ(5, test::DataSchematic::Fires(sink, 0));
    EXPECT_EQ(5, test::DataSchematic::Fires(sink, 1));
    for (int i = 0; i < 40; ++i)
        measure(400);
    // Forty further measurements push out the earlier contents, so the average is now the full
    // 400.
    EXPECT_EQ(400, clock.R2L_GetInt(0, 1));
    clock.L2R_TriggerId(clock.NewUniqueId(), 0);
    // Five and forty measurements make 45 fires; the trigger with index 0 adds none.
    EXPECT_EQ(45, test::DataSchematic::Fires(sink, 1));
}

TEST(MonoTestTest, OutputsZeroAndInitialisesItsCells)
{
    StreamSchematic schematic;
    auto& test = schematic.Add<CInstMonoTest>(kMonoTest);
    schematic.Output(test, 0);
    schematic.Compile();
    EXPECT_EQ(Channel(4, 0.0f), schematic.Run(4)[0]);
    // The four output floats take 16 bytes, so the first declared cell starts right behind them,
    // and the third lies two 16-byte cells further on.
    EXPECT_EQ(test.m_outOffset + 16, test.m_declarations[0].offset);
    EXPECT_EQ(test.m_outOffset + 48, test.m_declarations[2].offset);
}

// ---- Frames ----

TEST(FramesTest, PolyThroughAFrameAndBack)
{
    StreamSchematic schematic;
    auto& toFrame = schematic.Add<CInstPolyToFrame>(kPolyToFrame);
    auto& toPoly = schematic.Add<CInstFrameToPoly>(kFrameToPoly);
    schematic.LaneInputs(toFrame, 0);
    schematic.Link(toFrame, 0, toPoly, 0);
    schematic.LaneOutputs(toPoly, 0);
    schematic.Compile();
    std::vector<Channel> in(4);
    // 600 samples cross two boundaries of the 256-sample frame. Since the lane stays below ten, n
    // * 10 + lane is different for every sample and lane, so a swapped lane or a shifted sample
    // would show.
    for (int n = 0; n < 600; ++n)
        for (int lane = 0; lane < 4; ++lane)
            in[static_cast<std::size_t>(lane)].push_back(static_cast<float>(n * 10 + lane));
    EXPECT_EQ(in, schematic.Run(600, in));
}

// Frames of one lane as the oscillator and the Poly to Frame before it compute them: the Freq frame fills entry by
// entry, and every 256 samples the output frame is computed from it before the samples of the block are read.
Channel FrameOscillatorModel(const Channel& freq, int count)
{
    float freqFrame[256] = {};
    float outFrame[256] = {};
    float phase = 0.0f;
    Channel out;
    for (int n = 0; n < count; ++n) {
        // Written before the block check, so a new frame sees only entry 0 of its own block and
        // the previous block's values in the rest. In the first block only entry 0 is nonzero:
        // sample 0 is the sine of phase 0, and the others stay at phase 0.37.
        freqFrame[n & 255] = freq[static_cast<std::size_t>(n)];
        if ((n & 255) == 0) {
            for (int i = 0; i < 256; ++i) {
                outFrame[i] = static_cast<float>(FrameSine(static_cast<long double>(0.0f) + phase));
                phase += freqFrame[i];
                // Subtracting the floor wraps both ways: 1.2 becomes 0.2 and -0.2 becomes 0.8.
                phase -= std::floor(phase);
                // A tiny negative phase such as -1e-9 plus 1 rounds to exactly 1.0f, which has to
                // become 0 to stay within the cycle.
                if (phase >= 1.0f)
                    phase = 0.0f;
            }
        }
        out.push_back(outFrame[n & 255]);
    }
    return out;
}

// The parameter is the type id of the oscillator to create.
class FrameOscillatorTest : public ::testing::TestWithParam<int> {};

TEST_P(FrameOscillatorTest, LaneZeroFollowsTheModelAndTheStatePhaseStaysWrapped)
{
    StreamSchematic schematic;
    auto& toFrame = schematic.Add<CInstPolyToFrame>(kPolyToFrame);
    CInstCustom* oscillator = schematic.Create(GetParam());
    // Must come before the links, which dereference the pointer; it also fails for a component
    // that is not built on the frame base.
    ASSERT_NE(nullptr, dynamic_cast<CFramesBase*>(oscillator));
    auto& toPoly = schematic.Add<CInstFrameToPoly>(kFrameToPoly);
    schematic.Input(toFrame, 0);
    schematic.Link(toFrame, 0, *oscillator, 0);
    schematic.Link(*oscillator, 0, toPoly, 0);
    schematic.Output(toPoly, 0);
    schematic.Compile();
    // Forty frames, so that the phase carried from one frame to the next is tested as well as the
    // phase within a frame.
    const int count = 256 * 40;
    const Channel freq(count, 0.37f);
    const Channel out = schematic.Run(count, {freq})[0];
    const Channel model = FrameOscillatorModel(freq, count);
    for (int n = 0; n < count; ++n)
        ASSERT_EQ(model[static_cast<std::size_t>(n)], out[static_cast<std::size_t>(n)]) << n;
}

INSTANTIATE_TEST_SUITE_P(Oscillators, FrameOscillatorTest, ::testing::Values(kFramesSine, kFramesTriangle),
                         [](const auto& info) { return info.param == kFramesSine ? "Sine" : "Triangle"; });

} // namespace
} // namespace korvane
