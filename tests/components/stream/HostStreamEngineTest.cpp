// The host-side stream components in the engine: VST inputs and Mono Outs carrying host channels through host
// block pieces of every length the input buffer takes, their list positions as they leave and rejoin the
// schematic, Sample Position, Pack and Unpack relinking their sources, and the superseded sound-card outputs.
#include "components/stream/CInstMonoOut.h"
#include "components/stream/CInstSamplePosition.h"
#include "components/stream/CInstVstInput.h"
#include "components/stream/PackUnpack.h"
#include "components/stream/StreamArithmetic.h"
#include "components/stream/SupersededOutputs.h"
#include "registry/ConnectionKind.h"
#include "support/StreamSchematic.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>

namespace korvane {
namespace {

using test::Channel;
using test::StreamSchematic;

Channel Ramp(float from, int count)
{
    Channel ramp(static_cast<std::size_t>(count));
    std::iota(ramp.begin(), ramp.end(), from);
    return ramp;
}

// A VST input straight into a Mono Out.
struct Passthrough {
    Passthrough()
    {
        CInstStreamAdd& add = schematic.Add<CInstStreamAdd>(15);
        schematic.Input(add, 0);
        schematic.Output(add, 0);
        schematic.Compile();
    }
    StreamSchematic schematic;
};

TEST(HostStreamEngineTest, HostInputPlaysToHostOutputSampleForSampleAcrossPieces)
{
    // Pieces as a host splits a block at MIDI event offsets, and pieces longer than half the input buffer.
    Passthrough p;
    float next = 0.0f;
    for (int count : {64, 1, 300, 8192, 8193, 12000, 17, CInstVstInput::kBufferSize, 256}) {
        const Channel piece = Ramp(next, count);
        const Channel played = p.schematic.Run(count, {piece})[0];
        for (std::size_t n = 0; n < piece.size(); ++n)
            ASSERT_EQ(piece[n], played[n]) << "piece of " << count << ", sample " << n;
        next += static_cast<float>(count);
    }
}

TEST(HostStreamEngineTest, ComponentsTakeHostChannelsInRegistrationOrder)
{
    StreamSchematic schematic;
    CInstStreamAdd& first = schematic.Add<CInstStreamAdd>(15);
    CInstStreamAdd& second = schematic.Add<CInstStreamAdd>(15);
    CInstVstInput& firstIn = schematic.Input(first, 0);
    schematic.Input(second, 0);
    CInstMonoOut& firstOut = schematic.Output(first, 0);
    schematic.Output(second, 0);
    schematic.Compile();
    const Channel a = {1.0f, 2.0f}, b = {-1.0f, -2.0f};
    std::vector<Channel> out = schematic.Run(2, {a, b});
    EXPECT_EQ(a, out[0]);
    EXPECT_EQ(b, out[1]);

    // Out of the schematic, the first output and input leave their lists: the others move down one place.
    firstOut.DetachLinks();
    firstIn.DetachLinks();
    schematic.Compile();
    out = schematic.Run(2, {b, a});
    EXPECT_EQ(b, out[0]);
    // Restored, they rejoin at the ends of the lists.
    firstIn.AttachLinks();
    firstOut.AttachLinks();
    schematic.Compile();
    out = schematic.Run(2, {b, a});
    EXPECT_EQ(b, out[0]);
    EXPECT_EQ(a, out[1]);
}

TEST(HostStreamEngineTest, AnUnlinkedMonoOutIsSilentAndAnInputWithoutABlockOutputsZero)
{
    StreamSchematic schematic;
    schematic.Add<CInstMonoOut>(332);
    CInstStreamAdd& add = schematic.Add<CInstStreamAdd>(15);
    schematic.Input(add, 0);
    schematic.Output(add, 0);
    schematic.Compile();
    std::vector<float> host0(4, 9.0f), host1(4, 9.0f);
    float* outputs[] = {host0.data(), host1.data()};
    schematic.Synth().Process(4, outputs, 0, true, true);
    EXPECT_EQ(Channel(4, 0.0f), host0);
    EXPECT_EQ(Channel(4, 0.0f), host1);
}

TEST(HostStreamEngineTest, SamplePositionCountsFromTheLastStart)
{
    StreamSchematic schematic;
    CInstSamplePosition& position = schematic.Add<CInstSamplePosition>(180);
    schematic.Output(position, 0);
    schematic.LaneOutputs(position, 0);
    schematic.Compile();
    std::vector<Channel> out = schematic.Run(5);
    EXPECT_EQ(Channel({0, 1, 2, 3, 4}), out[0]);
    for (std::size_t lane = 1; lane <= 4; ++lane)
        EXPECT_EQ(out[0], out[lane]);
    // A block while the transport stops keeps the count.
    EXPECT_EQ(Channel({5, 5, 5}), schematic.Run(3, {}, false)[0]);
    position.L2R_TriggerId(schematic.Synth().NewUniqueId(), 0);
    EXPECT_EQ(5.0f, position.GetStart());
    EXPECT_EQ(Channel({0, 1, 2}), schematic.Run(3)[0]);
    // The start survives a recompile, which points the program at the new data block's counter.
    schematic.Compile();
    EXPECT_EQ(Channel({3, 4}), schematic.Run(2)[0]);
    // Out of the schematic it reads a cell of zeros.
    position.DetachLinks();
    EXPECT_EQ(0.0f, *position.GetCounterCell());
    position.AttachLinks();
    EXPECT_NE(0.0f, *position.GetCounterCell());
}

TEST(HostStreamEngineTest, PackAndUnpackAskTheirSourcesForTheirKinds)
{
    StreamSchematic schematic;
    CInstStreamAdd& packed = schematic.Add<CInstStreamAdd>(15);
    CInstStreamAdd& unpacked = schematic.Add<CInstStreamAdd>(15);
    CInstPack& pack = schematic.Add<CInstPack>(205);
    CInstUnpack& unpack = schematic.Add<CInstUnpack>(206);
    schematic.Link(packed, 0, pack, 2);
    schematic.Link(unpacked, 0, unpack, 0);
    pack.Initialise();
    unpack.Initialise();
    EXPECT_EQ(kKindMono, packed.m_outputs[0]->GetType());
    EXPECT_EQ(kKindMono4, unpacked.m_outputs[0]->GetType());
    // A Mono Out asks for Mono.
    CInstMonoOut& out = schematic.Add<CInstMonoOut>(332);
    schematic.Link(pack, 0, unpacked, 0);
    schematic.Link(unpacked, 0, out, 0);
    out.L2R_ReLink(schematic.Synth().NewUniqueId(), 0);
    EXPECT_EQ(kKindMono, unpacked.m_outputs[0]->GetType());
}

TEST(HostStreamEngineTest, PackThenUnpackReturnsFourMonoSignals)
{
    StreamSchematic schematic;
    CInstPack& pack = schematic.Add<CInstPack>(205);
    for (int k = 0; k < 4; ++k)
        schematic.Input(pack, k);
    schematic.LaneOutputs(pack, 0);
    schematic.Compile();
    const std::vector<Channel> in = {Ramp(0, 6), Ramp(100, 6), Ramp(-50, 6), Channel(6, 0.25f)};
    EXPECT_EQ(in, schematic.Run(6, in));
}

TEST(HostStreamEngineTest, OneSupersededOutputOfEachSidePerEngine)
{
    StreamSchematic schematic;
    CSynth& synth = schematic.Synth();
    CInstXLeftOut& left = schematic.Add<CInstXLeftOut>(9);
    EXPECT_EQ(&left, synth.m_pLeftOut);
    EXPECT_EQ(nullptr, synth.m_pRightOut);
    // The factory makes no second one while the engine holds one.
    EXPECT_EQ(nullptr, schematic.Create(9));
    std::unique_ptr<CInstCustom> right(synth.GetRootModule()->ComponentFactory(&synth, synth.GetRootModule(), 10, 0, 0));
    ASSERT_NE(nullptr, right);
    EXPECT_EQ(right.get(), synth.m_pRightOut);
    EXPECT_EQ("XRight Out", right->GetDisplayName());
    EXPECT_EQ(nullptr, schematic.Create(10));
    left.DetachLinks();
    EXPECT_EQ(nullptr, synth.m_pLeftOut);
    left.AttachLinks();
    EXPECT_EQ(&left, synth.m_pLeftOut);
    right.reset();
    EXPECT_EQ(nullptr, synth.m_pRightOut);
}

} // namespace
} // namespace korvane
