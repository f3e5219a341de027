// The oscillators compiled into the engine and run through host blocks: frequencies and phase offsets come in on
// host channels packed into the four voice lanes, the voices go out unpacked to four host outputs, and every sample
// is compared with the table entry or interpolation the test computes from the phase it keeps itself.
#include "assembler/CCode.h"
#include "components/data/FftRoutines.h"
#include "components/stream/BandLimitedOscillators.h"
#include "components/stream/TableOscillators.h"
#include "engine/CSynth.h"
#include "runtime/SharedTables.h"
#include "runtime/WaveTables.h"
#include "support/StreamSchematic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>

namespace korvane {
namespace {

using test::Channel;
using test::StreamSchematic;

constexpr int kSamples = 3000;

// The oscillator phase as the program sums it in single precision: it loses 1 once it reaches 1.
float Advance(float& phase, float increment)
{
    phase += increment;
    if (phase >= 1.0f)
        phase -= 1.0f;
    return phase;
}

// Host channels holding one constant per lane.
std::vector<Channel> LaneChannels(const std::array<float, 4>& values)
{
    std::vector<Channel> channels;
    for (float value : values)
        channels.emplace_back(kSamples, value);
    return channels;
}

std::vector<Channel> Concat(std::vector<Channel> a, const std::vector<Channel>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Feeds the oscillator's Freq (and Phase) lanes from host channels, sends its voices to four host outputs, and runs
// kSamples.
std::vector<Channel> RunWired(StreamSchematic& schematic, CInstCustom& oscillator, const std::array<float, 4>& freq,
                              const std::array<float, 4>& phase)
{
    schematic.LaneInputs(oscillator, 0);
    const bool hasPhase = oscillator.GetInputCount() > 1;
    if (hasPhase)
        schematic.LaneInputs(oscillator, 1);
    schematic.LaneOutputs(oscillator, 0);
    schematic.Compile();
    std::vector<Channel> inputs = LaneChannels(freq);
    if (hasPhase)
        inputs = Concat(inputs, LaneChannels(phase));
    return schematic.Run(kSamples, inputs);
}

template <class T>
std::vector<Channel> RunOscillator(int typeId, const std::array<float, 4>& freq, const std::array<float, 4>& phase)
{
    StreamSchematic schematic;
    return RunWired(schematic, schematic.Add<T>(typeId), freq, phase);
}

class OscillatorsEngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::StartWaveTablesForTests(); }
};

TEST_F(OscillatorsEngineTest, SineFollowsItsPhaseThroughTheSineTable)
{
    const std::array<float, 4> freq = {0.01f, 0.1f, -0.02f, 0.0f};
    const std::array<float, 4> phase = {0.0f, 0.25f, -0.3f, 0.25f};
    for (bool sse2 : {false, true}) {
        // The engine sets the flag from the processor when it is built; the test overrides it afterwards and starts
        // a fresh class-wide code object, so this pass runs the variant it asked for.
        StreamSchematic schematic;
        HasSse2 = sse2;
        schematic.Add<CInstSine>(33).OnEngineClose();
        CInstSine& sine = schematic.Add<CInstSine>(33);
        ASSERT_EQ(sse2, sine.R2L_GetCode(0, 0)->FindVar("psine") != nullptr);
        const std::vector<Channel> out = RunWired(schematic, sine, freq, phase);
        for (std::size_t lane = 0; lane < 4; ++lane) {
            float p = 0.0f;
            for (int n = 0; n < kSamples; ++n) {
                Advance(p, freq[lane] * 0.5f);
                const float expected = SineTable[std::lrint((p + phase[lane]) * 65536.0f) & 65535];
                ASSERT_EQ(expected, out[lane][static_cast<std::size_t>(n)]) << "sse2 " << sse2 << " lane " << lane << " n " << n;
            }
        }
        // Freq 0 with Phase 0.25: the peak, every sample.
        EXPECT_FLOAT_EQ(1.0f, out[3][kSamples - 1]);
        // Freq 0.01: a period of 200 samples.
        EXPECT_NEAR(std::sin(2 * M_PI * 50 / 200), out[0][49], 1e-4);
    }
}

TEST_F(OscillatorsEngineTest, RampRisesByHalfItsFrequencyPerSample)
{
    const std::array<float, 4> freq = {0.2f, 1.0f, -0.1f, 0.0f};
    const std::vector<Channel> out = RunOscillator<CInstRamp>(32, freq, {});
    for (std::size_t lane = 0; lane < 4; ++lane) {
        float p = 0.0f;
        for (int n = 0; n < kSamples; ++n) {
            ASSERT_EQ(Advance(p, freq[lane] * 0.5f), out[lane][static_cast<std::size_t>(n)])
                << "lane " << lane << " n " << n;
        }
    }
    // 0.1, 0.2, ... 0.9, then just above 0; Freq 1 alternates 0.5 and 0; a negative Freq falls without wrapping.
    for (std::size_t n = 0; n < 9; ++n)
        EXPECT_NEAR(0.1 * static_cast<double>(n + 1), out[0][n], 1e-6);
    EXPECT_GT(out[0][9], 0.0f);
    EXPECT_LT(out[0][9], 1e-6f);
    EXPECT_EQ(0.5f, out[1][0]);
    EXPECT_EQ(0.0f, out[1][1]);
    EXPECT_NEAR(-0.05 * kSamples, out[2][kSamples - 1], 0.01);
    EXPECT_EQ(0.0f, out[3][kSamples - 1]);
}

struct BandLimitedCase {
    int typeId;
    std::vector<Channel> (*run)(int typeId, const std::array<float, 4>& freq, const std::array<float, 4>& phase);
    const float* table;
    double rowNumerator; // the row comes from rowNumerator / f
    double rowOffset;    // ... plus this, rounded
    float increment;     // phase increment per unit of Freq
    bool interpolate;
};

// The expected sample of a member at a position (phase + Phase input) x 2048: the row from the frequency, the
// entry nearest the position, or the interpolation towards the next entry.
float Expected(const BandLimitedCase& c, float freq, float position)
{
    const double reciprocal = freq == 0.0f ? HUGE_VAL : c.rowNumerator / freq;
    const int row = static_cast<int>(std::nearbyint(std::min(reciprocal, 255.0) + c.rowOffset)) & 255;
    const float* entries = c.table + row * kWaveRowLength;
    const long lower = std::lrint(position);
    const float fLower = entries[lower & 2047];
    if (!c.interpolate)
        return fLower;
    const float fUpper = entries[(lower + 1) & 2047];
    const auto rest = static_cast<float>(static_cast<double>(lower) - position);
    return static_cast<float>(fLower + (static_cast<double>(fLower) - fUpper) * rest);
}

TEST_F(OscillatorsEngineTest, BandLimitedOscillatorsReadTheirRowsAtTheirPhase)
{
    const BandLimitedCase cases[] = {
        {27, RunOscillator<CInstSawtooth>, SawTable, 1.0, -0.5, 0.5f, true},
        {196, RunOscillator<CInstSawtoothDB>, SawTable, 2.0, -0.5, 0.5f, true},
        {157, RunOscillator<CInstSawtoothHB>, SawTable, 0.5, -0.5, 0.5f, true},
        {72, RunOscillator<CInstSawtoothNI>, SawTable, 0.5, -0.5, 1.0f, false},
        {165, RunOscillator<CInstTriangle>, TriangleTable, 0.25, 0.0, 1.0f, true},
    };
    // Row numerators over these frequencies stay clear of the integers where the approximate reciprocal could tip
    // the row; Freq 0 reads row 254 standing still (Triangle 255), and 1.2 reads the silent row of every member but
    // Sawtooth DB.
    const std::array<float, 4> freq = {1.0f / 40.25f, 1.0f / 3.3f, 0.0f, 1.2f};
    const std::array<float, 4> phase = {0.0f, 0.3f, 0.5f, -0.45f};
    for (const BandLimitedCase& c : cases) {
        const std::vector<Channel> out = c.run(c.typeId, freq, phase);
        for (std::size_t lane = 0; lane < 4; ++lane) {
            float p = 0.0f;
            for (int n = 0; n < kSamples; ++n) {
                Advance(p, freq[lane] * c.increment);
                const float expected = Expected(c, freq[lane], (p + phase[lane]) * 2048.0f);
                ASSERT_NEAR(expected, out[lane][static_cast<std::size_t>(n)], 2e-7f)
                    << "type " << c.typeId << " lane " << lane << " n " << n;
            }
        }
        // A full swing: the tables are there.
        EXPECT_GT(*std::max_element(out[0].begin(), out[0].end()), 0.5f) << "type " << c.typeId;
        // Phase 0.5 with Freq 0: the entry at index 1024 of row 254 (Triangle 255).
        const int still = c.rowOffset < 0 ? 254 : 255;
        EXPECT_EQ(c.table[still * kWaveRowLength + 1024], out[2][0]) << "type " << c.typeId;
    }
}

// The magnitudes of bins 0 to n/2 of n real samples.
std::vector<double> Spectrum(const Channel& samples, int n)
{
    std::vector<double> data(2 * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        data[2 * static_cast<std::size_t>(i)] = samples[static_cast<std::size_t>(i)];
    FftComplex(data.data(), n, -1);
    std::vector<double> magnitudes(static_cast<std::size_t>(n / 2 + 1));
    for (std::size_t b = 0; b < magnitudes.size(); ++b)
        magnitudes[b] = std::hypot(data[2 * b], data[2 * b + 1]);
    return magnitudes;
}

TEST_F(OscillatorsEngineTest, TriangleKeepsEveryHarmonicBelowHalfTheSampleRateAndNoneAbove)
{
    // k whole cycles in n samples (Freq k/n, exact in single precision): the odd harmonics h x k lie on their own
    // bins, and with k odd one folded back from above half the sample rate lands on a bin that holds no harmonic.
    constexpr int kN = 4096;
    const std::array<int, 4> cycles = {13, 91, 505, 1001};
    StreamSchematic schematic;
    CInstTriangle& triangle = schematic.Add<CInstTriangle>(165);
    schematic.LaneInputs(triangle, 0);
    schematic.LaneInputs(triangle, 1);
    schematic.LaneOutputs(triangle, 0);
    schematic.Compile();
    std::vector<Channel> inputs;
    for (int k : cycles)
        inputs.emplace_back(kN, static_cast<float>(k) / kN);
    const std::vector<Channel> out = schematic.Run(kN, inputs);
    for (std::size_t lane = 0; lane < 4; ++lane) {
        const int k = cycles[lane];
        const std::vector<double> magnitude = Spectrum(out[lane], kN);
        const double fundamental = magnitude[static_cast<std::size_t>(k)];
        ASSERT_GT(fundamental, 0.25 * kN) << "k " << k;
        // The highest odd harmonic at or below half the sample rate is there, at its 1/h^2 of the fundamental.
        int highest = 1;
        while ((highest + 2) * k <= kN / 2)
            highest += 2;
        EXPECT_NEAR(magnitude[static_cast<std::size_t>(highest * k)] / fundamental, 1.0 / (highest * highest),
                    0.1 / (highest * highest))
            << "k " << k << " harmonic " << highest;
        // Every other bin, the folded harmonics among them, stays 80 dB down.
        for (int b = 1; b <= kN / 2; ++b) {
            if (b % k == 0 && (b / k) % 2 == 1)
                continue;
            ASSERT_LT(magnitude[static_cast<std::size_t>(b)], 1e-4 * fundamental) << "k " << k << " bin " << b;
        }
    }
}

TEST_F(OscillatorsEngineTest, ClassWideCodeKeepsTheFirstInstancesVariantUntilReleased)
{
    StreamSchematic schematic;
    const auto stageBytes = [](CInstCustom& component) {
        const CCode* code = component.R2L_GetCode(0, 0);
        return std::vector<std::uint8_t>(code->GetStageCode(1), code->GetStageCode(1) + code->GetStageLength(1));
    };
    HasSse2 = false;
    CInstSawtooth& first = schematic.Add<CInstSawtooth>(27);
    first.OnEngineClose();
    CInstSawtooth& x87 = schematic.Add<CInstSawtooth>(27);
    HasSse2 = true;
    CInstSawtooth& second = schematic.Add<CInstSawtooth>(27);
    EXPECT_EQ(stageBytes(x87), stageBytes(second));
    second.OnEngineClose();
    CInstSawtooth& sse2 = schematic.Add<CInstSawtooth>(27);
    EXPECT_NE(stageBytes(x87), stageBytes(sse2));
    // Per-instance classes follow the flag of their own construction.
    HasSse2 = false;
    EXPECT_NE(stageBytes(schematic.Add<CInstSawtoothDB>(196)), stageBytes(x87));
}

TEST_F(OscillatorsEngineTest, TheLastEngineToCloseReleasesTheClassWideCode)
{
    // Each engine here is the only one: closing it releases the class's code, so the next engine's first Sine
    // assembles the variant of its own moment.
    const auto firstSineIsSse2 = [](bool sse2) {
        StreamSchematic schematic;
        HasSse2 = sse2;
        return schematic.Add<CInstSine>(33).R2L_GetCode(0, 0)->FindVar("psine") != nullptr;
    };
    EXPECT_FALSE(firstSineIsSse2(false));
    EXPECT_TRUE(firstSineIsSse2(true));
    EXPECT_FALSE(firstSineIsSse2(false));
}

} // namespace
} // namespace korvane
