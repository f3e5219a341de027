/*
 * Checks the variable classes on their own: their text, the initial values they write into data
 * memory, their archive records and their clones. Each element occupies a cell of four 32-bit
 * lanes, which explains the steps of four in the value tests. Store writes the kind byte but Load
 * expects it to be consumed already, so the tests skip one byte when feeding a stored record back.
 */
#include "assembler/CVar.h"
#include "support/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

namespace korvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(CVarTest, TextFormsListValueAndReferences)
{
    CFloatVar gain("gain", 0.5f);
    // The arguments are code offset, lane and stage, while the text shows stage.offset: AddRef(3,
    // 0, 1) prints as "1.3".
    gain.AddRef(3, 0, 1);
    gain.AddRef(10, 0, 2);
    EXPECT_EQ("gain=0.500000\r\n  1.3,2.10,\r\n", gain.GetString());
    EXPECT_EQ("n=-7\r\n", CIntVar("n", -7).GetString());

    CArrayVar buf("buf", 4);
    EXPECT_EQ("buf[4]=Zero\r\n", buf.GetString());
    EXPECT_EQ(64, buf.GetCellSize());
    // Constant mode uses the first number and random mode the last two as its range; the text
    // shows just the numbers its mode uses.
    buf.SetInitialiser(CArrayVar::kConstant, 2.0f, 0.0f, 1.0f);
    EXPECT_EQ("buf[4]=2.000000\r\n", buf.GetString());
    buf.SetInitialiser(CArrayVar::kRandom, 0.0f, -1.0f, 0.5f);
    EXPECT_EQ("buf[4]=rand(-1.000000,0.500000)\r\n", buf.GetString());
    EXPECT_EQ(16, gain.GetCellSize());
}

TEST(CVarTest, InitialValuesGoIntoOneLaneOfEachCell)
{
    float cells[16];
    std::fill(std::begin(cells), std::end(cells), -9.0f);
    CArrayVar array("a", 3);
    array.SetInitialiser(CArrayVar::kConstant, 2.0f, 0.0f, 1.0f);
    // Starting at lane 1, the three elements go to indexes 1, 5 and 9. Index 13 would be a fourth
    // element and must keep the -9 marker.
    array.WriteInitialValue(&cells[1]);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(i == 1 || i == 5 || i == 9 ? 2.0f : -9.0f, cells[i]) << i;

    CArrayVar zero("z", 2);
    // Zero mode really writes: both lanes held -9 before.
    zero.WriteInitialValue(&cells[2]);
    EXPECT_EQ(0.0f, cells[2]);
    EXPECT_EQ(0.0f, cells[6]);

    std::int32_t lanes[4] = {0, 0, 0, 0};
    // An integer variable writes its integer bits, and a float variable its float bits, without
    // conversion.
    CIntVar("n", -3).WriteInitialValue(&lanes[3]);
    CFloatVar("f", 1.5f).WriteInitialValue(&lanes[0]);
    EXPECT_EQ(-3, lanes[3]);
    EXPECT_EQ(1.5f, std::bit_cast<float>(lanes[0]));
}

TEST(CVarTest, RandomValuesFollowTheLibraryGenerator)
{
    const int expected[] = {41, 18467, 6334}; // the generator's first values after seed 1
    float cells[12] = {};
    CArrayVar array("r", 3);
    array.SetInitialiser(CArrayVar::kRandom, 0.0f, -1.0f, 1.0f);
    array.WriteRandomValues(&cells[0], 1);
    // Each value is low + r / 32767 * (high - low). The first one is -1 + 41 / 32767 * 2, about
    // -0.9975. The comparison is exact, so the order of operations matters.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(-1.0f + static_cast<float>(expected[i]) / 32767.0f * 2.0f, cells[4 * i]);
    // This call takes no seed, so only the range can be checked.
    array.WriteInitialValue(&cells[0]);
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(cells[4 * i], -1.0f);
        EXPECT_LE(cells[4 * i], 1.0f);
    }
}

TEST(CVarTest, FloatRecordHasTheLayoutOfTheStream)
{
    CFloatVar gain("gain", 0.5f);
    gain.SetDataOffset(4160);
    gain.AddRef(3, 0, 1);
    gain.AddRef(10, 3, 2);
    // After the name come the value 0.5, the data offset 4160 (0x1040), the reference count and
    // the references. Each reference stores its stage before its lane, the reverse of the AddRef
    // order.
    const Bytes expected{0x01, 0x04, 'g', 'a', 'i', 'n', 0x00, 0x00, 0x00, 0x3F, 0x40, 0x10, 0x00, 0x00, 0x02, 0x00,
                         0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x02, 0x03};
    EXPECT_EQ(expected, test::StoredBytes([&](CArchive& ar) { gain.Store(ar); }));

    CFloatVar loaded("", 0.0f);
    const Bytes record(expected.begin() + 1, expected.end()); // the code object reads the kind byte
    EXPECT_EQ(0u, test::ReadBytes(record, [&](CArchive& ar) { loaded.Load(ar, 86); }));
    EXPECT_EQ(gain.GetString(), loaded.GetString());
    EXPECT_EQ(4160, loaded.GetDataOffset());
    EXPECT_EQ(3, loaded.GetRefElement(1));
    EXPECT_EQ(2, loaded.GetRefStage(1));
}

TEST(CVarTest, OldRecordsHaveSixteenBitReferenceOffsets)
{
    const Bytes record{0x01, 'x', 0x00, 0x00, 0x80, 0x3F, 0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0xFE, 0xFF, 0x01, 0x02};
    CFloatVar loaded("", 0.0f);
    EXPECT_EQ(0u, test::ReadBytes(record, [&](CArchive& ar) { loaded.Load(ar, 38); }));
    EXPECT_EQ(1.0f, loaded.GetValue());
    EXPECT_EQ(16, loaded.GetDataOffset());
    ASSERT_EQ(1, loaded.GetRefCount());
    // FE FF is sign-extended to -2. The variable accepts it, since it does not know how long a
    // stage is.
    EXPECT_EQ(-2, loaded.GetRefCodeOffset(0));
    EXPECT_EQ(1, loaded.GetRefStage(0));
    EXPECT_EQ(2, loaded.GetRefElement(0));
}

TEST(CVarTest, ArrayRecordsCarryTheirInitialisation)
{
    CArrayVar array("w", 5);
    array.SetInitialiser(CArrayVar::kRandom, 0.0f, -1.0f, 2.0f);
    const Bytes stored = test::StoredBytes([&](CArchive& ar) { array.Store(ar); });
    // The element count takes the place of a scalar's value. After the references comes the mode
    // byte; random mode is followed by its two range limits and no constant.
    const Bytes expected{0x02, 0x01, 'w', 0x05, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x02,
                         0x00, 0x00, 0x80, 0xBF, 0x00, 0x00, 0x00, 0x40};
    EXPECT_EQ(expected, stored);

    CArrayVar loaded("", 0);
    test::ReadBytes(Bytes(stored.begin() + 1, stored.end()), [&](CArchive& ar) { loaded.Load(ar, 86); });
    EXPECT_EQ(array.GetString(), loaded.GetString());
    EXPECT_EQ(80, loaded.GetCellSize());

    CArrayVar constant("c", 2);
    constant.SetInitialiser(CArrayVar::kConstant, 3.0f, 0.0f, 1.0f);
    CArrayVar back("", 0);
    test::ReadBytes(Bytes(test::StoredBytes([&](CArchive& ar) { constant.Store(ar); })),
                        [&](CArchive& ar) { ar.ReadByte(), back.Load(ar, 86); });
    EXPECT_EQ("c[2]=3.000000\r\n", back.GetString());

    // Before version 38 arrays carry no initialisation and start zero-filled.
    CArrayVar old("", 0);
    // This record ends after the reference count, so an attempt to read a mode byte would run out
    // of data.
    EXPECT_EQ(0u, test::ReadBytes(Bytes{0x01, 'o', 0x02, 0, 0, 0, 0x20, 0, 0, 0, 0, 0},
                                      [&](CArchive& ar) { old.Load(ar, 37); }));
    EXPECT_EQ("o[2]=Zero\r\n", old.GetString());
}

TEST(CVarTest, ImpossibleArrayRecordsAreRefused)
{
    // Apart from the one bad field, mode 7 here and count -1 below, both records are well formed,
    // so the refusal can be traced to that field.
    const Bytes badMode{0x01, 'a', 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x07};
    const Bytes negativeCount{0x01, 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0x00};
    for (const Bytes& record : {badMode, negativeCount}) {
        CArrayVar loaded("", 0);
        EXPECT_THROW(test::ReadBytes(record, [&](CArchive& ar) { loaded.Load(ar, 86); }), CArchiveException);
    }
}

TEST(CVarTest, ClonesKeepReferencesAndOffset)
{
    CArrayVar array("t", 3);
    array.SetInitialiser(CArrayVar::kConstant, 1.5f, 0.0f, 1.0f);
    array.SetDataOffset(4176);
    array.AddRef(7, 0, 1);
    array.AddRef(2, 1, 0);
    // Cloning through the base class must keep the derived type, or the count and the
    // initialisation would be lost.
    std::unique_ptr<CVar> copy = array.Clone();
    EXPECT_EQ(CVar::kArray, copy->GetKind());
    EXPECT_EQ(array.GetString(), copy->GetString());
    EXPECT_EQ(4176, copy->GetDataOffset());
    EXPECT_EQ(48, copy->GetCellSize());
    ASSERT_EQ(2, copy->GetRefCount());
    EXPECT_EQ(7, copy->GetRefCodeOffset(0));
    EXPECT_EQ(0, copy->GetRefStage(1));
    EXPECT_EQ(1, copy->GetRefElement(1));
    EXPECT_EQ("k=9\r\n", CIntVar("k", 9).Clone()->GetString());
}

} // namespace
} // namespace korvane
