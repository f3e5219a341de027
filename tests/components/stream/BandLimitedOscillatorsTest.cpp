// The band-limited oscillator programs run by hand against the sawtooth and triangle tables: the row each
// frequency picks, the phase increment of each member and the interpolation between neighbouring entries.
#include "components/stream/BandLimitedOscillators.h"
#include "runtime/WaveTables.h"
#include "support/AssembledProgram.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

namespace korvane {
namespace {

using Lanes = std::array<float, 4>;

struct Member {
    const char* name;
    std::function<std::string()> text;
    const float* table;
    double rowNumerator; // the row comes from rowNumerator / f
    double rowOffset;    // ... plus this, rounded
    float increment;     // phase increment per unit of Freq
    bool interpolate;
};

const std::array<Member, 6>& Members()
{
    static const std::array<Member, 6> members = {{
        {"Sawtooth", [] { return SawtoothProgramText(false); }, SawTable, 1.0, -0.5, 0.5f, true},
        {"Sawtooth SSE2", [] { return SawtoothProgramText(true); }, SawTable, 1.0, -0.5, 0.5f, true},
        {"Sawtooth DB", SawtoothDBProgramText, SawTable, 2.0, -0.5, 0.5f, true},
        {"Sawtooth HB", SawtoothHBProgramText, SawTable, 0.5, -0.5, 0.5f, true},
        {"Sawtooth NI", SawtoothNIProgramText, SawTable, 0.5, -0.5, 1.0f, false},
        {"Triangle", TriangleProgramText, TriangleTable, 0.25, 0.0, 1.0f, true},
    }};
    return members;
}

// The row a frequency reads: the nearest integer (ties to even) to min(numerator / f, 255) + offset.
int Row(const Member& m, float freq)
{
    const double reciprocal = freq == 0.0f ? HUGE_VAL : m.rowNumerator / freq;
    return static_cast<int>(std::nearbyint(std::min(reciprocal, 255.0) + m.rowOffset)) & 255;
}

// The expected output at a position (phase + Phase input) x 2048 in a row.
float Expected(const Member& m, int row, float position)
{
    const float* entries = m.table + row * kWaveRowLength;
    const long lower = std::lrint(position);
    const float fLower = entries[lower & 2047];
    if (!m.interpolate)
        return fLower;
    const float fUpper = entries[(lower + 1) & 2047];
    const auto rest = static_cast<float>(static_cast<double>(lower) - position);
    return static_cast<float>(fLower + (static_cast<double>(fLower) - fUpper) * rest);
}

class BandLimitedOscillatorsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test::TempFolder folder;
        BuildSawTable(folder.Path().string());
        BuildTriangleTable(folder.Path().string());
    }
};

TEST_F(BandLimitedOscillatorsTest, EveryMemberReadsItsRowAtItsPhase)
{
    // Row numerators over these frequencies stay clear of the integers where the approximate reciprocal could
    // tip the row choice; Freq 0 reads row 254 (Triangle 255).
    const Lanes freq = {1.0f / 40.25f, 1.0f / 3.3f, 1.0f / 150.7f, 0.0f};
    const Lanes phaseIn = {0.0f, 0.3f, -0.45f, 0.5f};
    for (const Member& m : Members()) {
        test::AssembledProgram program(m.text());
        program.SetLanes("in0", freq);
        program.SetLanes("in1", phaseIn);
        std::array<float, 4> phase{};
        for (int n = 0; n < 2500; ++n) {
            program.Run(1, n);
            for (std::size_t lane = 0; lane < 4; ++lane) {
                phase[lane] += freq[lane] * m.increment;
                if (phase[lane] >= 1.0f)
                    phase[lane] -= 1.0f;
                const float position = (phase[lane] + phaseIn[lane]) * 2048.0f;
                const int row = Row(m, freq[lane]);
                ASSERT_NEAR(Expected(m, row, position), program.F("out0", static_cast<int>(lane)), 2e-7f)
                    << m.name << " lane " << lane << " n=" << n << " row " << row;
            }
        }
        // The row offset in bytes, for the record.
        EXPECT_EQ(Row(m, 0.0f) * 8192, program.I("waveIndex", 3)) << m.name;
    }
}

TEST_F(BandLimitedOscillatorsTest, HighFrequenciesReadTheSilentRow)
{
    // Sawtooth falls silent from Freq 1, HB, NI and Triangle from 0.5, DB from 2 (a little above, for the
    // approximate reciprocal).
    const std::array<Lanes, 6> silentFreqs = {{{1.02f, 1.5f, 3.0f, 40.0f},
                                               {1.02f, 1.5f, 3.0f, 40.0f},
                                               {2.05f, 2.5f, 3.0f, 40.0f},
                                               {0.51f, 0.7f, 1.0f, 2.0f},
                                               {0.51f, 0.7f, 1.0f, 2.0f},
                                               {0.51f, 0.7f, 1.0f, 2.0f}}};
    for (std::size_t i = 0; i < Members().size(); ++i) {
        const Member& m = Members()[i];
        test::AssembledProgram program(m.text());
        program.SetLanes("in0", silentFreqs[i]);
        for (int n = 0; n < 50; ++n) {
            program.Run();
            for (int lane = 0; lane < 4; ++lane) {
                ASSERT_EQ(0.0f, program.F("out0", lane)) << m.name << " lane " << lane;
                ASSERT_EQ(0, program.I("waveIndex", lane)) << m.name << " lane " << lane;
            }
        }
    }
}

TEST_F(BandLimitedOscillatorsTest, AReciprocalOnAnIntegerMayTipTheRowOneDown)
{
    // 1/0.01 = 100: row 100 (99.5 goes to the even neighbour), or 99 where the approximate reciprocal comes out just
    // below 100.
    for (bool sse2 : {false, true}) {
        test::AssembledProgram program(SawtoothProgramText(sse2));
        program.SetLanes("in0", {0.01f, 0.01f, 0.01f, 0.01f});
        program.Run();
        const int row = program.I("waveIndex", 0) / 8192;
        EXPECT_TRUE(row == 100 || row == 99) << row;
    }
}

TEST_F(BandLimitedOscillatorsTest, PositionsAroundAnEntryInterpolateTowardsTheNextOne)
{
    // With Freq 0 the phase stands still: positions set through var. Lane 0 lies just above entry 100, lane 1 just
    // below it (the segment 100..101 extended backwards), lane 2 past entry 2047 (towards entry 0), lane 3 at
    // index 1024 exactly.
    const Lanes positions = {100.25f, 99.75f, 2047.4f, 1024.0f};
    for (const Member& m : Members()) {
        if (!m.interpolate)
            continue;
        test::AssembledProgram program(m.text());
        for (int lane = 0; lane < 4; ++lane)
            program.F("var", lane) = positions[static_cast<std::size_t>(lane)] / 2048.0f;
        program.Run();
        const float* row = m.table + Row(m, 0.0f) * kWaveRowLength;
        EXPECT_NEAR(row[100] + 0.25f * (row[101] - row[100]), program.F("out0", 0), 1e-6f) << m.name;
        EXPECT_NEAR(row[100] - 0.25f * (row[101] - row[100]), program.F("out0", 1), 1e-6f) << m.name;
        EXPECT_NEAR(row[2047] + 0.4f * (row[0] - row[2047]), program.F("out0", 2), 1e-5f) << m.name;
        EXPECT_EQ(row[1024], program.F("out0", 3)) << m.name;
    }
}

TEST_F(BandLimitedOscillatorsTest, SawtoothVariantsGiveTheSameSamples)
{
    test::AssembledProgram x87(SawtoothProgramText(false));
    test::AssembledProgram sse2(SawtoothProgramText(true));
    const Lanes freq = {0.01f, 0.003f, 0.2f, -0.05f};
    const Lanes phaseIn = {0.0f, 0.1f, -0.7f, 0.0f};
    for (test::AssembledProgram* program : {&x87, &sse2}) {
        program->SetLanes("in0", freq);
        program->SetLanes("in1", phaseIn);
    }
    for (int n = 0; n < 3000; ++n) {
        x87.Run();
        sse2.Run();
        for (int lane = 0; lane < 4; ++lane)
            ASSERT_EQ(x87.I("out0", lane), sse2.I("out0", lane)) << "lane " << lane << " n=" << n;
    }
}

TEST_F(BandLimitedOscillatorsTest, AHighRowSawtoothFollowsTheIdealRamp)
{
    // Row 254 of the sawtooth is a band-limited falling ramp: away from the jump it lies close to
    // (1 - 2 x phase) x pi/2 / peak, the partial sum of sin(k x angle)/k.
    test::AssembledProgram program(SawtoothProgramText(false));
    program.SetLanes("in0", {0.0f, 0.0f, 0.0f, 0.0f});
    const Lanes phases = {0.1f, 0.25f, 0.6f, 0.9f};
    program.SetLanes("var", phases);
    program.Run();
    const float* row = SawTable + 255 * kWaveRowLength;
    const float peak = *std::max_element(row, row + kWaveRowLength) * 1.846f; // the normalisation factor undone
    for (int lane = 0; lane < 4; ++lane) {
        const double ideal = (M_PI / 2) * (1.0 - 2.0 * phases[static_cast<std::size_t>(lane)]) / peak;
        EXPECT_NEAR(ideal, program.F("out0", lane), 0.01) << lane;
    }
}

} // namespace
} // namespace korvane
