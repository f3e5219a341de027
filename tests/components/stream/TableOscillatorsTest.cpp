// Sine and Ramp programs run by hand, sample by sample, against the phase computed in the test.
#include "components/stream/TableOscillators.h"
#include "runtime/SharedTables.h"
#include "support/AssembledProgram.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace korvane {
namespace {

using Lanes = std::array<float, 4>;

// The oscillator phase as single-precision sums: phase += freq x factor, less 1 once when it reaches 1.
struct Phase {
    float value = 0.0f;
    float Advance(float increment)
    {
        value += increment;
        if (value >= 1.0f)
            value -= 1.0f;
        return value;
    }
};

class TableOscillatorsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildSharedTables(); }
};

TEST_F(TableOscillatorsTest, SineReadsTheTableAtPhasePlusPhaseInput)
{
    const Lanes freq = {0.01f, 0.1f, -0.02f, 0.0013f};
    const Lanes phaseIn = {0.0f, 0.25f, -0.3f, 1.7f};
    for (bool sse2 : {false, true}) {
        test::AssembledProgram program(SineProgramText(sse2));
        program.SetLanes("in0", freq);
        program.SetLanes("in1", phaseIn);
        std::array<Phase, 4> phase;
        for (int n = 1; n <= 3000; ++n) {
            program.Run(1, n);
            for (std::size_t lane = 0; lane < 4; ++lane) {
                const float p = phase[lane].Advance(freq[lane] * 0.5f);
                const float position = (p + phaseIn[lane]) * 65536.0f;
                const float actual = program.F("out0", static_cast<int>(lane));
                ASSERT_EQ(SineTable[std::lrint(position) & 65535], actual) << "sse2=" << sse2 << " n=" << n;
                // Against the sine itself, while the single-precision phase has not drifted far: Freq/2 cycles
                // per sample, offset by the Phase input.
                const double cycles = n * (freq[lane] * 0.5) + phaseIn[lane];
                if (n <= 500) {
                    ASSERT_NEAR(std::sin(2 * M_PI * cycles), actual, 1e-3) << "sse2=" << sse2 << " n=" << n;
                }
            }
        }
    }
}

TEST_F(TableOscillatorsTest, SineVariantsAgreeAndHandleTheEdgeFrequencies)
{
    // Freq 0 with Phase 0.25: the peak; Freq 1: sin 0 and sin pi alternately; a negative Phase reads from the end.
    const Lanes freq = {0.0f, 1.0f, 0.0f, 0.37f};
    const Lanes phaseIn = {0.25f, 0.0f, -0.25f, 0.0f};
    test::AssembledProgram x87(SineProgramText(false));
    test::AssembledProgram sse2(SineProgramText(true));
    for (test::AssembledProgram* program : {&x87, &sse2}) {
        program->SetLanes("in0", freq);
        program->SetLanes("in1", phaseIn);
    }
    for (int n = 0; n < 200; ++n) {
        x87.Run();
        sse2.Run();
        for (int lane = 0; lane < 4; ++lane)
            ASSERT_EQ(x87.I("out0", lane), sse2.I("out0", lane)) << "lane " << lane << " n=" << n;
        EXPECT_FLOAT_EQ(1.0f, x87.F("out0", 0));
        EXPECT_NEAR(0.0f, x87.F("out0", 1), 1e-6f);
        EXPECT_EQ(n % 2 == 0 ? 0.5f : 0.0f, x87.F("var", 1));
        EXPECT_FLOAT_EQ(-1.0f, x87.F("out0", 2));
    }
}

TEST_F(TableOscillatorsTest, RampRunsFromZeroUpToOneAndWrapsJustAboveZero)
{
    test::AssembledProgram program(RampProgramText());
    program.SetLanes("in0", {0.2f, 1.0f, -0.1f, 0.0f});
    std::array<Phase, 4> phase;
    for (int n = 1; n <= 10; ++n) {
        program.Run();
        EXPECT_EQ(phase[0].Advance(0.1f), program.F("out0", 0)) << n;
        if (n < 10) {
            EXPECT_NEAR(0.1f * static_cast<float>(n), program.F("out0", 0), 1e-6f) << n;
        }
        EXPECT_EQ(n % 2 == 1 ? 0.5f : 0.0f, program.F("out0", 1)) << n;
        // A negative frequency falls below zero without wrapping.
        EXPECT_NEAR(-0.05f * static_cast<float>(n), program.F("out0", 2), 1e-6f) << n;
        EXPECT_EQ(0.0f, program.F("out0", 3));
    }
    // The tenth sum lies just above 1.0 and loses exactly 1.0.
    EXPECT_GT(program.F("out0", 0), 0.0f);
    EXPECT_LT(program.F("out0", 0), 1e-6f);
}

TEST_F(TableOscillatorsTest, APhaseSumOfExactlyOneWrapsToZero)
{
    test::AssembledProgram program(RampProgramText());
    program.SetLanes("in0", {1.0f, 1.0f, 1.0f, 1.0f});
    program.SetLanes("var", {0.5f, 0.75f, 0.25f, 0.0f});
    program.Run();
    EXPECT_EQ(0.0f, program.F("out0", 0));
    EXPECT_EQ(0.25f, program.F("out0", 1));
    EXPECT_EQ(0.75f, program.F("out0", 2));
    EXPECT_EQ(0.5f, program.F("out0", 3));
}

} // namespace
} // namespace korvane
