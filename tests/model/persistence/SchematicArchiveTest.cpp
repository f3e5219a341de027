/*
 * Checks an archive that keeps a schematic stream as a zip, optionally scrambled by rotating the
 * bits of each byte, and hands the unpacked stream back on loading. Store and Load run a stream
 * through memory files in both directions, and both sides must agree on the scrambled flag. A
 * stream that does not get smaller is written as it is, so IsZip is there to tell the two forms
 * apart. Zips laid out by hand supply cases that the archive's own writer would not produce.
 */
#include "model/persistence/SchematicArchive.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

using namespace korvane;

namespace {

std::vector<std::uint8_t> Store(const std::string& stream, bool scrambled)
{
    CMemFile target;
    SchematicArchive sa(&target, false, scrambled);
    sa.GetArchive().Write(stream.data(), stream.size());
    // Close comes before the bytes are taken: whether the stream shrinks is known only once all of
    // it has been written.
    sa.Close();
    return target.Bytes();
}

std::string Load(const std::vector<std::uint8_t>& bytes, bool scrambled)
{
    CMemFile source(bytes.data(), bytes.size());
    SchematicArchive sa(&source, true, scrambled);
    // The archive reads from the unpacked stream, so Remaining gives the unpacked size and not
    // that of the source.
    std::string back(static_cast<std::size_t>(sa.GetArchive().Remaining()), '\0');
    sa.GetArchive().Read(back.data(), back.size());
    sa.Close();
    return back;
}

// Repetitive text that deflates well. The last piece may overshoot, so the result is cut to
// exactly the length asked for.
std::string Compressible(std::size_t length)
{
    std::string s;
    s.reserve(length);
    for (std::size_t i = 0; s.size() < length; ++i)
        s += "component " + std::to_string(i % 977) + ";";
    s.resize(length);
    return s;
}

void Put16(std::vector<std::uint8_t>& b, unsigned v)
{
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}

// Low half first, each half low byte first: 0x04034b50 becomes 50 4B 03 04, the letters PK
// followed by 3 and 4.
void Put32(std::vector<std::uint8_t>& b, unsigned long v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, (v >> 16) & 0xFFFF);
}

// A zip with one stored (uncompressed) entry, laid out byte by byte: local header, data, central directory, end.
std::vector<std::uint8_t> HandMadeZip(const std::string& name, const std::string& data, unsigned long declaredSize)
{
    const unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    std::vector<std::uint8_t> z;
    Put32(z, 0x04034b50);
    Put16(z, 10); Put16(z, 0); Put16(z, 0); Put16(z, 0); Put16(z, 0x21);
    // The checksum and the packed size are true, and only the unpacked size comes from
    // declaredSize. The central directory repeats the same three values, so a false size is
    // consistent throughout.
    Put32(z, crc); Put32(z, data.size()); Put32(z, declaredSize);
    Put16(z, name.size()); Put16(z, 0);
    z.insert(z.end(), name.begin(), name.end());
    z.insert(z.end(), data.begin(), data.end());
    // The end record must give the offset and size of the central directory, so both are measured
    // while the bytes are appended.
    const std::size_t central = z.size();
    Put32(z, 0x02014b50);
    Put16(z, 20); Put16(z, 10); Put16(z, 0); Put16(z, 0); Put16(z, 0); Put16(z, 0x21);
    Put32(z, crc); Put32(z, data.size()); Put32(z, declaredSize);
    Put16(z, name.size()); Put16(z, 0); Put16(z, 0); Put16(z, 0); Put16(z, 0); Put32(z, 0); Put32(z, 0);
    z.insert(z.end(), name.begin(), name.end());
    const std::size_t centralSize = z.size() - central;
    Put32(z, 0x06054b50);
    Put16(z, 0); Put16(z, 0); Put16(z, 1); Put16(z, 1);
    Put32(z, centralSize); Put32(z, central); Put16(z, 0);
    return z;
}

} // namespace

TEST(SchematicArchiveTest, ScramblingRotatesByTheTableAndIsUndoneForEveryByte)
{
    // Table 3, 5, 2, 7: 0x81 rotated left by 3 is 0x0C; 0x01 by 5 is 0x20; 0xC0 by 2 is 0x03; 0x02 by 7 is 0x01.
    EXPECT_EQ(SchematicArchive::Scramble(0x81, 0), 0x0C);
    EXPECT_EQ(SchematicArchive::Scramble(0x01, 1), 0x20);
    EXPECT_EQ(SchematicArchive::Scramble(0xC0, 2), 0x03);
    EXPECT_EQ(SchematicArchive::Scramble(0x02, 3), 0x01);
    // Offset 4 starts the table again, so it rotates by 3 just as offset 0 does.
    EXPECT_EQ(SchematicArchive::Scramble(0x81, 4), 0x0C);
    EXPECT_EQ(SchematicArchive::Unscramble(0x0C, 0), 0x81);
    // Four offsets and 256 values cover each table entry with each possible byte, 1024 pairs in
    // all.
    for (std::size_t offset = 0; offset < 4; ++offset)
        for (int b = 0; b < 256; ++b)
            ASSERT_EQ(SchematicArchive::Unscramble(SchematicArchive::Scramble(b, offset), offset), b);
}

TEST(SchematicArchiveTest, RoundTripScrambledAndPlainZip)
{
    const std::string stream = Compressible(5000);
    for (bool scrambled : {true, false}) {
        SCOPED_TRACE(scrambled);
        const auto stored = Store(stream, scrambled);
        EXPECT_LT(stored.size(), stream.size());
        CMemFile file(stored.data(), stored.size());
        EXPECT_TRUE(SchematicArchive::IsZip(&file, scrambled));
        // IsZip reads the first bytes but puts the position back, so the file can be opened
        // afterwards without a seek.
        EXPECT_EQ(file.GetPosition(), 0u);
        if (scrambled) {
            // Scrambling turns the leading P, 0x50, into 0x82, so a check for a plain zip does not
            // recognise the file.
            EXPECT_FALSE(SchematicArchive::IsZip(&file, false));
            EXPECT_EQ(SchematicArchive::Unscramble(stored[0], 0), 'P');
        } else {
            EXPECT_EQ(stored[0], 'P');
            EXPECT_EQ(stored[1], 'K');
        }
        EXPECT_EQ(Load(stored, scrambled), stream);
    }
}

TEST(SchematicArchiveTest, StreamsThatDoNotShrinkAreStoredPlain)
{
    // Streams this short only grow inside a zip. They are written unscrambled although scrambling
    // was asked for, and a plain "PK" is not taken for a scrambled zip.
    for (const std::string& stream : {std::string("x"), std::string("PK")}) {
        const auto stored = Store(stream, true);
        EXPECT_EQ(std::string(stored.begin(), stored.end()), stream);
        CMemFile file(stored.data(), stored.size());
        EXPECT_FALSE(SchematicArchive::IsZip(&file, true));
    }
}

TEST(SchematicArchiveTest, IsZipNeedsTwoBytes)
{
    CMemFile empty;
    EXPECT_FALSE(SchematicArchive::IsZip(&empty, false));
    // A null file is answered with false.
    EXPECT_FALSE(SchematicArchive::IsZip(nullptr, true));
    CMemFile one("P", 1);
    EXPECT_FALSE(SchematicArchive::IsZip(&one, false));
}

TEST(SchematicArchiveTest, EntryLargerThanOneReadPieceComesBackWhole)
{
    const std::string stream = Compressible(2'500'000);
    const auto stored = Store(stream, true);
    EXPECT_EQ(Load(stored, true), stream);
}

TEST(SchematicArchiveTest, FirstEntryIsReadWhateverItsName)
{
    // The data is 15 bytes long, so the declared size is true here and only the name is unusual.
    const auto zip = HandMadeZip("other.bin", "hello schematic", 15);
    EXPECT_EQ(Load(zip, false), "hello schematic");
}

TEST(SchematicArchiveTest, DamagedArchivesFailWithAClearError)
{
    const std::string stream = Compressible(20000);
    const auto good = Store(stream, false);

    std::vector<std::vector<std::uint8_t>> damaged;
    damaged.push_back(std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2)); // truncated
    auto flipped = good;
    flipped[60] ^= 0xFF; // inside the deflated data
    damaged.push_back(flipped);
    damaged.push_back(HandMadeZip("schematic.kvs", "hello schematic", 1'000'000)); // header lies about the size
    // A bare signature with no header or directory behind it; the next case is an empty file.
    damaged.push_back({'P', 'K', 3, 4});
    damaged.push_back({});

    for (std::size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(i);
        CMemFile source(damaged[i].data(), damaged[i].size());
        try {
            // The constructor already unpacks and checks the entry when loading, so it must throw
            // before anything is read.
            SchematicArchive sa(&source, true, false);
            ADD_FAILURE() << "damaged archive accepted";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::badFormat);
            EXPECT_NE(std::string(e.what()).find("Schematic archive"), std::string::npos);
        }
    }
}
