// The wave readers and writers compiled into an engine and run through host blocks against waves made in the test:
// clamping and ties to even, stereo frames, the array readers' wave choice and masks, one text rebuild per change of
// channel count, buffers below one frame, and every reader and writer left without a wave when the wave's owner
// lets it go (no stale access under the sanitizers).
#include "components/data/WaveBlock.h"
#include "components/stream/WaveReaders.h"
#include "components/stream/WaveWriters.h"
#include "registry/ConnectionKind.h"
#include "support/StreamSchematic.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvane {
namespace {

using test::Channel;
using test::StreamSchematic;
using test::TestComponent;

// Type ids: the schematic creates components by these numbers, and the release tests below loop
// over them.
constexpr int kWaveRead = 349, kWaveReadStereo = 342, kWaveReadMonoStereo = 451, kWaveArrayRead = 452,
              kWaveArrayMonoRead = 363, kWaveWrite = 355, kWaveWriteStereo = 345;

// A wave of count floats, value i = i + 0.5, read with the channel count.
WaveBlock MakeWave(std::size_t count, int channels, float offset = 0.5f)
{
    // The count is in floats, not frames: MakeWave(20, 2) has ten stereo frames, and frame 3 is
    // floats 6 and 7, that is 6.5 and 7.5. A value read back therefore tells which float was
    // fetched.
    WaveBlock wave = WaveBlock::Make(count, channels);
    for (std::size_t i = 0; i < count; ++i)
        wave.Floats()[i] = static_cast<float>(i) + offset;
    return wave;
}

// An owner of waves with a Mem output and a MemArray output linked to a component's input 0.
TestComponent& MemSource(StreamSchematic& schematic, CInstCustom& to, int kind)
{
    // One output of the given kind. Tests put the wave in m_mems[0] or the array in
    // m_memArrays[0], and then have the component fetch it by Initialise or by a trigger on input
    // 0.
    TestComponent& source = schematic.Schematic().Add({}, {kind});
    schematic.Link(source, 0, to, 0);
    return source;
}

// Runs one sample with the four lanes of the index on host inputs 0 to 3 (and more inputs after them).
Channel RunLanes(StreamSchematic& schematic, const std::vector<float>& inputs)
{
    // One single-sample channel per host input, so the values must follow the order in which the
    // test connected its inputs. The result likewise lists the host outputs in the order they were
    // connected.
    std::vector<Channel> channels;
    for (float value : inputs)
        channels.push_back({value});
    Channel out;
    for (const Channel& channel : schematic.Run(1, channels))
        out.push_back(channel[0]);
    return out;
}

TEST(WaveReadTest, MonoReaderClampsAndRoundsToEven)
{
    StreamSchematic schematic;
    auto& read = schematic.Add<CInstWaveRead>(kWaveRead);
    TestComponent& owner = MemSource(schematic, read, kKindMemMono);
    WaveBlock wave = MakeWave(1000, 1);
    owner.m_mems[0] = wave.record.get();
    schematic.LaneInputs(read, 1);
    schematic.LaneOutputs(read, 0);
    // Fetches the wave over the link, so the owner's m_mems[0] must be set by now.
    read.Initialise();
    // The last valid index, 1000 - 1, rather than the length.
    EXPECT_EQ(999.0f, read.R2L_GetFloat(0, 0));
    schematic.Compile();
    // 2000 clamps to 999 and -3 to 0. The ties go to the even neighbour: 4.5 reads entry 4 and 5.5
    // reads entry 6, where rounding half up would give 5 and 6.
    EXPECT_EQ((Channel{999.5f, 0.5f, 4.5f, 6.5f}), RunLanes(schematic, {2000, -3, 4.5f, 5.5f}));
    // 1e30 does not fit a 32-bit integer, yet it must still end at the last entry rather than turn
    // into a negative index and read the first.
    EXPECT_EQ((Channel{0.5f, 999.5f, 1.5f, 1000 - 0.5f}), RunLanes(schematic, {-1e30f, 1e30f, 0.6f, 998.7f}));
}

TEST(WaveReadTest, StereoReaderReadsFramesAndIgnoresBuffersBelowOneFrame)
{
    StreamSchematic schematic;
    auto& read = schematic.Add<CInstWaveReadStereo>(kWaveReadStereo);
    TestComponent& owner = MemSource(schematic, read, kKindMemStereo);
    WaveBlock wave = MakeWave(20, 2);
    owner.m_mems[0] = wave.record.get();
    schematic.Input(read, 1);
    schematic.Output(read, 0);
    schematic.Output(read, 1);
    read.Initialise();
    // Twenty floats are ten frames, so the last index is 9: stereo indices count frames.
    EXPECT_EQ(9.0f, read.R2L_GetFloat(0, 1));
    schematic.Compile();
    EXPECT_EQ((Channel{6.5f, 7.5f}), RunLanes(schematic, {3}));
    // Index 50 clamps to frame 9, floats 18 and 19.
    EXPECT_EQ((Channel{18.5f, 19.5f}), RunLanes(schematic, {50}));

    // One float is less than a stereo frame: no wave, and the outputs hold.
    WaveBlock tiny = MakeWave(1, 2);
    owner.m_mems[0] = tiny.record.get();
    read.L2R_TriggerId(read.NewUniqueId(), 0);
    EXPECT_EQ(nullptr, read.m_wave.m_pSamples);
    EXPECT_EQ(nullptr, read.m_wave.Get());
    // A rejected buffer must not list the reader either, since the reader holds no pointer into
    // it.
    EXPECT_TRUE(tiny.record->GetReaders().empty());
    // Frame 0 is requested, but the values of the previous run remain because there is no wave to
    // read.
    EXPECT_EQ((Channel{18.5f, 19.5f}), RunLanes(schematic, {0}));
}

TEST(WaveReadTest, MonoStereoReaderRebuildsOncePerChannelCountChange)
{
    StreamSchematic schematic;
    auto& read = schematic.Add<CInstWaveReadMonoStereo>(kWaveReadMonoStereo);
    TestComponent& owner = MemSource(schematic, read, kKindMem);
    WaveBlock mono = MakeWave(10, 1);
    WaveBlock stereo = MakeWave(10, 2, 100.5f);
    WaveBlock stereo2 = MakeWave(10, 2, 200.5f);
    schematic.Input(read, 1);
    schematic.Output(read, 0);
    schematic.Output(read, 1);
    // The wave is set before Initialise and Compile so that the first text is already the mono
    // one, which is kept below for comparison.
    owner.m_mems[0] = mono.record.get();
    read.Initialise();
    schematic.Compile();
    const std::string monoText = read.m_text;
    EXPECT_EQ((Channel{2.5f, 2.5f}), RunLanes(schematic, {2}));

    owner.m_mems[0] = stereo.record.get();
    // The trigger makes the reader fetch again, find two channels where it had one, and build its
    // text anew. The test makes no second Compile call; the next run already reads frames.
    read.L2R_TriggerId(read.NewUniqueId(), 0);
    EXPECT_EQ(2, read.m_channels);
    EXPECT_NE(monoText, read.m_text);
    // Frame 2 is floats 4 and 5, on top of the offset 100.5. The mono reading before took float 2
    // for both outputs.
    EXPECT_EQ((Channel{104.5f, 105.5f}), RunLanes(schematic, {2}));

    // Another stereo wave only swaps the pointers: the text (marked here) is not built again.
    read.m_text += "// kept\r\n";
    owner.m_mems[0] = stereo2.record.get();
    read.L2R_TriggerId(read.NewUniqueId(), 0);
    // The marker survives only if the text was left alone, while the values 204.5 and 205.5 below
    // prove that the new wave is in use.
    EXPECT_NE(std::string::npos, read.m_text.find("// kept"));
    EXPECT_EQ((Channel{204.5f, 205.5f}), RunLanes(schematic, {2}));
    EXPECT_EQ(4.0f, read.R2L_GetFloat(0, 0));
}

// Connects input 1 to host inputs 0 to 3 and input 2 to host inputs 4 to 7, so RunLanes takes four
// wave indices and then four sample indices. The array lives in the rig because the owner stores
// just its address; a test has to assign that address itself, and until then the reader has no
// array to fetch.
struct ArrayRig {
    ArrayRig(StreamSchematic& schematic, CInstCustom& reader, int outputs) : owner(MemSource(schematic, reader, kKindMemArray))
    {
        schematic.LaneInputs(reader, 1);
        schematic.LaneInputs(reader, 2);
        for (int output = 0; output < outputs; ++output)
            schematic.LaneOutputs(reader, output);
    }
    TestComponent& owner;
    MemArrayValue array;
};

TEST(WaveArrayReadTest, StereoArrayReaderChoosesWavesAndMasksInvalidIndices)
{
    StreamSchematic schematic;
    auto& read = schematic.Add<CInstWaveArrayRead>(kWaveArrayRead);
    ArrayRig rig(schematic, read, 2);
    schematic.Compile();
    // Before any fetch: the placeholders, also read as stereo past their 256 values without leaving the object.
    const Channel placeholders = RunLanes(schematic, {0, 1, 0, 1, 300, 300, 300, 300});
    EXPECT_EQ((Channel{0, 0, 0, 0, 0, 0, 0, 0}), placeholders);
    // Frame 2 of the placeholder read as stereo is its entries 4 and 5, and entry i holds i/256.
    // Elements 0 to 3 of the result are the lanes of output 0, elements 4 to 7 those of output 1.
    const Channel start = RunLanes(schematic, {0, 1, 0, 1, 2, 2, 2, 2});
    EXPECT_EQ(4.0f / 256.0f, start[0]);
    EXPECT_EQ(5.0f / 256.0f, start[4]);

    // The offsets lie 100 apart, so a result names both its wave and its float: 106.5 is float 6
    // of the second wave.
    WaveBlock waves[3] = {MakeWave(20, 2, 0.5f), MakeWave(20, 2, 100.5f), MakeWave(20, 2, 200.5f)};
    rig.array = {waves[0].record.get(), waves[1].record.get(), waves[2].record.get()};
    rig.owner.m_memArrays[0] = &rig.array;
    read.L2R_TriggerId(read.NewUniqueId(), 0);
    EXPECT_EQ(2, read.m_channels);
    // Lanes: WIndex 5 (beyond: wave 2 read, masked), -1 (wave 0, masked), 1, 2; Index 3.
    const Channel out = RunLanes(schematic, {5, -1, 1, 2, 3, 3, 3, 3});
    // Lanes 0 and 1 have wave indices outside 0 to 2 and give zero on both outputs; lanes 2 and 3
    // read frame 3, floats 6 and 7, of waves 1 and 2.
    EXPECT_EQ((Channel{0, 0, 106.5f, 206.5f, 0, 0, 107.5f, 207.5f}), out);

    // A mono wave arriving changes the text to mono once.
    WaveBlock mono = MakeWave(5, 1, 50.5f);
    // The assignment changes the array in place, so the address the owner holds stays valid and a
    // trigger is enough. The empty second slot does not keep the reader from taking the mono count
    // of the first.
    rig.array = {mono.record.get(), nullptr};
    read.L2R_TriggerId(read.NewUniqueId(), 0);
    EXPECT_EQ(1, read.m_channels);
    // A mono sample goes to both outputs.
    EXPECT_EQ((Channel{53.5f, 53.5f, 53.5f, 53.5f, 53.5f, 53.5f, 53.5f, 53.5f}), RunLanes(schematic, {0, 0, 0, 0, 3, 3, 3, 3}));
}

TEST(WaveArrayReadTest, EmptySlotsHoldAndNoArrayReadsNothing)
{
    StreamSchematic schematic;
    auto& read = schematic.Add<CInstWaveArrayMonoRead>(kWaveArrayMonoRead);
    ArrayRig rig(schematic, read, 1);
    WaveBlock wave = MakeWave(8, 1, 10.5f);
    rig.array = {nullptr, wave.record.get()};
    rig.owner.m_memArrays[0] = &rig.array;
    read.L2R_TriggerId(read.NewUniqueId(), 0);
    schematic.Compile();
    // WIndex clamps to 0 .. 1 without a mask; slot 0 is empty, so its lanes hold (0 so far).
    EXPECT_EQ((Channel{0, 13.5f, 13.5f, 0}), RunLanes(schematic, {0, 1, 7, -2, 3, 3, 3, 3}));
    // Index 99 clamps to entry 7 of the eight, 17.5. Wave index 7 clamps to slot 1, and -2 to the
    // empty slot 0, whose lane keeps its 0.
    EXPECT_EQ((Channel{0, 17.5f, 17.5f, 0}), RunLanes(schematic, {0, 1, 7, -2, 99, 99, 99, 99}));
    rig.owner.m_memArrays[0] = nullptr;
    read.L2R_TriggerId(read.NewUniqueId(), 0);
    EXPECT_EQ(nullptr, read.m_pSamplePointers);
    // Losing the array must also take the reader off the wave's list, not merely clear its
    // pointers.
    EXPECT_TRUE(wave.record->GetReaders().empty());
    // Lane 3 now asks for slot 1 and the sample index is 0, which would give 10.5 if the old wave
    // were still read. Instead the outputs stay as they were.
    EXPECT_EQ((Channel{0, 17.5f, 17.5f, 0}), RunLanes(schematic, {0, 1, 1, 1, 0, 0, 0, 0}));
}

TEST(WaveWriteTest, MonoWriterWritesUpToTheLastIndexAndPassesInThrough)
{
    StreamSchematic schematic;
    auto& write = schematic.Add<CInstWaveWrite>(kWaveWrite);
    TestComponent& owner = MemSource(schematic, write, kKindMemMono);
    WaveBlock wave = MakeWave(10, 1);
    owner.m_mems[0] = wave.record.get();
    schematic.Input(write, 1);
    schematic.Input(write, 2);
    schematic.Output(write, 0);
    write.Initialise();
    schematic.Compile();
    struct Case {
        float index;
        float in;
        int written; // -1: nothing
    };
    // The two ends differ: below 0 the write goes to entry 0, above the last index nothing is
    // written. 3e9 exceeds the 32-bit integer range and must still count as above the end, and NaN
    // ends at entry 0. Ties go to even: 2.5 to 2, 3.5 to 4.
    for (const Case& c : {Case{9, 7.0f, 9}, Case{10, 8.0f, -1}, Case{-5, 9.0f, 0}, Case{2.5f, 10.0f, 2},
                          Case{3.5f, 11.0f, 4}, Case{3e9f, 12.0f, -1}, Case{NAN, 13.0f, 0}}) {
        // Taken before the run, because the run changes the wave and earlier cases have already
        // written to it. With the expected write applied, comparing the whole copy also catches a
        // write to a wrong entry.
        std::vector<float> before(wave.Floats(), wave.Floats() + 10);
        EXPECT_EQ((Channel{c.in}), RunLanes(schematic, {c.index, c.in})) << c.index;
        if (c.written >= 0)
            before[static_cast<std::size_t>(c.written)] = c.in;
        EXPECT_EQ(before, std::vector<float>(wave.Floats(), wave.Floats() + 10)) << c.index;
    }
}

TEST(WaveWriteTest, StereoWriterWritesOneFrame)
{
    StreamSchematic schematic;
    auto& write = schematic.Add<CInstWaveWriteStereo>(kWaveWriteStereo);
    TestComponent& owner = MemSource(schematic, write, kKindMemStereo);
    WaveBlock wave = MakeWave(6, 2);
    owner.m_mems[0] = wave.record.get();
    for (int input = 1; input <= 3; ++input)
        schematic.Input(write, input);
    schematic.Output(write, 0);
    schematic.Output(write, 1);
    write.Initialise();
    // Six floats make three frames, so the last index is 2.
    EXPECT_EQ(2.0f, write.R2L_GetFloat(0, 0));
    schematic.Compile();
    // Frame 1 is floats 2 and 3; the neighbours on both sides must stay as they were.
    EXPECT_EQ((Channel{-1, -2}), RunLanes(schematic, {1, -1, -2}));
    EXPECT_EQ((std::vector<float>{0.5f, 1.5f, -1, -2, 4.5f, 5.5f}), std::vector<float>(wave.Floats(), wave.Floats() + 6));
    // Index 3 is one past the last frame: both inputs pass through, but float 5 keeps 5.5.
    // Clamping to frame 2 would have replaced it with 8.
    EXPECT_EQ((Channel{7, 8}), RunLanes(schematic, {3, 7, 8}));
    EXPECT_EQ(5.5f, wave.Floats()[5]);
}

// ---- The owner lets the wave go while each type holds it ----

struct ReleaseCase {
    int typeId;
    int memKind;
    int indexInput;
};

class WaveReleaseTest : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(WaveReleaseTest, ReaderOrWriterForgetsTheWaveAndRunsWithoutIt)
{
    const ReleaseCase& c = GetParam();
    StreamSchematic schematic;
    // Created through its id and handled through the base class, so one test body serves readers
    // and writers alike.
    CInstCustom* component = schematic.Create(c.typeId);
    ASSERT_NE(nullptr, component);
    TestComponent& owner = MemSource(schematic, *component, c.memKind);
    WaveBlock wave = MakeWave(64, 2);
    // Both slots name the same record, so the array readers meet the wave twice and still have to
    // appear just once in its reader list.
    MemArrayValue array{wave.record.get(), wave.record.get()};
    // Both the single wave and the array are supplied, so the same setup works whichever of them
    // the type asks for.
    owner.m_mems[0] = wave.record.get();
    owner.m_memArrays[0] = &array;
    // Starts at 1 because input 0 is the link to the wave's owner.
    for (int input = 1; input < component->GetInputCount(); ++input)
        schematic.Input(*component, input);
    for (int output = 0; output < component->GetOutputCount(); ++output)
        schematic.Output(*component, output);
    component->Initialise();
    component->L2R_TriggerId(component->NewUniqueId(), 0);
    schematic.Compile();
    ASSERT_EQ(1u, wave.record->GetReaders().size());
    // A constant 3 on each input for four samples, so the last output before the release can be
    // compared with the last one after it, for writers as well as readers.
    const std::vector<Channel> inputs(static_cast<std::size_t>(component->GetInputCount()), Channel(4, 3.0f));
    const std::vector<Channel> before = schematic.Run(4, inputs);

    wave.Release();
    // Nothing reads or writes the freed samples: the outputs hold (writers pass In through).
    const std::vector<Channel> after = schematic.Run(4, inputs);
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(before[i].back(), after[i].back()) << "output " << i;
    // The last index falls back to 0 along with the wave.
    EXPECT_EQ(0.0f, component->R2L_GetFloat(0, 0));
}

// The name function ends each test name in its type id, such as Type349, so a failure tells which
// component it concerns.
INSTANTIATE_TEST_SUITE_P(Types, WaveReleaseTest,
                         ::testing::Values(ReleaseCase{kWaveRead, kKindMemMono, 1},
                                           ReleaseCase{kWaveReadStereo, kKindMemStereo, 1},
                                           ReleaseCase{kWaveReadMonoStereo, kKindMem, 1},
                                           ReleaseCase{kWaveArrayRead, kKindMemArray, 2},
                                           ReleaseCase{kWaveArrayMonoRead, kKindMemArray, 2},
                                           ReleaseCase{kWaveWrite, kKindMemMono, 1},
                                           ReleaseCase{kWaveWriteStereo, kKindMemStereo, 1}),
                         [](const auto& info) { return "Type" + std::to_string(info.param.typeId); });

TEST(WaveReleaseTest, DeletedReadersLeaveTheReaderList)
{
    StreamSchematic schematic;
    // Declared outside the loop so that one wave outlives the seven components. A count of 1 in
    // each round then also shows that the components before it have left.
    WaveBlock wave = MakeWave(8, 1);
    MemArrayValue array{wave.record.get()};
    for (int typeId : {kWaveRead, kWaveReadStereo, kWaveReadMonoStereo, kWaveArrayRead, kWaveArrayMonoRead,
                       kWaveWrite, kWaveWriteStereo}) {
        CInstCustom* component = schematic.Create(typeId);
        TestComponent& owner = MemSource(schematic, *component, kKindMem);
        owner.m_mems[0] = wave.record.get();
        owner.m_memArrays[0] = &array;
        component->L2R_TriggerId(component->NewUniqueId(), 0);
        ASSERT_EQ(1u, wave.record->GetReaders().size()) << typeId;
        // The container hands over ownership, and the reset below destroys the component. If it
        // stayed in the list, the wave would keep a pointer to a deleted reader.
        std::unique_ptr<CInstCustom> removed = schematic.Schematic().Container().RemoveComponent(component);
        removed.reset();
        EXPECT_TRUE(wave.record->GetReaders().empty()) << typeId;
    }
}

} // namespace
} // namespace korvane
