/*
 * Feeds hand-made byte records to LoadBin and checks the two lists they fill: m_layout, with six
 * 32-bit values per entry whatever the format, and m_orderIndexes. Before version 61 the number of
 * entries follows from the owner's type; from 61 on the record carries its own counts. Some tests
 * save the loaded holder again and read that into a second one, which must end up equal. Records
 * whose counts do not fit their bytes must raise the archive's exception.
 */
#include "model/modules/CAttachedModule.h"

#include "support/ArchiveBytes.h"
#include "support/ByteMutations.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

// Counting bytes: every value of a layout entry is 4 bytes, an order index 2.
Bytes Filled(std::size_t count)
{
    // Byte i holds i + 1, so a loaded value shows where it came from: the fourth 4-byte value of
    // an entry reads 0x100F0E0D.
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(i + 1);
    return bytes;
}

Bytes Int32(std::int32_t value)
{
    return StoredBytes([&](CArchive& ar) { ar << value; });
}

} // namespace

TEST(CAttachedModuleTest, TheRecordIsReadByFormatVersionAndOwner)
{
    struct Case {
        int version;
        std::int16_t ownerType;
        std::size_t entries, orders;
        Bytes bytes;
    };
    // An entry takes 16 bytes in version 54 and 24 from 56 on; version 59 adds one 2-byte order
    // index per entry, so 26 = 24 + 2. Owner type 17 stands for one entry, 11 and 88 for two. The
    // version 61 row has owner type 11 but one entry and three orders, so there the stored counts
    // decide.
    const Case cases[] = {
        {53, 11, 0, 0, {}},
        {54, 17, 1, 0, Filled(16)},
        {54, 11, 2, 0, Filled(32)},
        {56, 17, 1, 0, Filled(24)},
        {57, 88, 2, 0, Filled(48)},
        {59, 17, 1, 1, Filled(26)},
        {59, 11, 2, 2, Filled(52)},
        {61, 11, 1, 3, Concat({Int32(1), Filled(24), Int32(3), Filled(6)})},
        {86, 17, 0, 0, Concat({Int32(0), Int32(0)})},
    };
    for (const Case& c : cases) {
        SchematicBuilder schematic;
        TestComponent& owner = schematic.Place(schematic.Record(c.ownerType, {}, {}));
        CAttachedModule holder(&owner, nullptr, 0);
        // Nothing may be left over: a wrong entry size would either leave bytes behind or run past
        // the end.
        EXPECT_EQ(ReadBytes(c.bytes, [&](CArchive& ar) { holder.LoadBin(ar, c.version); }), 0u) << c.version;
        EXPECT_EQ(holder.m_layout.size(), c.entries * CAttachedModule::kLayoutValues) << c.version;
        EXPECT_EQ(holder.m_orderIndexes.size(), c.orders) << c.version;
    }
}

TEST(CAttachedModuleTest, AVersion54EntryKeepsItsFourValuesAndAZeroPanelSize)
{
    SchematicBuilder schematic;
    TestComponent& owner = schematic.Place(schematic.Record(17, {}, {}));
    CAttachedModule holder(&owner, nullptr, 0);
    ReadBytes(Filled(16), [&](CArchive& ar) { holder.LoadBin(ar, 54); });
    ASSERT_EQ(holder.m_layout.size(), 6u);
    EXPECT_EQ(holder.m_layout[0], 0x04030201u);
    EXPECT_EQ(holder.m_layout[3], 0x100F0E0Du);
    EXPECT_EQ(holder.m_layout[4], 0u);
    EXPECT_EQ(holder.m_layout[5], 0u);

    // Saved in the current form: counts first, six values per entry.
    const Bytes saved = StoredBytes([&](CArchive& ar) { holder.SaveBin(ar); });
    // The entry grows from 16 to 24 bytes, the last 8 being the zero panel size, and the order
    // count is 0 because version 54 stores none.
    EXPECT_EQ(saved, Concat({Int32(1), Filled(16), Bytes(8, 0), Int32(0)}));
    CAttachedModule copy(&owner, nullptr, 0);
    EXPECT_EQ(ReadBytes(saved, [&](CArchive& ar) { copy.LoadBin(ar, 86); }), 0u);
    EXPECT_EQ(copy.m_layout, holder.m_layout);
}

TEST(CAttachedModuleTest, ImpossibleCountsAreFormatErrors)
{
    // In turn: a negative entry count, two entries with bytes for one, a negative order count, two
    // orders with bytes for one, and a huge count with nothing behind it. At 24 bytes an entry the
    // last would need more than 32 bits can hold, so the size check must not wrap.
    const Bytes cases[] = {
        Int32(-1),
        Concat({Int32(2), Filled(24)}),
        Concat({Int32(0), Int32(-5)}),
        Concat({Int32(0), Int32(2), Filled(2)}),
        Int32(0x10000000),
    };
    for (const Bytes& bytes : cases) {
        // No owner is needed here, since a version 61 record states its own counts.
        CAttachedModule holder(nullptr, nullptr, 0);
        EXPECT_THROW(ReadBytes(bytes, [&](CArchive& ar) { holder.LoadBin(ar, 61); }), CArchiveException);
    }
}

TEST(CAttachedModuleTest, WithoutAModuleTriggersAndPullsGiveNothing)
{
    CAttachedModule holder(nullptr, nullptr, 0);
    holder.L2R_TriggerId(1, 0);
    EXPECT_EQ(holder.R2L_GetFloat(1), 0.0f);
    EXPECT_EQ(holder.R2L_GetInt(1), 0);
    EXPECT_FALSE(holder.R2L_GetBoolean(1));
    EXPECT_EQ(holder.R2L_GetColor(1), 0u);
    EXPECT_EQ(holder.R2L_GetString(1), "");
    EXPECT_EQ(holder.Attach(nullptr), nullptr);
}

// Damaged version-61 records either load or end in the archive's format error; a record that loads saves and
// loads back to the same layout.
TEST(CAttachedModuleTest, DamagedRecordsFailCleanlyOrLoad)
{
    // 58 bytes in all: 4 for the entry count, 48 for two entries, 4 for the order count and 2 for
    // one index.
    const Bytes valid = Concat({Int32(2), Filled(48), Int32(1), {3, 0}});
    int loaded = 0, failed = 0;
    std::vector<Mutation> mutations = Truncations(valid);
    for (Mutation& mutation : RandomMutations(valid, 2000, 20261215))
        mutations.push_back(std::move(mutation));
    for (const Mutation& mutation : mutations) {
        CAttachedModule holder(nullptr, nullptr, 0);
        try {
            ReadBytes(mutation.bytes, [&](CArchive& ar) { holder.LoadBin(ar, 61); });
            ++loaded;
            const Bytes saved = StoredBytes([&](CArchive& ar) { holder.SaveBin(ar); });
            CAttachedModule copy(nullptr, nullptr, 0);
            ReadBytes(saved, [&](CArchive& ar) { copy.LoadBin(ar, 61); });
            EXPECT_EQ(copy.m_layout, holder.m_layout) << mutation.what;
            EXPECT_EQ(copy.m_orderIndexes, holder.m_orderIndexes) << mutation.what;
        } catch (const CArchiveException&) {
            ++failed;
        }
    }
    // If no record loaded, the save and reload comparison would never have run.
    EXPECT_GT(loaded, 0);
    // Each shorter length from 0 to 57 must fail, since the counts then ask for bytes that are not
    // there.
    EXPECT_GE(failed, static_cast<int>(valid.size()));
}
