// The RIFF WAVE reader against files written by libsndfile (their samples read back by libsndfile as the reference)
// and against files written out by hand: chunks it skips, pad bytes, truncated data, and the malformed files that
// must fail without reading past the file.
#include "components/data/CRiffWaveFile.h"
#include "components/data/WaveDecoding.h"
#include "support/TempFolder.h"
#include "support/WaveFileBytes.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstring>

namespace korvane {
namespace {

using namespace test;

// Samples spread over the full range, interleaved for the channel count.
std::vector<int> TestSignal(int frames, int channels)
{
    // The caller must ask for at least two samples, because the first two entries are overwritten
    // below.
    std::vector<int> samples;
    // The product is taken in 64 bits and cut to its low 32, which avoids signed overflow. For n =
    // 2 it is 5308871522, which leaves 1013904226.
    for (int n = 0; n < frames * channels; ++n)
        samples.push_back(static_cast<int>((static_cast<std::int64_t>(n) * 2654435761u) & 0xFFFFFFFF));
    // The two extremes go in by hand, so that the test can check both ends of the decoded range.
    // In a stereo file they are the left and right samples of the first frame.
    samples[0] = 0x7FFFFFFF;
    samples[1] = static_cast<int>(0x80000000u);
    return samples;
}

struct SndfileCase {
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores, as GoogleTest requires.
    const char* name;
    int format;
    int channels;
    // Must agree with the sample format in the libsndfile flags, because the expected size and
    // scale are worked out from it.
    int bits;
    bool strings;
};

class SndfileWaveTest : public ::testing::TestWithParam<SndfileCase> {};

TEST_P(SndfileWaveTest, DecodesWhatLibsndfileReadsBack)
{
    const SndfileCase& c = GetParam();
    TempFolder folder;
    const std::string path = folder / "wave.wav";
    WriteWithSndfile(path, c.format, c.channels, 22050, TestSignal(300, c.channels), c.strings);
    // The reference is read back from the file instead of taken from the signal, because storing
    // 32-bit samples as 16 or 24 bits drops their low bits.
    const std::vector<int> reference = ReadWithSndfile(path);

    CRiffWaveFile reader;
    ASSERT_EQ(CRiffWaveFile::kOk, reader.Open(path, CRiffWaveFile::kModeRead));
    const WaveFormat& format = *reader.GetFormat();
    EXPECT_EQ(c.channels, format.channels);
    EXPECT_EQ(22050u, format.samplesPerSec);
    EXPECT_EQ(c.bits, format.bitsPerSample);
    // Size is in bytes: 300 stereo frames of 24 bits give 300 * 2 * 24 / 8 = 1800.
    EXPECT_EQ(300u * c.channels * c.bits / 8, reader.GetSize());

    WaveBlock wave;
    ASSERT_EQ(wavedata::kLoaded, wavedata::Decode(reader, wavedata::Layout::AsFile, c.channels, wave));
    // Count is in samples, not frames, so 300 stereo frames give 600.
    ASSERT_EQ(reference.size(), wave.Count());
    EXPECT_EQ(c.channels, wave.record->GetChannels());
    // A 16-bit sample has to come down from the top half first: 0x7FFFFFFF >> 16 is 32767. A
    // 24-bit one stays at the top of the integer, and kScale24 is applied to it there.
    for (std::size_t i = 0; i < reference.size(); ++i) {
        // libsndfile puts the file's bits at the top of its integers.
        const float expected = c.bits == 16 ? static_cast<float>(reference[i] >> 16) * wavedata::kScale16
                                            : static_cast<float>(reference[i]) * wavedata::kScale24;
        // Compared without a tolerance, so the decoder has to give the very same float as this
        // formula.
        ASSERT_EQ(expected, wave.Floats()[i]) << "sample " << i;
    }
    EXPECT_LE(wave.Floats()[0], 1.0f);
    // The negative end may pass -1 slightly: -32768 / 32767 is about -1.0000305, which this bound
    // just lets through.
    EXPECT_GE(wave.Floats()[1], -1.0000306f);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SndfileWaveTest,
    ::testing::Values(SndfileCase{"Mono16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 16, false},
                      SndfileCase{"Stereo16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 16, false},
                      SndfileCase{"Stereo24", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 24, false},
                      SndfileCase{"Extensible16", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 2, 16, false},
                      SndfileCase{"Extensible24", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 1, 24, false},
                      SndfileCase{"ListChunk16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 16, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CRiffWaveFileTest, ExtensibleFormatKeepsItsExtraBytes)
{
    TempFolder folder;
    const std::string path = folder / "x.wav";
    WriteWithSndfile(path, SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 2, 48000, TestSignal(10, 2));
    CRiffWaveFile reader;
    ASSERT_EQ(CRiffWaveFile::kOk, reader.Open(path, CRiffWaveFile::kModeRead));
    // The reader reports the extensible tag as stored and does not replace it with the PCM tag of
    // the subformat.
    EXPECT_EQ(0xFFFE, reader.GetFormat()->formatTag);
    EXPECT_EQ(22, reader.GetFormat()->extraSize);
    ASSERT_EQ(22u, reader.GetFormat()->extra.size());
    EXPECT_EQ(16, reader.GetFormat()->extra[0]); // valid bits
}

TEST(CRiffWaveFileTest, EightBitFileIsAnUnsupportedFormat)
{
    TempFolder folder;
    const std::string path = folder / "u8.wav";
    WriteWithSndfile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 8000, TestSignal(50, 1));
    CRiffWaveFile reader;
    // Opening succeeds, because the reader accepts the container whatever the sample width. It is
    // Decode that refuses 8 bits, and it leaves the block empty.
    ASSERT_EQ(CRiffWaveFile::kOk, reader.Open(path, CRiffWaveFile::kModeRead));
    WaveBlock wave;
    EXPECT_EQ(wavedata::kBadFormat, wavedata::Decode(reader, wavedata::Layout::AsFile, 1, wave));
    EXPECT_FALSE(wave);
}

// ---- Files written by hand ----

struct HandCase {
    const char* name;
    // The whole file, RIFF header included, so a row can damage any part of it.
    Bytes file;
    // -1: the open fails; else the data size it reports.
    int dataSize;
};

// A complete format chunk with its header, not just the block, ready to be joined with other
// chunks.
Bytes Pcm16Mono()
{
    return Chunk("fmt ", FormatBlock(1, 1, 8000, 16));
}

class HandWrittenWaveTest : public ::testing::TestWithParam<HandCase> {};

TEST_P(HandWrittenWaveTest, OpensOrFailsAsItShould)
{
    TempFolder folder;
    const std::string path = folder / "hand.wav";
    WriteFile(path, GetParam().file);
    CRiffWaveFile reader;
    const int result = reader.Open(path, CRiffWaveFile::kModeRead);
    if (GetParam().dataSize < 0) {
        EXPECT_EQ(CRiffWaveFile::kFail, result);
        // The format must be null after any failed open, also where a good format chunk was
        // present, as in the NoDataChunk row.
        EXPECT_EQ(nullptr, reader.GetFormat());
        return;
    }
    ASSERT_EQ(CRiffWaveFile::kOk, result);
    EXPECT_EQ(static_cast<std::uint32_t>(GetParam().dataSize), reader.GetSize());
    // The data reads whole, and no further.
    std::vector<std::uint8_t> data(reader.GetSize() + 16);
    std::uint32_t got = 0;
    // Asks for 16 bytes more than there are. The read still succeeds and reports the shorter
    // count, so the OddDataChunk row gives 3 and its pad byte is not counted as data.
    EXPECT_EQ(CRiffWaveFile::kOk, reader.Read(data.data(), static_cast<std::uint32_t>(data.size()), &got));
    EXPECT_EQ(reader.GetSize(), got);
}

// Ten samples of two bytes, hence the 20 in the rows that use them whole.
const Bytes kTenSamples = Samples16({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});

// Only the data chunk may claim more than the file holds: TruncatedData declares 1000 bytes and
// gets the 20 present, while a LIST or format chunk that runs past the end fails the open. The
// size in the RIFF header may be too large, and data may come before the format. A format block of
// 14 bytes fails because it stops before the bits per sample, and ShortExtraBytes fails because it
// declares 40 extra bytes and brings 2. Tag 3 opens, since the reader does not judge the encoding.
INSTANTIATE_TEST_SUITE_P(
    Files, HandWrittenWaveTest,
    ::testing::Values(
        HandCase{"Plain", RiffWave(Concat({Pcm16Mono(), Chunk("data", kTenSamples)})), 20},
        HandCase{"OddChunkWithPadBefore", RiffWave(Concat({Pcm16Mono(), Chunk("junk", {1, 2, 3}), Chunk("data", kTenSamples)})), 20},
        HandCase{"OddDataChunk", RiffWave(Concat({Pcm16Mono(), Chunk("data", {1, 2, 3})})), 3},
        HandCase{"ListBeforeFormat", RiffWave(Concat({Chunk("LIST", {'I', 'N', 'F', 'O'}), Pcm16Mono(), Chunk("data", kTenSamples)})), 20},
        HandCase{"DataBeforeFormat", RiffWave(Concat({Chunk("data", kTenSamples), Pcm16Mono()})), 20},
        HandCase{"TruncatedData", RiffWave(Concat({Pcm16Mono(), ChunkDeclaring("data", 1000, kTenSamples)})), 20},
        HandCase{"RiffSizeBeyondTheFile", Concat({{'R', 'I', 'F', 'F'}, Le32(0x7FFFFFF0), {'W', 'A', 'V', 'E'}, Pcm16Mono(), Chunk("data", kTenSamples)}), 20},
        HandCase{"EmptyData", RiffWave(Concat({Pcm16Mono(), Chunk("data", {})})), 0},
        HandCase{"NonPcmWithExtraBytes", RiffWave(Concat({Chunk("fmt ", Concat({FormatBlock(3, 1, 8000, 32), Le16(2), {7, 7}})), Chunk("data", kTenSamples)})), 20},
        HandCase{"NonPcmBareBlock", RiffWave(Concat({Chunk("fmt ", FormatBlock(3, 1, 8000, 32)), Chunk("data", kTenSamples)})), 20},
        HandCase{"FormatOf14Bytes", RiffWave(Concat({Chunk("fmt ", Concat({Le16(1), Le16(1), Le32(8000), Le32(16000), Le16(2)})), Chunk("data", kTenSamples)})), -1},
        HandCase{"ShortExtraBytes", RiffWave(Concat({Chunk("fmt ", Concat({FormatBlock(3, 1, 8000, 32), Le16(40), {7, 7}})), Chunk("data", kTenSamples)})), -1},
        HandCase{"NoWaveFormType", Concat({{'R', 'I', 'F', 'F'}, Le32(36), {'A', 'V', 'I', ' '}, Pcm16Mono(), Chunk("data", kTenSamples)}), -1},
        HandCase{"NotRiff", Concat({{'R', 'I', 'F', 'X'}, Le32(36), {'W', 'A', 'V', 'E'}, Pcm16Mono(), Chunk("data", kTenSamples)}), -1},
        HandCase{"EmptyFile", Bytes{}, -1},
        HandCase{"HeaderOnly", RiffWave({}), -1},
        HandCase{"NoDataChunk", RiffWave(Pcm16Mono()), -1},
        HandCase{"NoFormatChunk", RiffWave(Chunk("data", kTenSamples)), -1},
        HandCase{"ChunkPastTheEnd", RiffWave(Concat({ChunkDeclaring("LIST", 0x7FFFFFFF, {1, 2}), Pcm16Mono(), Chunk("data", kTenSamples)})), -1},
        HandCase{"FormatPastTheEnd", RiffWave(ChunkDeclaring("fmt ", 400, FormatBlock(1, 1, 8000, 16))), -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CRiffWaveFileTest, FormatRecordOfHandWrittenBytes)
{
    TempFolder folder;
    const std::string path = folder / "f.wav";
    WriteFile(path, RiffWave(Concat({Chunk("fmt ", Concat({FormatBlock(0x1234, 2, 44100, 24), Le16(3), {9, 8, 7}})),
                                     Chunk("data", {})})));
    // The format chunk is 16 + 2 + 3 = 21 bytes long, an odd length, which RIFF follows with a pad
    // byte. The empty data chunk after it must still be found for the open to succeed.
    CRiffWaveFile reader;
    ASSERT_EQ(CRiffWaveFile::kOk, reader.Open(path, CRiffWaveFile::kModeRead));
    const WaveFormat& f = *reader.GetFormat();
    EXPECT_EQ(0x1234, f.formatTag);
    EXPECT_EQ(2, f.channels);
    EXPECT_EQ(44100u, f.samplesPerSec);
    // One frame is 2 channels * 24 / 8 = 6 bytes, which is both the block alignment and the factor
    // here.
    EXPECT_EQ(44100u * 6, f.avgBytesPerSec);
    EXPECT_EQ(6, f.blockAlign);
    EXPECT_EQ(24, f.bitsPerSample);
    EXPECT_EQ(3, f.extraSize);
    EXPECT_EQ((Bytes{9, 8, 7}), f.extra);
}

TEST(CRiffWaveFileTest, ReadsInPiecesAndResetsToTheStartOfTheData)
{
    TempFolder folder;
    const std::string path = folder / "r.wav";
    WriteFile(path, RiffWave(Concat({Pcm16Mono(), Chunk("data", kTenSamples)})));
    CRiffWaveFile reader;
    ASSERT_EQ(CRiffWaveFile::kOk, reader.Open(path, CRiffWaveFile::kModeRead));
    std::uint8_t piece[8];
    std::uint32_t got = 0;
    // Pieces of 8 from 20 bytes come back as 8, 8, 4 and 0. The end of the data is not an error:
    // the result stays kOk and only the count tells.
    ASSERT_EQ(CRiffWaveFile::kOk, reader.Read(piece, 8, &got));
    EXPECT_EQ(8u, got);
    EXPECT_EQ(0, std::memcmp(piece, kTenSamples.data(), 8));
    ASSERT_EQ(CRiffWaveFile::kOk, reader.Read(piece, 8, &got));
    ASSERT_EQ(CRiffWaveFile::kOk, reader.Read(piece, 8, &got));
    EXPECT_EQ(4u, got);
    // The two full reads took 16 bytes, so the short one starts there.
    EXPECT_EQ(0, std::memcmp(piece, kTenSamples.data() + 16, 4));
    ASSERT_EQ(CRiffWaveFile::kOk, reader.Read(piece, 8, &got));
    EXPECT_EQ(0u, got);
    ASSERT_EQ(CRiffWaveFile::kOk, reader.ResetFile());
    ASSERT_EQ(CRiffWaveFile::kOk, reader.Read(piece, 2, &got));
    // The last read that returned data began with sample 9, so a 1 here can only come from a new
    // read at the first sample, not at the file's header.
    EXPECT_EQ(1, piece[0]);
    // The reader is open and has data left, so only the null pointer can be the cause. Once
    // closed, the same call with good pointers gives kFail instead.
    EXPECT_EQ(CRiffWaveFile::kInvalidArg, reader.Read(nullptr, 2, &got));
    EXPECT_EQ(CRiffWaveFile::kInvalidArg, reader.Read(piece, 2, nullptr));
    reader.Close();
    EXPECT_EQ(CRiffWaveFile::kFail, reader.Read(piece, 2, &got));
}

TEST(CRiffWaveFileTest, OpenWithoutANameOrAFileFails)
{
    TempFolder folder;
    CRiffWaveFile reader;
    // Only the empty name counts as a bad argument. A missing file, a folder and an unknown mode
    // give kFail, and the same reader can be tried again after each.
    EXPECT_EQ(CRiffWaveFile::kInvalidArg, reader.Open("", CRiffWaveFile::kModeRead));
    EXPECT_EQ(CRiffWaveFile::kFail, reader.Open(folder / "missing.wav", CRiffWaveFile::kModeRead));
    EXPECT_EQ(CRiffWaveFile::kFail, reader.Open(folder.Path().string(), CRiffWaveFile::kModeRead));
    WriteFile(folder / "w.wav", RiffWave(Concat({Pcm16Mono(), Chunk("data", kTenSamples)})));
    // The file itself is well formed, so the failure comes from the mode.
    EXPECT_EQ(CRiffWaveFile::kFail, reader.Open(folder / "w.wav", 2));
}

TEST(CRiffWaveFileTest, MixingAndDoublingLayouts)
{
    TempFolder folder;
    const std::string path = folder / "s.wav";
    // Five samples in a stereo file: two whole frames and one sample left over.
    WriteFile(path, RiffWave(Concat({Chunk("fmt ", FormatBlock(1, 2, 8000, 16)),
                                     Chunk("data", Samples16({32767, 32767, -32768, 100, 5}))})));
    CRiffWaveFile reader;
    ASSERT_EQ(CRiffWaveFile::kOk, reader.Open(path, CRiffWaveFile::kModeRead));
    WaveBlock mixed;
    ASSERT_EQ(wavedata::kLoaded, wavedata::Decode(reader, wavedata::Layout::MixToMono, 1, mixed));
    // The trailing lone sample makes no frame.
    ASSERT_EQ(2u, mixed.Count());
    // The channels are added before scaling, so the sum must be held in more than 16 bits: 32767 +
    // 32767 = 65534. The second frame gives -32768 + 100 = -32668.
    EXPECT_EQ(65534.0f * wavedata::kScaleSum16, mixed.Floats()[0]);
    EXPECT_EQ(-32668.0f * wavedata::kScaleSum16, mixed.Floats()[1]);
    WaveBlock doubled;
    // The same reader is decoded again without a ResetFile in between, so Decode has to start from
    // the beginning of the data by itself.
    ASSERT_EQ(wavedata::kLoaded, wavedata::Decode(reader, wavedata::Layout::DoubleToStereo, 2, doubled));
    // This layout doubles sample by sample and ignores the file's own frames, so the lone fifth
    // sample counts too: 5 * 2 = 10. Entries 4 and 5 are the two copies of the third sample,
    // -32768.
    ASSERT_EQ(10u, doubled.Count());
    EXPECT_EQ(doubled.Floats()[4], doubled.Floats()[5]);
    EXPECT_EQ(-32768.0f * wavedata::kScale16, doubled.Floats()[4]);
    EXPECT_EQ(2, doubled.record->GetChannels());
}

} // namespace
} // namespace korvane
