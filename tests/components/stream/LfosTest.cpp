// The LFOs and Pitch to Freq run by hand against the same single-precision arithmetic worked out in the test, and
// Pitch to Freq in an engine whose sample rate changes.
#include "components/stream/Lfos.h"
#include "engine/CSynth.h"
#include "runtime/SharedTables.h"
#include "support/AssembledProgram.h"
#include "support/StreamSchematic.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace korvane {
namespace {

using Lanes = std::array<float, 4>;
using test::AssembledProgram;

// Feeds four-lane inputs to assembled programs, runs them one sample at a time with an explicit
// sample counter, and compares the output lanes with the same float arithmetic repeated in the
// test. The control-rate code acts when the counter is a multiple of four, so the tests keep their
// own phase and held values between those ticks. Suite setup fills the shared sine table first,
// because both the sine program and the expected values depend on it. The last test compiles the
// pitch converter into a schematic, where the synth's sample rate reaches it through its rate
// cell.
class LfosTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildSharedTables(); }
};

// Subtracts 1 at most once and never adds it, so a phase of 0.9 with an increment of 1.2 ends at
// 1.1 and a negative increment lets the phase fall without limit. The exact comparisons depend on
// these steps being the program's own.
float Advance(float& phase, float increment)
{
    phase += increment;
    if (phase >= 1.0f)
        phase -= 1.0f;
    return phase;
}

TEST_F(LfosTest, SineLfoAdvancesFourTimesFreqPerTickAndHoldsBetweenTicks)
{
    AssembledProgram program(SineLfoProgramText());
    const Lanes freq = {0.001f, 0.01f, -0.002f, 0.3f};
    const Lanes phaseIn = {0.0f, 0.25f, -0.5f, 0.0f};
    program.SetLanes("in0", freq);
    program.SetLanes("in1", phaseIn);
    Lanes phase = {};
    Lanes held = {};
    for (int n = 0; n < 2000; ++n) {
        program.Run(1, n);
        for (std::size_t lane = 0; lane < 4; ++lane) {
            if (n % 4 == 0) {
                // One tick stands for four samples, so a Freq of 0.001 moves the phase by 0.004
                // here.
                const float p = Advance(phase[lane], freq[lane] * 4.0f);
                // The phase input is added after the wrap and is not stored in the phase. Masking
                // the rounded position wraps negative values too: -0.5 gives -32768, which becomes
                // entry 32768, half a cycle in.
                held[lane] = SineTable[std::lrint((p + phaseIn[lane]) * 65536.0f) & 65535];
            }
            ASSERT_EQ(held[lane], program.F("out0", static_cast<int>(lane))) << "n=" << n << " lane " << lane;
        }
    }
    // Above a quarter cycle per sample the single subtraction no longer holds the phase below 1.
    EXPECT_GT(program.F("var", 3), 1.0f);
    // A negative phase never reaches the wrap at 1, so 500 ticks of -0.008 leave lane 2 near -4.
    EXPECT_LT(program.F("var", 2), 0.0f);
}

TEST_F(LfosTest, RampLfoAddsItsInputOncePerTick)
{
    AssembledProgram program(RampLfoProgramText());
    // Freq 1.0 lands exactly on the limit at each tick, which tells a wrap at "reaches 1" from one
    // at "exceeds 1".
    const Lanes freq = {0.01f, 0.3f, 1.0f, -0.1f};
    program.SetLanes("in0", freq);
    Lanes phase = {};
    for (int n = 0; n < 400; ++n) {
        program.Run(1, n);
        for (std::size_t lane = 0; lane < 4; ++lane) {
            if (n % 4 == 0)
                Advance(phase[lane], freq[lane]);
            // Unlike the sine LFO there is no factor of four: 400 samples make 100 ticks, and each
            // adds the input once.
            ASSERT_EQ(phase[lane], program.F("out0", static_cast<int>(lane))) << "n=" << n << " lane " << lane;
        }
    }
    EXPECT_EQ(0.0f, program.F("out0", 2));
    // 100 ticks of -0.1 come to about -10, and the bound of -9 leaves room for rounding.
    EXPECT_LT(program.F("out0", 3), -9.0f);
}

TEST_F(LfosTest, PitchToFreqPrintsItsConstantsToTenDecimals)
{
    float* rate = nullptr;
    const std::string text = PitchToFreqProgramText(&rate);
    // The digits are those of the float, not of the exact fraction: one twelfth prints as
    // 0.0833333358. The small coefficients lose digits at ten decimals, so 1/12! keeps only
    // 0.0000000021.
    for (const char* line :
         {"float twelve=12.0;\r\n", "float over12=0.0833333358;\r\n", "float ln2=0.6931471806;\r\n",
          "float minus=-57.0;\r\n", "float over6=0.1666666716;\r\n", "float over24=0.0416666679;\r\n",
          "float over120=0.0083333338;\r\n", "float overf6=0.0013888889;\r\n", "float overf7=0.0001984127;\r\n",
          "float overf8=0.0000248016;\r\n", "float overf9=0.0000027557;\r\n", "float overf10=0.0000002756;\r\n",
          "float overf11=0.0000000251;\r\n", "float overf12=0.0000000021;\r\n"})
        EXPECT_NE(std::string::npos, text.find(line)) << line;
}

// The program's arithmetic in single precision, with the constants the program carries.
float PolynomialFrequency(AssembledProgram& program, float pitch, float rate)
{
    // The order fixes the power each cell multiplies: the first goes with x squared and the last
    // with x to the twelfth.
    static const char* const kCells[] = {"over2",  "over6",  "over24",  "over120", "overf6", "overf7",
                                         "overf8", "overf9", "overf10", "overf11", "overf12"};
    // x is ln 2 times the distance from pitch 57 in octaves, so the series for e^x yields
    // 2^((pitch - 57) / 12). Pitch 69 gives x = 0.693 and a sum near 2. Regrouping the products
    // could change the last bit and break the exact comparison.
    const float x = (pitch + -57.0f) * program.F("over12") * program.F("ln2");
    float sum = x + 1.0f;
    float power = x;
    for (const char* cell : kCells) {
        power = power * x;
        sum = sum + power * program.F(cell);
    }
    // At pitch 57 the sum is 1 and the result is half the rate cell; at 69 the sum of about 2
    // cancels the half and leaves the cell's own value.
    return sum * rate * 0.5f;
}

TEST_F(LfosTest, PitchToFreqIsThePolynomialTimesTheRateCell)
{
    // Each cell holds 440 Hz over half a sample rate. Lanes 0 and 1 share a rate so that their
    // results can be compared as an octave.
    alignas(16) float rateCell[4] = {440.0f / 22050.0f, 440.0f / 22050.0f, 440.0f / 24000.0f, 0.02f};
    float* rate = rateCell;
    AssembledProgram program(PitchToFreqProgramText(&rate));
    const Lanes pitch = {69.0f, 57.0f, 0.0f, 127.0f};
    program.SetLanes("in0", pitch);
    program.Run(1, 4);
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_EQ(PolynomialFrequency(program, pitch[static_cast<std::size_t>(lane)], rateCell[lane]),
                  program.F("out0", lane)) << lane;
    EXPECT_NEAR(0.01995f, program.F("out0", 0), 1e-5f);
    EXPECT_NEAR(program.F("out0", 0) / 2.0f, program.F("out0", 1), 1e-7f);
    // Pitch 0 lies far enough from 57 that the twelfth-order polynomial parts from the exponential.
    const float exact = 440.0f * std::exp2((0.0f - 69.0f) / 12.0f) / 24000.0f;
    // x is about -3.29 here and the true exponential about 0.037, so the dropped thirteenth-order
    // term of roughly 0.0009 is some 2 percent of it, well over the 0.1 percent asked for.
    EXPECT_GT(std::fabs(exact - program.F("out0", 2)), 1e-3f * exact);
    // Off the control tick nothing changes.
    program.SetLanes("in0", {0, 0, 0, 0});
    // Counter 5 is not a multiple of four, so the zero pitch just set must not reach the output.
    program.Run(1, 5);
    EXPECT_NEAR(0.01995f, program.F("out0", 0), 1e-5f);
}

TEST_F(LfosTest, PitchToFreqFollowsTheEngineSampleRateAtTheNextTick)
{
    test::StreamSchematic schematic;
    auto& p2f = schematic.Add<CInstPitchToFreq>(35);
    schematic.Input(p2f, 0);
    schematic.Output(p2f, 0);
    schematic.Synth().SetSampleRate(44100);
    schematic.Compile();
    const test::Channel pitch(8, 69.0f);
    std::vector<test::Channel> out = schematic.Run(8, {pitch});
    EXPECT_NEAR(440.0f / 22050.0f, out[0][7], 1e-6f);
    schematic.Synth().SetSampleRate(48000);
    // The cell changes within SetSampleRate, before another sample runs; the output follows when a
    // tick next reads it.
    EXPECT_EQ(440.0f / 24000.0f, p2f.RateCell()[0]);
    out = schematic.Run(8, {pitch});
    // The first run covered two whole ticks of four samples, so this run opens on a tick and its
    // first sample already has the new rate.
    EXPECT_NEAR(440.0f / 24000.0f, out[0][0], 1e-6f);
    // Out of the schematic it no longer listens; back in, it takes the current rate at once.
    p2f.DetachLinks();
    schematic.Synth().SetSampleRate(96000);
    EXPECT_EQ(440.0f / 24000.0f, p2f.RateCell()[0]);
    p2f.AttachLinks();
    EXPECT_EQ(440.0f / 48000.0f, p2f.RateCell()[0]);
}

} // namespace
} // namespace korvane
