/*
 * Checks how the sawtooth and triangle tables are computed, stored in a folder and read back. Each
 * test gets a temporary folder of its own, but the tables are shared by the whole process and keep
 * what an earlier test left in them. Tests that must prove a fresh computation therefore clear the
 * table first. The build functions do their work on each call, while the start functions do it
 * once per process.
 */
#include "runtime/WaveTables.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <vector>

namespace korvane {
namespace {

namespace fs = std::filesystem;

class WaveTablesTest : public ::testing::Test {
protected:
    // Skips the first character of the name, which must not be empty. Joining a path that begins
    // with a separator would discard m_folder.
    fs::path File(const char* name) const { return m_folder / (name + 1); }
    // The highest signed sample of one row, not the largest magnitude.
    static float RowPeak(const float* table, int row)
    {
        return *std::max_element(table + row * kWaveRowLength, table + (row + 1) * kWaveRowLength);
    }
    static std::vector<char> Contents(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        // The stream iterators copy raw bytes, white space included. A file that cannot be opened
        // gives an empty vector.
        return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // Must stay above m_folder, which is initialised from it: members are initialised in the order
    // of declaration.
    test::TempFolder m_temp;
    const fs::path m_folder = m_temp.Path();
};

TEST_F(WaveTablesTest, SawtoothIsComputedNormalisedAndWritten)
{
    BuildSawTable(m_folder.string());
    for (int n = 0; n < kWaveRowLength; ++n)
        EXPECT_EQ(0.0f, SawTable[n]);
    EXPECT_NEAR(1.0f, RowPeak(SawTable, 255), 1e-6f);
    const float rowOne = RowPeak(SawTable, 1);
    // One factor scales all rows so that row 255 peaks at 1. Its unscaled peak is about 1.846
    // times that of row 1, which leaves row 1 at about 0.542.
    EXPECT_NEAR(1.0f / 1.846f, rowOne, 0.002f);
    // Row 1 is one sine period per row, scaled by the same factor.
    EXPECT_NEAR(rowOne * std::sin(2.0 * M_PI * 300 / 2048), SawTable[kWaveRowLength + 300], 1e-6);
    ASSERT_TRUE(fs::exists(File(kSawTableFile)));
    EXPECT_EQ(static_cast<std::uintmax_t>(kWaveTableBytes), fs::file_size(File(kSawTableFile)));
    const std::vector<char> contents = Contents(File(kSawTableFile));
    EXPECT_EQ(0, std::memcmp(contents.data(), SawTable, kWaveTableBytes));
    // Exactly one entry: no temporary file may stay beside the table.
    EXPECT_EQ(1, std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()));
}

TEST_F(WaveTablesTest, TriangleHasOddHarmonicsOnly)
{
    BuildTriangleTable(m_folder.string());
    EXPECT_NEAR(1.0f, RowPeak(TriangleTable, 255), 1e-6f);
    // Odd harmonics weighted 1/k² add up to nearly pi²/8, about 1.233, so scaling the sum to 1
    // leaves the fundamental at about 0.811.
    EXPECT_NEAR(0.811f, RowPeak(TriangleTable, 1), 0.001f);
    EXPECT_NEAR(1.0f / 1.2327f, RowPeak(TriangleTable, 1), 0.001f);
    for (int n = 0; n < kWaveRowLength; ++n)
        EXPECT_EQ(0.0f, TriangleTable[n]);
    EXPECT_TRUE(fs::exists(File(kTriangleTableFile)));
}

TEST_F(WaveTablesTest, AFileThatExistsIsReadAndNotRewritten)
{
    // A ramp is nothing the sawtooth computation could produce, so finding it in the table proves
    // that the file was read.
    std::vector<float> ramp(kWaveTableSize);
    for (int i = 0; i < kWaveTableSize; ++i)
        ramp[static_cast<std::size_t>(i)] = static_cast<float>(i);
    {
        std::ofstream out(File(kSawTableFile), std::ios::binary);
        out.write(reinterpret_cast<const char*>(ramp.data()), kWaveTableBytes);
    }
    BuildSawTable(m_folder.string());
    EXPECT_EQ(0, std::memcmp(ramp.data(), SawTable, kWaveTableBytes));
    EXPECT_EQ(0, std::memcmp(ramp.data(), Contents(File(kSawTableFile)).data(), kWaveTableBytes));
}

// A file that holds less or more than a table (cut short by a full disk, or another file written over it) is no
// table: the table is computed as without a file, never left silent where the file ends, and the file is replaced
// by it.
TEST_F(WaveTablesTest, AFileThatHoldsNoWholeTableIsComputedAgainAndReplaced)
{
    BuildSawTable(m_folder.string());
    const std::vector<char> computed = Contents(File(kSawTableFile));
    ASSERT_EQ(computed.size(), static_cast<std::size_t>(kWaveTableBytes));
    // No bytes at all, 4000 whole floats and half of another, one byte short, and one byte too
    // many.
    for (const std::size_t size : {std::size_t{0}, std::size_t{4000 * 4 + 2},
                                   static_cast<std::size_t>(kWaveTableBytes) - 1,
                                   static_cast<std::size_t>(kWaveTableBytes) + 1}) {
        SCOPED_TRACE(size);
        {
            std::ofstream out(File(kSawTableFile), std::ios::binary | std::ios::trunc);
            const std::vector<char> other(size, '\x7f');
            out.write(other.data(), static_cast<std::streamsize>(size));
        }
        // Without this the table of the previous build would pass the comparison even if nothing
        // were computed.
        std::fill(SawTable, SawTable + kWaveTableSize, 0.0f);
        BuildSawTable(m_folder.string());
        EXPECT_EQ(0, std::memcmp(computed.data(), SawTable, kWaveTableBytes));
        EXPECT_EQ(computed, Contents(File(kSawTableFile)));
    }
}

// A folder or a pipe of the table's name cannot be read as a table: the table is computed, and what has the name
// stays as it is.
TEST_F(WaveTablesTest, AnUnreadableFileIsComputedAgainAndStays)
{
    fs::create_directory(File(kTriangleTableFile));
    std::fill(TriangleTable, TriangleTable + kWaveTableSize, 0.0f);
    BuildTriangleTable(m_folder.string());
    EXPECT_NEAR(1.0f, RowPeak(TriangleTable, 255), 1e-6f);
    EXPECT_TRUE(fs::is_directory(File(kTriangleTableFile)));

    // Opening a pipe for reading normally blocks until a writer comes, so a build that simply
    // opened the name would hang here.
    ASSERT_EQ(::mkfifo(File(kSawTableFile).c_str(), 0600), 0);
    std::fill(SawTable, SawTable + kWaveTableSize, 0.0f);
    BuildSawTable(m_folder.string());
    EXPECT_NEAR(1.0f, RowPeak(SawTable, 255), 1e-6f);
    EXPECT_TRUE(fs::is_fifo(File(kSawTableFile)));
}

TEST_F(WaveTablesTest, DeletedFilesAreRecomputedIdentically)
{
    BuildSawTable(m_folder.string());
    const std::vector<char> first = Contents(File(kSawTableFile));
    fs::remove(File(kSawTableFile));
    BuildSawTable(m_folder.string());
    EXPECT_EQ(first, Contents(File(kSawTableFile)));
}

TEST_F(WaveTablesTest, AFolderThatCannotBeWrittenKeepsTheComputedTable)
{
    // Two levels are missing, and the build must not create them.
    BuildSawTable((m_folder / "missing" / "deeper").string());
    EXPECT_NEAR(1.0f, RowPeak(SawTable, 255), 1e-6f);
    EXPECT_FALSE(fs::exists(m_folder / "missing"));
}

// No install folder found: the table is computed, and nothing lands in the process's current folder.
TEST_F(WaveTablesTest, WithoutAFolderTheTableIsComputedAndNothingIsWritten)
{
    const fs::path previous = fs::current_path();
    // A file written to a relative path would now land in the empty test folder, where the last
    // check finds it. The current folder belongs to the whole process, so it is put back before
    // the checks.
    fs::current_path(m_folder);
    std::fill(TriangleTable, TriangleTable + kWaveTableSize, 0.0f);
    BuildTriangleTable("");
    fs::current_path(previous);
    EXPECT_NEAR(1.0f, RowPeak(TriangleTable, 255), 1e-6f);
    EXPECT_TRUE(fs::is_empty(m_folder));
}

TEST_F(WaveTablesTest, TablesAreStartedOnce)
{
    // With true the file is there on return; with false it is certain only after
    // WaitForWaveTables. The test relies on being the first in the process to start these tables.
    StartSawTable(m_folder.string(), false);
    StartTriangleTable(m_folder.string(), true);
    EXPECT_TRUE(TriangleStarted);
    EXPECT_TRUE(fs::exists(File(kTriangleTableFile)));
    WaitForWaveTables();
    EXPECT_TRUE(SawStarted);
    EXPECT_TRUE(fs::exists(File(kSawTableFile)));
    // With the file gone, a second build would write it again, and passing true would have it
    // finished before the check.
    fs::remove(File(kSawTableFile));
    StartSawTable(m_folder.string(), true);
    EXPECT_FALSE(fs::exists(File(kSawTableFile)));
}

} // namespace
} // namespace korvane
