// The stream Wave File: loading a wave file as 16-bit stereo frames whatever its format, playing and looping the
// frames, and its payload against bytes written out by hand, including stored counts beyond its 65536 frames.
#include "components/stream/CInstWaveFileRead.h"
#include "registry/ConnectionKind.h"
#include "support/StreamSchematic.h"
#include "support/TempFolder.h"
#include "support/WaveFileBytes.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using namespace test;

constexpr int kStreamWaveFile = 156;
// Equals 1/32767 in single precision, so a sample of 32767 becomes 1.0f and -32767 becomes -1.0f,
// as the payload test below shows.
constexpr float kScale = 3.0518509e-05f;

// The player gets its file name over a link from a string component, and its two outputs become
// host outputs in that order, so Run returns the left channel in out[0] and the right one in
// out[1].
struct PlayerRig {
    explicit PlayerRig(StreamSchematic& schematic)
        : player(schematic.Add<CInstWaveFileRead>(kStreamWaveFile)),
          path(schematic.Schematic().Add({}, {kKindString}))
    {
        schematic.Link(path, 0, player, 0);
        schematic.Output(player, 0);
        schematic.Output(player, 1);
    }
    void Load(const std::string& file)
    {
        // The string has to be in place before the trigger, because the trigger carries no name:
        // the player fetches it through the link on input 0.
        path.m_strings[0] = file;
        player.L2R_TriggerId(player.NewUniqueId(), 0);
    }
    CInstWaveFileRead& player;
    TestComponent& path;
};

TEST(StreamWaveFileTest, MonoSamplesPlayAsStereoFramesAndLoop)
{
    TempFolder folder;
    const std::string file = folder / "m.wav";
    WriteFile(file, RiffWave(Concat({Chunk("fmt ", FormatBlock(1, 1, 22050, 16)),
                                     Chunk("data", Samples16({100, -200, 300, -400, 500, -600}))})));
    StreamSchematic schematic;
    PlayerRig rig(schematic);
    rig.Load(file);
    // Six mono samples are 12 bytes, taken as three 4-byte stereo frames: (100, -200), (300, -400)
    // and (500, -600). The channel count still reports the 1 from the file's format.
    EXPECT_EQ(3, rig.player.m_frameCount);
    EXPECT_EQ(22050, rig.player.m_samplesPerSec);
    EXPECT_EQ(1, rig.player.m_channels);
    EXPECT_EQ(12u, rig.player.m_dataSize);
    schematic.Compile();
    const std::vector<Channel> out = schematic.Run(4);
    // The fourth sample lies past the 3 loaded frames and plays as 0: playback does not restart at
    // the frame count.
    EXPECT_EQ((Channel{100 * kScale, 300 * kScale, 500 * kScale, 0}), out[0]);
    EXPECT_EQ((Channel{-200 * kScale, -400 * kScale, -600 * kScale, 0}), out[1]);
    // The position runs on; the code reads it modulo 65536.
    rig.player.m_position = 65535;
    // Reads positions 65535 and 65536: first a frame the short file left at zero, then 65536
    // modulo 65536 = 0, which is the first frame again.
    const std::vector<Channel> wrap = schematic.Run(2);
    EXPECT_EQ((Channel{0, 100 * kScale}), wrap[0]);
    EXPECT_EQ(65537, rig.player.m_position);
}

TEST(StreamWaveFileTest, LoadsAtMost65536FramesAndKeepsItsSamplesOnFailure)
{
    TempFolder folder;
    std::vector<std::int16_t> samples(2 * 65536 + 20, 7);
    // The left sample of frame 65535, the last one that fits. The file holds 65546 frames, so ten
    // must be left out.
    samples[2 * 65535] = 99;
    WriteFile(folder / "long.wav", RiffWave(Concat({Chunk("fmt ", FormatBlock(1, 2, 44100, 16)),
                                                    Chunk("data", Samples16(samples))})));
    StreamSchematic schematic;
    PlayerRig rig(schematic);
    rig.Load(folder / "long.wav");
    EXPECT_EQ(65536, rig.player.m_frameCount);
    EXPECT_EQ(99 * kScale, rig.player.m_left[65535]);
    for (const std::string& bad : {folder / "missing.wav", std::string()}) {
        rig.Load(bad);
        EXPECT_EQ(65536, rig.player.m_frameCount);
        EXPECT_EQ(99 * kScale, rig.player.m_left[65535]);
        EXPECT_EQ(folder / "long.wav", rig.player.m_path);
    }
    // A data chunk declaring more than the file holds: the frames that are there.
    WriteFile(folder / "cut.wav", RiffWave(Concat({Chunk("fmt ", FormatBlock(1, 2, 44100, 24)),
                                                   ChunkDeclaring("data", 4000, Samples16({1, 2, 3, 4, 5}))})));
    rig.Load(folder / "cut.wav");
    // Five 16-bit samples are 10 bytes: two 4-byte frames and 2 bytes over, which are dropped. The
    // 24 bits declared in the format do not change the frame size.
    EXPECT_EQ(2, rig.player.m_frameCount);
    EXPECT_EQ(3 * kScale, rig.player.m_left[1]);
    // These entries held 7 and 99 from long.wav. A shorter load has to clear what lies beyond its
    // own frames, or the old sound would play on after the new one.
    EXPECT_EQ(0.0f, rig.player.m_left[2]);
    EXPECT_EQ(0.0f, rig.player.m_left[65535]);
}

TEST(StreamWaveFileTest, PayloadAgainstBytesAndRoundTrip)
{
    TempFolder folder;
    WriteFile(folder / "s.wav", RiffWave(Concat({Chunk("fmt ", FormatBlock(1, 2, 44100, 16)),
                                                 Chunk("data", Samples16({32767, -32767}))})));
    StreamSchematic schematic;
    PlayerRig rig(schematic);
    EXPECT_EQ(Le32(0), StoredBytes([&](CArchive& ar) { rig.player.SaveData(ar); }));
    rig.Load(folder / "s.wav");
    // The frame count, then left and right of each frame as floats: 1.0f and -1.0f here. The path
    // is not part of the payload, so a loaded player has none.
    const Bytes expected = Concat({Le32(1), Le32(0x3F800000), Le32(0xBF800000)});
    EXPECT_EQ(expected, StoredBytes([&](CArchive& ar) { rig.player.SaveData(ar); }));

    auto& loaded = schematic.Add<CInstWaveFileRead>(kStreamWaveFile);
    EXPECT_EQ(0u, ReadBytes(expected, [&](CArchive& ar) { loaded.LoadData(ar, 86); }));
    EXPECT_EQ(1, loaded.m_frameCount);
    EXPECT_EQ(1.0f, loaded.m_left[0]);
    EXPECT_EQ(-1.0f, loaded.m_right[0]);
    EXPECT_TRUE(loaded.m_path.empty());

    // More stored frames than it holds: all are read, the first 65536 kept, and the record after them stays in step.
    Bytes many = Le32(65538);
    // Each stored frame is 2.0f on the left and 3.0f on the right. The 1234 appended after them
    // reads back correctly only if the two surplus frames are consumed as well.
    for (int i = 0; i < 65538; ++i)
        for (std::uint8_t byte : Concat({Le32(0x40000000), Le32(0x40400000)}))
            many.push_back(byte);
    for (std::uint8_t byte : Le32(1234))
        many.push_back(byte);
    EXPECT_EQ(0u, ReadBytes(many, [&](CArchive& ar) {
                  loaded.LoadData(ar, 86);
                  EXPECT_EQ(1234, ar.ReadInt());
              }));
    EXPECT_EQ(65536, loaded.m_frameCount);
    EXPECT_EQ(3.0f, loaded.m_right[65535]);
    // The first count has no frames behind it at all; the second promises two frames, 16 bytes,
    // and supplies 8.
    for (const Bytes& bad : {Le32(0xFFFFFFFF), Concat({Le32(2), Le32(0), Le32(0)})})
        EXPECT_THROW(ReadBytes(bad, [&](CArchive& ar) { loaded.LoadData(ar, 86); }), CArchiveException);
}

} // namespace
} // namespace korvane
