// The mipmap builder: level counts and record layout, exact copies without filtering, the one-pole cascade, the
// FFT band clearing against a direct transform computed here, refusals, and a source that goes away.
#include "components/data/CInstMemToMemArrayMipmap.h"
#include "components/data/MemoryBuffers.h"
#include "model/links/CLink.h"
#include "registry/ConnectionKind.h"
#include "support/DataSchematic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>

namespace korvane {
namespace {

using test::DataSchematic;
using test::TestComponent;

// A component whose Mem output answers a buffer the test owns.
class MemSource : public TestComponent {
public:
    using TestComponent::TestComponent;
    // Answers the same buffer for any output and wave, and null while no buffer is set, which the
    // mipmap treats as having no source.
    MemBuffer* R2L_GetMem(int, int) override { return m_mem; }
    MemBuffer* m_mem = nullptr;
};

// Wires one mipmap builder completely: input 0 takes the source memory, and inputs 1 to 5 take
// count, cut-off, mmpo, stack and temp from the outputs 0 to 4 of one component. The rig must be
// declared after its schematic. It then dies first, and its buffer goes while the mipmap component
// still exists.
struct MipmapRig {
    explicit MipmapRig(DataSchematic& schematic)
        : mipmap(schematic.Make<CInstMemToMemArrayMipmap>(448)),
          source(schematic.Emplace<MemSource>(schematic.Record(501, {}, {{kKindMem}}), 0, 0)),
          inputs(schematic.Add({}, {kKindInt, kKindFloat, kKindFloat, kKindInt, kKindBoolean})),
          sink(schematic.Sink(mipmap))
    {
        // Kept so that a test can detach the source link later.
        link = schematic.Link(source, 0, mipmap, 0);
        for (int i = 0; i < 5; ++i)
            schematic.Link(inputs, i, mipmap, i + 1);
    }
    // Tables of count samples, filled by the function of (table, sample).
    void Tables(int tables, int count, const std::function<float(int, int)>& value)
    {
        samples.assign(static_cast<std::size_t>(tables) * count, 0.0f);
        for (int t = 0; t < tables; ++t)
            for (int j = 0; j < count; ++j)
                samples[static_cast<std::size_t>(t) * count + j] = value(t, j);
        // The buffer points into samples and takes its size in bytes, four per float. Resizing
        // samples afterwards would leave it pointing at freed storage, so a new set of tables
        // needs a new buffer.
        buffer = std::make_unique<MemBuffer>(samples.data(), static_cast<std::uint32_t>(samples.size() * 4), 0);
        source.m_mem = buffer.get();
    }
    // Sets the five parameters and triggers input 1 under a new id, which makes the component read
    // them and rebuild. The result belongs to the component and is null if the build was refused.
    const MemArrayValue* Build(int count, float maxCutoff, float mmpo, int stack, bool temp)
    {
        inputs.m_ints[0] = count;
        inputs.m_floats[1] = maxCutoff;
        inputs.m_floats[2] = mmpo;
        inputs.m_ints[3] = stack;
        inputs.m_booleans[4] = temp;
        mipmap.L2R_TriggerId(mipmap.NewUniqueId(), 1);
        return mipmap.R2L_GetMemArray(0, 0);
    }
    // Returns a copy, so a record can still be compared after a further Build has replaced the
    // array.
    std::vector<float> Record(int index, int count)
    {
        const float* data = (*mipmap.R2L_GetMemArray(0, 0))[static_cast<std::size_t>(index)]->GetFloats();
        return std::vector<float>(data, data + count);
    }
    std::vector<float> SourceTable(int t, int count)
    {
        return std::vector<float>(samples.begin() + t * count, samples.begin() + (t + 1) * count);
    }
    CInstMemToMemArrayMipmap& mipmap;
    MemSource& source;
    TestComponent& inputs;
    TestComponent& sink;
    CLink* link = nullptr;
    std::vector<float> samples;
    std::unique_ptr<MemBuffer> buffer;
};

// The t in the first term makes the tables differ, so a mixed-up table order shows. The term with
// 2.9 lies close to the highest frequency, which gives the filters something to remove.
float Wave(int t, int j)
{
    return static_cast<float>(std::sin(0.05 * (t + 1) * j) + 0.3 * std::cos(2.9 * j) + 0.01 * (j % 7));
}

TEST(CInstMemToMemArrayMipmapTest, LevelCountsAndClearedBins)
{
    EXPECT_EQ(10, MipmapLevelCount(2048, 1.0f)); // q = 21, trunc(log2(1050))
    // mmpo multiplies the logarithm before it is cut: log2(1050) is about 10.04, so 2 gives 20.07
    // and 20 levels. Below, 0.5 * 7 = 3.5 gives 3.
    EXPECT_EQ(20, MipmapLevelCount(2048, 2.0f));
    EXPECT_EQ(7, MipmapLevelCount(256, 1.0f));   // q = 172, 22050 / 172 = 128
    EXPECT_EQ(3, MipmapLevelCount(256, 0.5f));
    // A count of 1 passes the range check but has no level: q is 44100, and log2(22050 / 44100) is
    // -1. For 44101 the whole quotient q would be 0.
    for (auto [count, mmpo] : {std::pair{0, 1.0f}, {-5, 1.0f}, {44101, 1.0f}, {1, 1.0f}, {2048, 0.0f},
                               {2048, -1.0f}, {2048, std::nanf("")}})
        EXPECT_EQ(0, MipmapLevelCount(count, mmpo)) << count << " " << mmpo;

    int first = 0, end = 0;
    // The range is half open, bins first to end - 1. From level 0 to level 1 the start drops from
    // 512 + 1 to 256 + 1 while the end rises, so the higher level keeps fewer bins.
    MipmapClearedBins(2048, 0, 1.0f, first, end);
    EXPECT_EQ(513, first);
    EXPECT_EQ(1023, end);
    MipmapClearedBins(2048, 1, 1.0f, first, end);
    EXPECT_EQ(257, first);
    EXPECT_EQ(1535, end);
}

TEST(CInstMemToMemArrayMipmapTest, StackZeroGivesExactCopiesInLevelOrder)
{
    DataSchematic schematic;
    MipmapRig rig(schematic);
    rig.Tables(256, 2048, Wave);
    const MemArrayValue* records = rig.Build(2048, 5000.0f, 1.0f, 0, false);
    ASSERT_NE(nullptr, records);
    // 256 tables times 10 levels give 2560 records, each of 2048 * 4 = 8192 bytes.
    ASSERT_EQ(2560u, records->size());
    for (const MemBuffer* record : *records) {
        EXPECT_EQ(8192u, record->GetSize());
        EXPECT_EQ(0, record->GetChannels());
    }
    // Entry J × A + t is table t of level J; the records lie one after the other in the component's own block.
    for (int level : {0, 9})
        for (int t : {0, 1, 255})
            EXPECT_EQ(rig.SourceTable(t, 2048), rig.Record(level * 256 + t, 2048)) << level << " " << t;
    EXPECT_EQ((*records)[0]->GetFloats() + 2048, (*records)[1]->GetFloats());
    EXPECT_NE(rig.samples.data(), (*records)[0]->GetFloats());
    // The mipmap enters itself as a reader of the source buffer, which is how it can learn that
    // the buffer goes away.
    EXPECT_EQ(std::vector<CMemBufferReader*>{&rig.mipmap}, rig.buffer->GetReaders());
    EXPECT_EQ(1, DataSchematic::Fires(rig.sink, 0));
    EXPECT_EQ(0, rig.mipmap.R2L_GetInt(0, 1));
    const std::string table = rig.mipmap.R2L_GetString(0, 0, nullptr);
    // Finding the text at position 0 checks only the beginning of the listing.
    EXPECT_EQ(0u, table.find("n waves=2560\r\nindex\tsize in bytes\r\n0\t\t8192\t\r\n1\t\t8192\t\r\n"));
}

TEST(CInstMemToMemArrayMipmapTest, OnePoleCascadeRunsAcrossTheTablesOfALevel)
{
    DataSchematic schematic;
    MipmapRig rig(schematic);
    // Table 1 is silent, so whatever appears in it must have come over from table 0.
    rig.Tables(2, 256, [](int t, int j) { return t == 0 && j == 0 ? 1.0f : 0.0f; });
    ASSERT_NE(nullptr, rig.Build(256, 1000.0f, 1.0f, 1, false));
    // An impulse through one stage: s1 = B, then s2 = B²; each level halves the cut-off.
    for (int level : {0, 1, 2}) {
        // The cut-offs are 1000, 500 and 250. For level 0, b is about 0.1328, so the first sample
        // is about 0.0176.
        const double b = 1.0 - std::exp(-6.28318 / 44100 * 1000.0 / std::pow(2.0, level));
        EXPECT_NEAR(b * b, rig.Record(level * 2, 256)[0], 1e-6) << level;
        // The state carries on into the next table of the level.
        EXPECT_GT(rig.Record(level * 2 + 1, 256)[0], 0.0f) << level;
    }
    // More stacked stages smooth more; a stack beyond 5 counts as 5.
    const std::vector<float> one = rig.Record(0, 256);
    rig.Build(256, 1000.0f, 1.0f, 5, false);
    const std::vector<float> five = rig.Record(0, 256);
    EXPECT_LT(five[0], one[0]);
    rig.Build(256, 1000.0f, 1.0f, 9, false);
    // Exact equality is right here, because a stack of 9 must run the very same computation as 5.
    EXPECT_EQ(five, rig.Record(0, 256));
}

TEST(CInstMemToMemArrayMipmapTest, FftPathClearsTheLevelsBins)
{
    DataSchematic schematic;
    MipmapRig rig(schematic);
    const int count = 256;
    rig.Tables(2, count, Wave);
    // With temp true the expected tables come from clearing bins alone: neither the stack of 3 nor
    // the cut-off of 5000 enters the reference computation below.
    const MemArrayValue* records = rig.Build(count, 5000.0f, 1.0f, 3, true);
    ASSERT_NE(nullptr, records);
    ASSERT_EQ(14u, records->size());
    const long double twoPi = 2.0L * std::acos(-1.0L);
    for (int level = 0; level < 7; ++level) {
        int first = 0, end = 0;
        MipmapClearedBins(count, level, 1.0f, first, end);
        for (int t = 0; t < 2; ++t) {
            // The forward transform scaled by 1/n, the bins cleared, the inverse without scaling, the real parts.
            const std::vector<float> x = rig.SourceTable(t, count);
            std::vector<std::complex<long double>> spectrum(count);
            for (int k = 0; k < count; ++k) {
                // Taking j * k modulo count keeps the angle within one turn, so it loses no
                // precision for large products.
                for (int j = 0; j < count; ++j)
                    spectrum[k] += static_cast<long double>(x[j]) * std::polar(1.0L, -twoPi * ((j * k) % count) / count);
                spectrum[k] /= count;
            }
            for (int k = first; k < end; ++k)
                spectrum[k] = 0;
            const std::vector<float> table = rig.Record(level * 2 + t, count);
            for (int j = 0; j < count; ++j) {
                long double value = 0;
                // The cleared range is not symmetric. With 2048 samples, level 0 clears 513 to
                // 1022 but leaves the mirror bins 1026 to 1535. The inverse is therefore complex,
                // and only its real part is the table.
                for (int k = 0; k < count; ++k)
                    value += (spectrum[k] * std::polar(1.0L, twoPi * ((j * k) % count) / count)).real();
                ASSERT_NEAR(static_cast<double>(value), table[j], 2e-6) << level << " " << t << " " << j;
            }
        }
    }
}

TEST(CInstMemToMemArrayMipmapTest, RefusedInputsGiveAnEmptyResult)
{
    DataSchematic schematic;
    MipmapRig rig(schematic);
    // Four tables of 256 make 1024 samples, so the later request for a count of 2048 cannot fill
    // even one table.
    rig.Tables(4, 256, Wave);
    struct Case {
        const char* name;
        int count;
        float mmpo;
    };
    // In the last row mmpo 1e5 asks for about 700000 levels. With 4 tables of 1024 bytes each,
    // that is roughly 2.9 billion bytes.
    const Case cases[] = {
        {"count 0", 0, 1.0f},          {"count below 0", -256, 1.0f}, {"count above 44100", 44101, 1.0f},
        {"no level (count 1)", 1, 1.0f}, {"mmpo 0", 256, 0.0f},        {"mmpo below 0", 256, -2.0f},
        {"block beyond 256 MiB", 256, 1e5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A good build comes first, so each refusal must also drop an existing result and leave
        // the source's reader list.
        ASSERT_NE(nullptr, rig.Build(256, 5000.0f, 1.0f, 1, false));
        EXPECT_EQ(nullptr, rig.Build(c.count, 5000.0f, c.mmpo, 1, false));
        EXPECT_TRUE(rig.buffer->GetReaders().empty());
    }
    // A source smaller than one table gives no records.
    EXPECT_EQ(nullptr, rig.Build(2048, 5000.0f, 1.0f, 1, false));
    // Without a source the result is empty too.
    rig.source.m_mem = nullptr;
    EXPECT_EQ(nullptr, rig.Build(256, 5000.0f, 1.0f, 1, false));
}

TEST(CInstMemToMemArrayMipmapTest, AReleasedSourceLeavesTheMipmapsUsable)
{
    DataSchematic schematic;
    MipmapRig rig(schematic);
    rig.Tables(3, 256, Wave);
    ASSERT_NE(nullptr, rig.Build(256, 5000.0f, 1.0f, 0, false));
    // Copied now, because the samples are overwritten below. Stack 0 makes the records exact
    // copies, which allows the comparison.
    const std::vector<float> table = rig.SourceTable(2, 256);
    // Cleared before the buffer is destroyed, so the source cannot hand out a dead pointer.
    rig.source.m_mem = nullptr;
    rig.buffer.reset();
    // The sample storage itself still exists. Filling it with 99 would expose a record that still
    // pointed into it.
    std::fill(rig.samples.begin(), rig.samples.end(), 99.0f);
    EXPECT_EQ(nullptr, rig.mipmap.GetSource());
    ASSERT_NE(nullptr, rig.mipmap.R2L_GetMemArray(0, 0));
    EXPECT_EQ(table, rig.Record(2, 256));
    // The last record: level 6 of 0 to 6, table 2 of 3, which is entry 20.
    EXPECT_EQ(table, rig.Record(6 * 3 + 2, 256));
}

TEST(CInstMemToMemArrayMipmapTest, ConsumersOfTheOldArrayAreToldAfterTheRebuildsPush)
{
    DataSchematic schematic;
    MipmapRig rig(schematic);
    rig.Tables(2, 256, Wave);
    rig.Build(256, 5000.0f, 1.0f, 0, false);
    auto& getAt = schematic.Make<CInstMemGetAt>(346);
    schematic.Link(rig.mipmap, 0, getAt, 0);
    TestComponent& index = schematic.Source(getAt, 1, kKindInt);
    index.m_ints[0] = 3;
    getAt.L2R_TriggerId(schematic.Synth().NewUniqueId(), 2);
    ASSERT_NE(nullptr, getAt.R2L_GetMem(0, 0));
    // Doubling mmpo turns 14 records into 28. Index 3 exists in the new array too, yet the
    // consumer must give up its buffer, since that belonged to the old array.
    rig.Build(256, 5000.0f, 2.0f, 0, false);
    EXPECT_EQ(nullptr, getAt.R2L_GetMem(0, 0));
    EXPECT_EQ(28u, rig.mipmap.R2L_GetMemArray(0, 0)->size());

    // The source input losing its last link empties the result.
    std::unique_ptr<CLink> link(rig.link);
    // Detaching does not free the link; the unique_ptr does that at the end of the test, before
    // the rig and the schematic go.
    link->Detach(true);
    EXPECT_EQ(nullptr, rig.mipmap.R2L_GetMemArray(0, 0));
    EXPECT_TRUE(rig.buffer->GetReaders().empty());
}

} // namespace
} // namespace korvane
