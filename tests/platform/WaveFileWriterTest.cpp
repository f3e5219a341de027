// The float WAVE file against bytes written out by hand.
#include "platform/WaveFileWriter.h"
#include "support/ArchiveBytes.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

TEST(WaveFileWriterTest, TwoChannelsOfFloatsInterleavedBehindFormatAndFactChunks)
{
    // One inner vector per channel, so the samples are written as 1.0, -1.0, 0.5, 0.0.
    const std::vector<std::vector<float>> channels{{1.0f, 0.5f}, {-1.0f, 0.0f}};
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 8 + 18 for the format chunk, 8 +
    // 4 for fact, 8 + 16 for data, 66 in all.
    const Bytes expected = Concat({
        {'R', 'I', 'F', 'F'}, Le32(4 + 26 + 12 + 8 + 16), {'W', 'A', 'V', 'E'},
        {'f', 'm', 't', ' '}, Le32(18), Le16(3), Le16(2), Le32(48000), Le32(48000 * 8), Le16(8), Le16(32), Le16(0),
        {'f', 'a', 'c', 't'}, Le32(4), Le32(2),
        {'d', 'a', 't', 'a'}, Le32(16), Le32(0x3F800000), Le32(0xBF800000), Le32(0x3F000000), Le32(0),
    });
    EXPECT_EQ(FloatWaveBytes(channels, 48000), expected);
}
