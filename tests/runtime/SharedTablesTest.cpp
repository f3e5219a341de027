/*
 * Builds the shared note and sine tables and compares them with values worked out independently,
 * exactly at the reference points and within a tolerance elsewhere.
 */
#include "runtime/SharedTables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvane {
namespace {

TEST(SharedTablesTest, NoteTableHoldsEqualTemperament)
{
    BuildSharedTables();
    EXPECT_TRUE(TablesBuilt);
    // Note 69 is the exact reference; 12 notes up or down doubles or halves it.
    EXPECT_EQ(440.0, NoteFrequencies[69]);
    EXPECT_NEAR(880.0, NoteFrequencies[81], 1e-10);
    EXPECT_NEAR(220.0, NoteFrequencies[57], 1e-10);
    EXPECT_NEAR(12543.85, NoteFrequencies[127], 0.005);
    EXPECT_NEAR(8.1758, NoteFrequencies[0], 0.0001);
    for (int n = 1; n < kNoteCount; ++n)
        EXPECT_NEAR(std::pow(2.0, 1.0 / 12.0), NoteFrequencies[n] / NoteFrequencies[n - 1], 1e-12);
}

TEST(SharedTablesTest, SineAndCosineCoverOnePeriod)
{
    BuildSharedTables();
    EXPECT_EQ(0.0f, SineTable[0]);
    EXPECT_EQ(1.0f, SineTable[16384]);
    EXPECT_EQ(-1.0f, SineTable[49152]);
    EXPECT_EQ(1.0f, CosineTable[0]);
    EXPECT_EQ(-1.0f, CosineTable[32768]);
    // The odd step of 997 reaches varied phases without testing every entry.
    for (int i = 0; i < kSineTableSize; i += 997) {
        const double angle = 2.0 * M_PI * i / kSineTableSize;
        EXPECT_NEAR(std::sin(angle), SineTable[i], 1e-7) << i;
        EXPECT_NEAR(std::cos(angle), CosineTable[i], 1e-7) << i;
    }
}

} // namespace
} // namespace korvane
