// The one-input stream functions run by hand: reciprocal, the control-rate quarter-wave sine and cosine, and the
// full-cycle cosine called Poly Tangent.
#include "components/stream/PolyFunctions.h"
#include "runtime/SharedTables.h"
#include "support/AssembledProgram.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace korvane {
namespace {

// Runs the one-input programs on chosen lanes and checks them against the sine table, the C++ math
// functions or the bounds of the approximate reciprocal. The sine and cosine programs recompute
// only when the sample counter passed to Run is a multiple of four, so that counter decides
// whether a run changes the output. The tangent and reciprocal programs do not wait for such a
// tick. The expected table positions come from the fixture's helpers, which need the shared tables
// built by the suite setup.
constexpr float kInf = std::numeric_limits<float>::infinity();

class PolyFunctionsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildSharedTables(); }

    // The sine table entry nearest to a float position, as the lookup rounds it (ties to even).
    static float Entry(float position) { return SineTable[std::lrint(position) & 65535]; }
    // One unit of input spans a quarter of the 65536 entries: 0.5 gives position 8192. The limit
    // works only from above, so 1.0 stops at about 16334.8, while -0.5 goes to -8192 and is
    // wrapped by the mask in Entry.
    static float QuarterPosition(float x) { return (x < 0.997f ? x : 0.997f) * 65536.0f * 0.25f; }
};

TEST_F(PolyFunctionsTest, InvertIsTheApproximateReciprocal)
{
    test::AssembledProgram program(PolyInvertProgramText());
    const std::array<float, 4> inputs = {4.0f, -3.0f, 0.001f, 1e6f};
    program.SetLanes("in0", inputs);
    program.Run();
    for (int lane = 0; lane < 4; ++lane) {
        const float x = inputs[static_cast<std::size_t>(lane)];
        // The allowed relative error, 1.5 / 4096, is the one the processor guarantees for its
        // approximate reciprocal. The reference quotient is taken in double so its own rounding
        // does not count.
        EXPECT_LE(std::abs(program.F("out0", lane) - 1.0 / x), std::abs(1.0 / x) * 1.5 / 4096) << x;
    }
    // Zeros must give infinities of their own sign. For the infinite inputs the comparison with
    // 0.0f accepts a zero of either sign.
    program.SetLanes("in0", {0.0f, -0.0f, kInf, -kInf});
    program.Run();
    EXPECT_EQ(kInf, program.F("out0", 0));
    EXPECT_EQ(-kInf, program.F("out0", 1));
    EXPECT_EQ(0.0f, program.F("out0", 2));
    EXPECT_EQ(0.0f, program.F("out0", 3));
}

TEST_F(PolyFunctionsTest, SineIsAQuarterWaveClampedBelowOne)
{
    test::AssembledProgram program(PolySineProgramText());
    const std::array<float, 4> inputs = {0.0f, 0.5f, 1.0f, -0.5f};
    program.SetLanes("in0", inputs);
    program.Run(1, 0);
    for (int lane = 0; lane < 4; ++lane) {
        const float x = inputs[static_cast<std::size_t>(lane)];
        EXPECT_EQ(Entry(QuarterPosition(x)), program.F("out0", lane)) << x;
        // Neighbouring entries differ by at most about 0.0001, and rounding to the nearest one
        // halves that, so 1e-4 covers the lookup error.
        EXPECT_NEAR(std::sin(M_PI / 2 * std::min(x, 0.997f)), program.F("out0", lane), 1e-4) << x;
    }
    EXPECT_LT(program.F("out0", 2), 1.0f);
    // The clamped input 0.997 still reaches a sine of about 0.99999.
    EXPECT_GT(program.F("out0", 2), 0.9999f);
}

TEST_F(PolyFunctionsTest, SineAndCosineUpdateOnlyEveryFourthSample)
{
    test::AssembledProgram sine(PolySineProgramText());
    test::AssembledProgram cosine(PolyCosineProgramText());
    for (test::AssembledProgram* program : {&sine, &cosine}) {
        program->SetLanes("in0", {0.0f, 0.0f, 0.0f, 0.0f});
        // Counter 8 is a tick, so both programs now hold the results for input 0: sine 0 and
        // cosine 1.
        program->Run(1, 8);
    }
    EXPECT_EQ(0.0f, sine.F("out0", 0));
    EXPECT_FLOAT_EQ(1.0f, cosine.F("out0", 0));
    // Counters 9 to 11 lie between ticks; the new input 0.5 is already set but the outputs must
    // keep the values from counter 8.
    for (int counter = 9; counter < 12; ++counter) {
        for (test::AssembledProgram* program : {&sine, &cosine}) {
            program->SetLanes("in0", {0.5f, 0.5f, 0.5f, 0.5f});
            program->Run(1, counter);
        }
        EXPECT_EQ(0.0f, sine.F("out0", 3)) << counter;
        EXPECT_FLOAT_EQ(1.0f, cosine.F("out0", 3)) << counter;
    }
    // Counter 12 is the next tick, and it takes up the input left in place by the loop.
    sine.Run(1, 12);
    cosine.Run(1, 12);
    EXPECT_NEAR(std::sqrt(0.5), sine.F("out0", 1), 1e-4);
    EXPECT_NEAR(std::sqrt(0.5), cosine.F("out0", 1), 1e-4);
}

TEST_F(PolyFunctionsTest, CosineIsTheQuarterWaveShiftedByAQuarterTable)
{
    test::AssembledProgram program(PolyCosineProgramText());
    const std::array<float, 4> inputs = {0.0f, 0.25f, 2.0f, -0.5f};
    program.SetLanes("in0", inputs);
    program.Run(1, 4);
    for (int lane = 0; lane < 4; ++lane) {
        const float x = inputs[static_cast<std::size_t>(lane)];
        // 16384 entries are a quarter cycle, which turns the sine into a cosine. The shift comes
        // after the clamp: input 2.0 is first limited to 0.997 and ends near position 32718.8,
        // where the cosine is almost 0.
        EXPECT_EQ(Entry(QuarterPosition(x) + 16384.0f), program.F("out0", lane)) << x;
        EXPECT_NEAR(std::cos(M_PI / 2 * std::min(x, 0.997f)), program.F("out0", lane), 1e-4) << x;
    }
}

TEST_F(PolyFunctionsTest, TangentIsTheCosineOfAnInputInCyclesEverySample)
{
    test::AssembledProgram program(PolyTangentProgramText());
    program.SetLanes("in0", {0.0f, 0.25f, 0.5f, -0.125f});
    // Counter 3 is not a multiple of four, so correct outputs here show that this program does not
    // wait for a tick.
    program.Run(1, 3);
    EXPECT_FLOAT_EQ(1.0f, program.F("out0", 0));
    // A quarter cycle of input plus the quarter-cycle shift makes half the table, entry 32768.
    EXPECT_EQ(SineTable[32768], program.F("out0", 1));
    EXPECT_NEAR(0.0f, program.F("out0", 1), 1e-6f);
    EXPECT_FLOAT_EQ(-1.0f, program.F("out0", 2));
    EXPECT_NEAR(std::sqrt(0.5), program.F("out0", 3), 1e-6);
}

} // namespace
} // namespace korvane
