// The biquad filters run by hand, sample by sample: the biquad's impulse responses against a table worked out by
// hand, the coefficients against the bilinear low pass, the Low Pass Filter's magnitude against its own
// coefficients, the cut-off clamps, the denormal guard and the resonance floor.
#include "components/stream/Filters.h"
#include "runtime/SharedTables.h"
#include "support/AssembledProgram.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>

namespace korvane {
namespace {

using Lanes = std::array<float, 4>;
using test::AssembledProgram;

class FiltersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildSharedTables(); }
};

TEST_F(FiltersTest, BiquadImpulseResponsesMatchTheHandWorkedTable)
{
    // Lane 0: a0 .5, a1 .25, a2 .125, b1 -.5, b2 .25; lane 1 a plain gain of 2; lane 2 a one-pole feedback of .5;
    // lane 3 a delay of two samples through a2.
    AssembledProgram program(BiquadProgramText());
    program.SetLanes("in1", {0.5f, 2.0f, 1.0f, 0.0f});
    program.SetLanes("in2", {0.25f, 0.0f, 0.0f, 0.0f});
    program.SetLanes("in3", {0.125f, 0.0f, 0.0f, 1.0f});
    program.SetLanes("in4", {-0.5f, 0.0f, -0.5f, 0.0f});
    program.SetLanes("in5", {0.25f, 0.0f, 0.0f, 0.0f});
    const std::array<Lanes, 6> expected = {{
        {0.5f, 2.0f, 1.0f, 0.0f},
        {0.5f, 0.0f, 0.5f, 0.0f},
        {0.25f, 0.0f, 0.25f, 1.0f},
        {0.0f, 0.0f, 0.125f, 0.0f},
        {-0.0625f, 0.0f, 0.0625f, 0.0f},
        {-0.03125f, 0.0f, 0.03125f, 0.0f},
    }};
    for (std::size_t n = 0; n < expected.size(); ++n) {
        program.SetLanes("in0", n == 0 ? Lanes{1, 1, 1, 1} : Lanes{0, 0, 0, 0});
        // No control-rate gate: every counter runs the section.
        program.Run(1, static_cast<int>(n) * 3 + 1);
        for (int lane = 0; lane < 4; ++lane)
            EXPECT_EQ(expected[n][static_cast<std::size_t>(lane)], program.F("out0", lane)) << "n=" << n << " lane=" << lane;
    }
}

// The bilinear low pass at the cut-off the sine table resolves: K = tan(w/2) from the nearest table index.
struct Bilinear {
    double a0, a1, a2, b1, b2;
};

Bilinear BilinearLowPass(float cutoff, float q)
{
    const double index = std::nearbyint(static_cast<double>(cutoff) * 16384.0);
    const double k = std::tan(2.0 * M_PI * index / 65536.0);
    const double norm = 1.0 / (1.0 + k / q + k * k);
    const double a0 = k * k * norm;
    return {a0, 2.0 * a0, a0, 2.0 * (k * k - 1.0) * norm, (1.0 - k / q + k * k) * norm};
}

void ExpectCoefficient(double expected, float actual, const char* name, int lane)
{
    // Three approximate reciprocals of about 12 bits each.
    EXPECT_NEAR(expected, actual, 2e-3 * std::fabs(expected) + 1e-6) << name << " lane " << lane;
}

TEST_F(FiltersTest, FilterCoefficientsFollowTheBilinearFormulasWithinTheRcppsError)
{
    AssembledProgram program(FilterCoefficientsProgramText());
    const Lanes cutoff = {0.05f, 0.3f, 0.0f, 2.0f};
    const Lanes q = {0.707f, 2.0f, 10.0f, 0.5f};
    // Cut-offs outside the range act as its bounds.
    const Lanes effective = {0.05f, 0.3f, 0.01f, 0.997f};
    program.SetLanes("in0", cutoff);
    program.SetLanes("in1", q);
    program.Run(1, 8);
    for (int lane = 0; lane < 4; ++lane) {
        const std::size_t l = static_cast<std::size_t>(lane);
        const Bilinear b = BilinearLowPass(effective[l], q[l]);
        ExpectCoefficient(b.a0, program.F("out0", lane), "a0", lane);
        ExpectCoefficient(b.a1, program.F("out1", lane), "a1", lane);
        ExpectCoefficient(b.a2, program.F("out2", lane), "a2", lane);
        // The outputs labelled b0 and b1 carry the feedback coefficients b1 and b2.
        ExpectCoefficient(b.b1, program.F("out3", lane), "b1", lane);
        ExpectCoefficient(b.b2, program.F("out4", lane), "b2", lane);
        EXPECT_EQ(program.F("out0", lane), program.F("out2", lane));
        EXPECT_EQ(2.0f * program.F("out0", lane), program.F("out1", lane));
    }
    // Between control ticks the outputs keep their values.
    const float a0 = program.F("out0", 0);
    program.SetLanes("in0", {0.5f, 0.5f, 0.5f, 0.5f});
    for (int counter : {9, 10, 11}) {
        program.Run(1, counter);
        EXPECT_EQ(a0, program.F("out0", 0));
    }
    program.Run(1, 12);
    EXPECT_NE(a0, program.F("out0", 0));
}

TEST_F(FiltersTest, LowPassCutoffIsClampedToItsBounds)
{
    AssembledProgram low(LowPassFilterProgramText());
    low.SetLanes("in1", {0.005f, 0.0f, -3.0f, 0.001f});
    low.SetLanes("in2", {1, 1, 1, 1});
    low.Run(1, 0);
    AssembledProgram high(LowPassFilterProgramText());
    high.SetLanes("in1", {0.99f, 1.0f, 5.0f, 0.995f});
    high.SetLanes("in2", {1, 1, 1, 1});
    high.Run(1, 0);
    for (const char* cell : {"a0", "a1", "a2", "b1", "b2"}) {
        for (int lane = 1; lane < 4; ++lane) {
            EXPECT_EQ(low.F(cell, 0), low.F(cell, lane)) << cell;
            EXPECT_EQ(high.F(cell, 0), high.F(cell, lane)) << cell;
        }
    }
    // Both stay below half the sample rate: finite, positive coefficients.
    EXPECT_GT(high.F("a0", 0), 0.0f);
    EXPECT_TRUE(std::isfinite(high.F("b2", 0)));
}

// The squared response of one section with the program's own coefficients, at w radians per sample.
double SquaredSectionMagnitude(AssembledProgram& program, int lane, double w)
{
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    const std::complex<double> num = double(program.F("a0", lane)) + double(program.F("a1", lane)) * z1 +
                                     double(program.F("a2", lane)) * z2;
    const std::complex<double> den = 1.0 + double(program.F("b1", lane)) * z1 + double(program.F("b2", lane)) * z2;
    return std::norm(num / den);
}

TEST_F(FiltersTest, LowPassMagnitudeIsTheSquaredSectionResponse)
{
    // A sine of k cycles per 1000 samples through four cut-offs; the amplitude by correlation over whole periods
    // once the sections have settled.
    const Lanes cutoff = {0.1f, 0.02f, 0.3f, 0.1f};
    const Lanes q = {0.707f, 0.707f, 1.5f, 4.0f};
    for (int k : {10, 50, 150}) {
        AssembledProgram program(LowPassFilterProgramText());
        program.SetLanes("in1", cutoff);
        program.SetLanes("in2", q);
        const double w = 2.0 * M_PI * k / 1000.0;
        std::array<double, 4> s{}, c{};
        for (int n = 0; n < 6000; ++n) {
            const float x = static_cast<float>(std::sin(w * n));
            program.SetLanes("in0", {x, x, x, x});
            program.Run(1, n);
            if (n >= 5000) {
                for (std::size_t lane = 0; lane < 4; ++lane) {
                    s[lane] += program.F("out0", static_cast<int>(lane)) * std::sin(w * n);
                    c[lane] += program.F("out0", static_cast<int>(lane)) * std::cos(w * n);
                }
            }
        }
        for (int lane = 0; lane < 4; ++lane) {
            const std::size_t l = static_cast<std::size_t>(lane);
            const double amplitude = 2.0 / 1000.0 * std::hypot(s[l], c[l]);
            const double expected = SquaredSectionMagnitude(program, lane, w);
            EXPECT_NEAR(expected, amplitude, 0.01 * expected + 1e-5) << "k=" << k << " lane " << lane;
        }
    }
}

TEST_F(FiltersTest, LowPassSettlesAtItsDcGainForAConstantInput)
{
    AssembledProgram program(LowPassFilterProgramText());
    program.SetLanes("in0", {1.0f, -0.5f, 2.0f, 1.0f});
    program.SetLanes("in1", {0.1f, 0.2f, 0.5f, 0.9f});
    program.SetLanes("in2", {0.707f, 1.0f, 2.0f, 0.707f});
    for (int n = 0; n < 20000; ++n)
        program.Run(1, n);
    for (int lane = 0; lane < 4; ++lane) {
        const double gain = (double(program.F("a0", lane)) + program.F("a1", lane) + program.F("a2", lane)) /
                            (1.0 + program.F("b1", lane) + program.F("b2", lane));
        EXPECT_NEAR(program.F("in0", lane) * gain * gain, program.F("out0", lane), 1e-4) << lane;
        // Unity up to the rcpps error.
        EXPECT_NEAR(1.0, gain, 0.02) << lane;
    }
}

TEST_F(FiltersTest, DenormalGuardFlushesTinyStatesToExactlyZero)
{
    // With every coefficient 0 and no input, the second state takes the first through the guard.
    AssembledProgram program(BiquadProgramText());
    const Lanes tiny = {5.0e-26f, 5.3e-26f, 1e-40f, -1e-30f};
    program.SetLanes("d1", tiny);
    program.Run();
    EXPECT_EQ(0.0f, program.F("d2", 0));
    // Just above half the spacing of floats near 1e-18 survives as one whole spacing.
    EXPECT_NEAR(1.03e-25f, program.F("d2", 1), 0.01e-25f);
    EXPECT_EQ(0.0f, program.F("d2", 2));
    EXPECT_EQ(0.0f, program.F("d2", 3));
    EXPECT_EQ(0.0f, program.F("d1", 0));
}

TEST_F(FiltersTest, ResonanceAtZeroOrBelowKeepsTheOutputFinite)
{
    for (const std::string& text : {LowPassFilterProgramText(), FilterCoefficientsProgramText()}) {
        AssembledProgram program(text);
        const bool lowPass = text == LowPassFilterProgramText();
        program.SetLanes(lowPass ? "in1" : "in0", {0.1f, 0.1f, 0.5f, 0.9f});
        program.SetLanes(lowPass ? "in2" : "in1", {0.0f, -1.0f, -0.0f, 1e-30f});
        for (int n = 0; n < 2000; ++n) {
            if (lowPass)
                program.SetLanes("in0", {n % 7 == 0 ? 1.0f : 0.0f, 1, -1, 0.5f});
            program.Run(1, n);
            for (int lane = 0; lane < 4; ++lane) {
                for (const char* cell : {"out0", "out1", "out2", "out3", "out4"}) {
                    if (lowPass && cell != std::string("out0"))
                        continue;
                    ASSERT_TRUE(std::isfinite(program.F(cell, lane))) << cell << " lane " << lane << " n=" << n;
                }
            }
        }
    }
}

} // namespace
} // namespace korvane
