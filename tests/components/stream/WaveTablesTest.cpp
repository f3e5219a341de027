// Wave Table's rows against a discrete Fourier transform computed here, its point sources and "Done", and Wave
// Table Read run in an engine against the interpolation computed here, its SSE2 and x87 variants giving equal
// outputs, a table too small to read, and the table's owner going away while it reads.
#include "components/stream/WaveTables.h"
#include "engine/CSynth.h"
#include "registry/ConnectionKind.h"
#include "runtime/CFloatBuffer.h"
#include "support/DataSchematic.h"
#include "support/StreamSchematic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>

namespace korvane {
namespace {

using test::Channel;
using test::StreamSchematic;
using test::TestComponent;

constexpr int kWaveTable = 621, kWaveTableRead = 608;
// Both the length of a row and the number of rows; row j starts at m_table[j * kN].
constexpr int kN = 256;

// Row j of the table by the definition: the spectrum of the first 256 points (zero-padded) scaled by 1/256, bins
// 1 to j and 256 - j to 255 kept, transformed back without scaling.
std::vector<double> ReferenceRow(const std::vector<float>& points, int j)
{
    // Starts at zero, and the inner loop stops at the last point, so missing points count as zeros
    // without being stored.
    std::vector<std::complex<long double>> spectrum(kN);
    for (int k = 0; k < kN; ++k)
        for (int n = 0; n < std::min<int>(kN, static_cast<int>(points.size())); ++n)
            spectrum[k] += static_cast<long double>(points[n]) *
                           std::polar(1.0L, -2.0L * std::numbers::pi_v<long double> * k * n / kN) / 256.0L;
    std::vector<double> row(kN);
    for (int n = 0; n < kN; ++n) {
        std::complex<long double> sum = 0;
        // Starting at bin 1 drops the constant part. Row 0 keeps no bin and is zero; row 3 keeps 1
        // to 3 and 253 to 255; from row 128 on the two ranges meet and nothing else is dropped.
        for (int k = 1; k < kN; ++k)
            if (k <= j || k >= kN - j)
                sum += spectrum[k] * std::polar(1.0L, 2.0L * std::numbers::pi_v<long double> * k * n / kN);
        // Bins are kept in pairs k and 256 - k, which are conjugates for real points, so the
        // imaginary parts cancel.
        row[n] = static_cast<double>(sum.real());
    }
    return row;
}

std::vector<float> Points(int count, float (*shape)(int))
{
    std::vector<float> points;
    for (int i = 0; i < count; ++i)
        points.push_back(shape(i));
    return points;
}

float Saw(int i)
{
    // Jumps about within -1 to 1: the first values are -1, -0.26, 0.48 and -0.8. Such a shape has
    // many harmonics, so neighbouring rows differ.
    return static_cast<float>((i * 37) % 101) / 50.0f - 1.0f;
}

float Sine(int i)
{
    // One cycle over the 256 points occupies just bins 1 and 255, so the sine should come back
    // unchanged in each row but row 0.
    return static_cast<float>(std::sin(2 * std::numbers::pi * i / kN));
}

// The table is initialised first because the source and the sink are both connected to it. Create
// triggers input 1, which makes the table fetch its points again and fill its rows.
struct TableRig {
    explicit TableRig(test::DataSchematic& schematic, int kind)
        : table(schematic.Make<CInstWaveTable>(kWaveTable)), points(schematic.Source(table, 0, kind)),
          sink(schematic.Sink(table))
    {
    }
    void Create() { table.L2R_TriggerId(table.NewUniqueId(), 1); }
    CInstWaveTable& table;
    TestComponent& points;
    TestComponent& sink;
};

TEST(WaveTableTest, RowsMatchTheDiscreteFourierTransform)
{
    test::DataSchematic schematic;
    TableRig rig(schematic, kKindFloatArray);
    FloatArrayValue points = Points(256, Saw);
    rig.points.m_floatArrays[0] = &points;
    rig.Create();
    EXPECT_EQ(1, test::DataSchematic::Fires(rig.sink, 1));
    // Includes row 0, which is empty, and 127 and 128, where the last missing bin, 128, comes in.
    for (int j : {0, 1, 2, 3, 17, 127, 128, 200, 255}) {
        const std::vector<double> row = ReferenceRow(points, j);
        for (int n = 0; n < kN; ++n)
            ASSERT_NEAR(row[n], rig.table.m_table[j * kN + n], 2e-6) << "row " << j << " entry " << n;
    }
    // Rows from 128 on hold every harmonic: identical.
    for (int j = 129; j < 256; ++j)
        ASSERT_EQ(0, std::memcmp(&rig.table.m_table[128 * kN], &rig.table.m_table[j * kN], kN * 4)) << j;
    // The memory output points at the table's own storage, so a reader sees rebuilt rows without a
    // copy. The size is in bytes: 256 x 256 floats x 4 = 262144.
    EXPECT_EQ(rig.table.m_table, rig.table.R2L_GetMem(0, 0)->GetFloats());
    EXPECT_EQ(262144u, rig.table.R2L_GetMem(0, 0)->GetSize());
    EXPECT_EQ(0, rig.table.R2L_GetMem(0, 0)->GetChannels());
}

TEST(WaveTableTest, SineConstantAndOddPointCounts)
{
    test::DataSchematic schematic;
    TableRig rig(schematic, kKindFloatArray);
    FloatArrayValue sine = Points(256, Sine);
    rig.points.m_floatArrays[0] = &sine;
    rig.Create();
    for (int j = 0; j < 256; ++j)
        for (int n = 0; n < kN; ++n)
            ASSERT_NEAR(j == 0 ? 0.0f : sine[n], rig.table.m_table[j * kN + n], 1e-6) << j << " " << n;

    // A constant has energy in bin 0 alone, which no row keeps, so the whole table comes out near
    // zero.
    FloatArrayValue constant(256, 0.75f);
    rig.points.m_floatArrays[0] = &constant;
    rig.Create();
    for (float value : rig.table.m_table)
        ASSERT_NEAR(0.0f, value, 1e-6);

    // 300 points: only the first 256 count. 3 points: zeros follow them.
    FloatArrayValue many = Points(300, Saw);
    rig.points.m_floatArrays[0] = &many;
    rig.Create();
    // Copied, because the next Create overwrites the table in place.
    const std::vector<float> fromMany(rig.table.m_table, rig.table.m_table + 256 * kN);
    FloatArrayValue first(many.begin(), many.begin() + 256);
    rig.points.m_floatArrays[0] = &first;
    rig.Create();
    EXPECT_EQ(fromMany, std::vector<float>(rig.table.m_table, rig.table.m_table + 256 * kN));
    FloatArrayValue three{1.0f, -1.0f, 0.5f};
    rig.points.m_floatArrays[0] = &three;
    rig.Create();
    const std::vector<double> row = ReferenceRow(three, 5);
    for (int n = 0; n < kN; ++n)
        ASSERT_NEAR(row[n], rig.table.m_table[5 * kN + n], 2e-6);
    // One for each of the five Create calls above.
    EXPECT_EQ(5, test::DataSchematic::Fires(rig.sink, 1));
}

TEST(WaveTableTest, GraphPointsAndNoPoints)
{
    test::DataSchematic schematic;
    TableRig rig(schematic, kKindGraph);
    CFloatBuffer graph(256);
    for (int i = 0; i < 256; ++i)
        graph.GetData()[i] = Sine(i);
    rig.points.m_graphs[0] = &graph;
    // Initialise builds the table without a trigger and also reports it, which is why two fires
    // are counted at the end.
    rig.table.Initialise();
    // Entry 64 is a quarter of the cycle, the sine's peak of 1.
    EXPECT_NEAR(Sine(64), rig.table.m_table[10 * kN + 64], 1e-6);
    rig.points.m_graphs[0] = nullptr;
    rig.Create();
    for (float value : rig.table.m_table)
        ASSERT_EQ(0.0f, value);
    EXPECT_EQ(2, test::DataSchematic::Fires(rig.sink, 1));
}

// ---- Wave Table Read ----

struct ReadRig {
    explicit ReadRig(StreamSchematic& schematic)
        : table(schematic.Add<CInstWaveTable>(kWaveTable)),
          points(schematic.Schematic().Add({}, {kKindFloatArray}))
    {
        schematic.Link(points, 0, table, 0);
    }
    CInstWaveTable& table;
    TestComponent& points;
};

// The output the read computes for a row of the table, phase and Phase, by its definition.
float Interpolated(const float* row, float phase, float phaseIn)
{
    // Position in entries. For p = 10.7 the nearest entry is 11 and the weight is 10.7 - 11 + 0.5
    // = 0.2, so the result lies at 11.2, half an entry beyond p. Rounding to nearest keeps the
    // weight between 0 and 1.
    const float p = (phase + phaseIn) * 256.0f;
    const int lower = static_cast<int>(std::nearbyint(p));
    // The mask wraps indices at both ends: 256 becomes 0 and -1 becomes 255.
    const float a = row[lower & 255];
    const float b = row[(lower + 1) & 255];
    return a + (b - a) * (p - static_cast<float>(lower) + 0.5f);
}

CInstWaveTableRead& AddReader(StreamSchematic& schematic, CInstWaveTable& table, bool sse2)
{
    // The flag is global and has to be set before Add, since the variant is chosen as the
    // component is created. It is put back at once so that components made later are not affected.
    const bool saved = HasSse2;
    HasSse2 = sse2;
    auto& read = schematic.Add<CInstWaveTableRead>(kWaveTableRead);
    HasSse2 = saved;
    schematic.Link(table, 0, read, 2);
    read.Initialise();
    return read;
}

TEST(WaveTableReadTest, ReadsTheRowOfItsFrequencyWithTheHalfEntryShift)
{
    StreamSchematic schematic;
    ReadRig rig(schematic);
    FloatArrayValue points = Points(256, Saw);
    rig.points.m_floatArrays[0] = &points;
    rig.table.Initialise();
    auto& sse2 = AddReader(schematic, rig.table, true);
    auto& x87 = AddReader(schematic, rig.table, false);
    // Makes sure that two variants are really compared; with equal texts the equality below would
    // prove nothing.
    EXPECT_NE(sse2.m_text, x87.m_text);
    for (CInstWaveTableRead* read : {&sse2, &x87}) {
        schematic.Input(*read, 0);
        schematic.Input(*read, 1);
        schematic.Output(*read, 0);
    }
    schematic.Compile();
    const int count = 64;
    const float freq = 0.3f; // 1/f = 3.33: row 3
    const Channel freqs(count, freq);
    Channel phases;
    for (int n = 0; n < count; ++n)
        phases.push_back(static_cast<float>(n % 7) * 0.01f);
    // The order follows the loop above: frequency and phase of the SSE2 reader, then of the x87
    // one.
    const std::vector<Channel> out = schematic.Run(count, {freqs, phases, freqs, phases});
    float phase = 0.0f;
    // At 0.3 the phase moves 0.15 cycles per sample, so harmonic 3 reaches 0.45, still below half
    // the sample rate, while harmonic 4 would be at 0.6.
    const float* row = &rig.table.m_table[3 * kN];
    for (int n = 0; n < count; ++n) {
        // The phase advances before the read, so the first sample is already taken at 0.15.
        phase += freq * 0.5f;
        if (phase >= 1.0f)
            phase -= 1.0f;
        ASSERT_NEAR(Interpolated(row, phase, phases[n]), out[0][n], 1e-5) << n;
        // The reference is met within a tolerance, but the two variants must agree exactly.
        ASSERT_EQ(out[0][n], out[1][n]) << n;
    }
}

TEST(WaveTableReadTest, SmallTablesAndAGoneTableLeaveTheReaderWithoutOne)
{
    StreamSchematic schematic;
    ReadRig rig(schematic);
    FloatArrayValue points = Points(256, Sine);
    rig.points.m_floatArrays[0] = &points;
    rig.table.Initialise();
    auto& read = AddReader(schematic, rig.table, true);
    EXPECT_EQ(rig.table.m_table, read.m_pTable);
    schematic.Input(read, 0);
    schematic.Output(read, 0);
    schematic.Compile();
    const Channel before = schematic.Run(8, {Channel(8, 0.1f)})[0];

    // Taking the table out and destroying it must clear the reader's pointer, which led straight
    // into the table's storage. rig.table is not used after this.
    std::unique_ptr<CInstCustom> removed = schematic.Schematic().Container().RemoveComponent(&rig.table);
    removed.reset();
    EXPECT_EQ(nullptr, read.m_pTable);
    // No table: the outputs hold.
    EXPECT_EQ(Channel(4, before.back()), schematic.Run(4, {Channel(4, 0.1f)})[0]);

    TestComponent& small = schematic.Schematic().Add({}, {kKindMem});
    // One float short of the 65536 a full table needs, 262140 bytes instead of 262144. Such a
    // buffer is refused, and the reader does not join its list.
    std::vector<float> samples(65535);
    MemBuffer tooSmall(samples.data(), 262140, 0);
    small.m_mems[0] = &tooSmall;
    schematic.Link(small, 0, read, 2);
    read.Initialise();
    EXPECT_EQ(nullptr, read.m_pTable);
    EXPECT_TRUE(tooSmall.GetReaders().empty());
}

} // namespace
} // namespace korvane
