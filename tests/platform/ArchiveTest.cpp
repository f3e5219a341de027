/*
 * Round-trips numbers and strings through a CArchive over an in-memory CMemFile, and pins the
 * exact bytes that reach the file. A storing archive writes and is closed, its bytes are compared
 * or copied into a second CMemFile, and a loading archive reads them back in the same order. The
 * remaining tests feed broken bytes or use the wrong direction, and check the m_cause of the
 * CArchiveException that results.
 */
#include "platform/Archive.h"
#include "platform/MemFile.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <vector>

using namespace korvane;

namespace {

// Runs the given writes on a fresh storing archive and returns what landed in the file. The
// archive is closed before Bytes() is called, so that nothing it may still hold is missing from
// the result.
std::vector<std::uint8_t> Stored(const auto& write)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
    return file.Bytes();
}

} // namespace

TEST(ArchiveTest, NumbersAreLittleEndianAndFloatsGoByTheirBits)
{
    const auto bytes = Stored([](CArchive& ar) {
        ar << std::uint8_t{0xAB} << std::uint16_t{0x1234} << std::int32_t{-2} << 1.0f << std::int16_t{-1};
    });
    // Low byte first: 0x1234 gives 34 12, -2 is 0xFFFFFFFE and gives FE FF FF FF, 1.0f has the
    // bits 0x3F800000 and gives 00 00 80 3F, and the 16-bit -1 gives FF FF.
    const std::vector<std::uint8_t> expected{0xAB, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF,
                                             0x00, 0x00, 0x80, 0x3F, 0xFF, 0xFF};
    EXPECT_EQ(bytes, expected);

    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    std::uint8_t b;
    std::uint16_t w;
    std::int32_t i;
    float f;
    std::int16_t s;
    ar >> b >> w >> i >> f >> s;
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(s, -1);
}

TEST(ArchiveTest, NaNKeepsItsBitPattern)
{
    // The pattern is compared as an integer because a NaN is unequal to itself, so EXPECT_EQ on
    // the floats would fail even for a perfect copy.
    const float quiet = std::bit_cast<float>(0x7FC01234u);
    const auto bytes = Stored([&](CArchive& ar) { ar << quiet; });
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(ar.ReadFloat()), 0x7FC01234u);
}

// The length prefix is one byte below 255, then 255 and a 16-bit length below 65534, then 255, 0xFFFF and 32 bits.
TEST(ArchiveTest, StringFormAtItsLengthBoundaries)
{
    struct Case {
        std::size_t length;
        std::vector<std::uint8_t> prefix;
    };
    // Each length sits at an edge of a form. 65534 would fit 16 bits as 0xFFFE but already takes
    // the 32-bit form, since that value is no valid 16-bit length (see the marker test at the
    // end). 70000 is 0x00011170, stored as 70 11 01 00.
    const Case cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::string text(c.length, 'x');
        if (!text.empty())
            text.back() = 'y';
        const auto bytes = Stored([&](CArchive& ar) { ar << text; });
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length);
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), bytes.begin()));

        CMemFile file(bytes.data(), bytes.size());
        CArchive ar(&file, CArchive::load);
        EXPECT_EQ(ar.ReadString(), text);
        EXPECT_EQ(ar.Remaining(), 0u);
    }
}

TEST(ArchiveTest, StringsKeepTheirBytesAsTheyAre)
{
    // The explicit length 6 is needed because the text holds a zero byte, at which the plain
    // constructor would stop. With the one-byte prefix the archive holds 7 bytes.
    const std::string text("a\0b\xFF\r\n", 6);
    const auto bytes = Stored([&](CArchive& ar) { ar << text; });
    EXPECT_EQ(bytes.size(), 7u);
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    EXPECT_EQ(ar.ReadString(), text);
}

TEST(ArchiveTest, ReadingPastTheEndRaisesEndOfFile)
{
    const std::vector<std::vector<std::uint8_t>> truncated{
        {},                             // nothing at all
        {0x05, 'a', 'b'},               // string shorter than its length byte
        {0xFF, 0x00},                   // 16-bit length cut in half
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, // a 2 GB string in a 7-byte file
    };
    for (const auto& bytes : truncated) {
        CMemFile file(bytes.data(), bytes.size());
        CArchive ar(&file, CArchive::load);
        try {
            ar.ReadString();
            ADD_FAILURE() << "no exception for " << bytes.size() << " bytes";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
        }
    }
    CMemFile empty;
    CArchive ar(&empty, CArchive::load);
    EXPECT_THROW(ar.ReadDword(), CArchiveException);
}

TEST(ArchiveTest, DirectionIsEnforced)
{
    CMemFile file;
    CArchive storing(&file, CArchive::store);
    try {
        storing.ReadByte();
        ADD_FAILURE();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::writeOnly);
    }
    // Both archives share one file; the refusal depends on the mode each was made with, not on the
    // file.
    CArchive loading(&file, CArchive::load);
    try {
        loading << std::uint8_t{1};
        ADD_FAILURE();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::readOnly);
    }
}

TEST(ArchiveTest, UnknownStringMarkerIsAFormatError)
{
    // After 0xFF the 16-bit length reads 0xFFFE, which is neither a usable length nor the 0xFFFF
    // that leads to 32 bits.
    const std::vector<std::uint8_t> bytes{0xFF, 0xFE, 0xFF, 0x00};
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    try {
        ar.ReadString();
        ADD_FAILURE();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badFormat);
    }
}
