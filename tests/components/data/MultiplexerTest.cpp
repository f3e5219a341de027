/*
 * One data input is routed to whichever output the Index input selects, and the tests follow that
 * choice through pushes, pulls, stream code and the drawn line. The rig links sinks one after
 * another to the last output, which is kept free and of kind Template, so a mux with n linked
 * outputs has n + 1. Unlinking parks surplus connectors instead of destroying them, and attaching
 * the links again brings them back. The payload stores the number of outputs beyond the first and
 * the common kind.
 */
#include "components/data/CInstMultiplexer.h"
#include "engine/CCompileTarget.h"
#include "registry/ConnectionKind.h"
#include "support/ArchiveBytes.h"
#include "support/BlockDrawing.h"
#include "support/DataSchematic.h"
#include "support/StreamSource.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace korvane;
using namespace korvane::test;

namespace {

// A Multiplexer with a Float source at input 1 and sinks linked to its outputs the way the editor links them.
struct Rig {
    explicit Rig(int outputs) : mux(s.Make<CInstMultiplexer>(149))
    {
        index = &s.Add({}, {kKindInt});
        s.Connect(*index, 0, mux, 0);
        source = &s.Add({}, {kKindFloat});
        // Differs from the 0.0 that an unselected output answers, so a pull shows whether it
        // reached the source.
        source->m_floats[0] = 4.5f;
        s.Connect(*source, 0, mux, 1);
        for (int k = 0; k < outputs; ++k)
            AddSink();
    }
    // Links a sink to the last output, which is the free one. The mux has a new free output
    // afterwards, so three calls leave four outputs.
    TestComponent& AddSink()
    {
        TestComponent& sink = s.Add({kKindFloat}, {});
        // Set before the link is made, because the fire counts checked later must hold only the
        // pushes that a test sends through the mux.
        sink.m_triggerOnLink = false;
        const int output = mux.GetOutputCount() - 1;
        mux.GetOutputConnector(static_cast<std::int16_t>(output));
        links.push_back(s.Connect(mux, output, sink, 0));
        sinks.push_back(&sink);
        return sink;
    }

    // Must stay declared before mux: members are initialised in declaration order, and the
    // constructor makes mux from this one.
    DataSchematic s;
    CInstMultiplexer& mux;
    TestComponent* index = nullptr;
    TestComponent* source = nullptr;
    std::vector<TestComponent*> sinks;
    // Entry k is the link from output k to sinks[k]. The pointers are not owned here.
    std::vector<CLink*> links;
};

} // namespace

TEST(MultiplexerTest, PushesLeaveAndPullsArriveOnlyThroughTheSelectedOutput)
{
    Rig rig(3);
    ASSERT_EQ(rig.mux.GetOutputCount(), 4);
    EXPECT_EQ(rig.mux.GetKind(), kKindFloat);
    rig.index->m_ints[0] = 1;
    // Input 1 is the data input: its wave must leave through output 1 alone.
    rig.mux.L2R_TriggerId(10, 1);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(DataSchematic::Fires(*rig.sinks[static_cast<std::size_t>(k)], 0), k == 1 ? 1 : 0) << k;
    EXPECT_EQ(rig.mux.R2L_GetFloat(11, 0), 0.0f);
    EXPECT_EQ(rig.mux.R2L_GetFloat(11, 1), 4.5f);

    rig.index->m_ints[0] = 2;
    // Input 0 is Index. Its trigger passes the wave on only if the selection changes, here from 1
    // to 2.
    rig.mux.L2R_TriggerId(12, 0);
    EXPECT_EQ(DataSchematic::FireWaves(*rig.sinks[2], 0), std::vector<int>{12}) << "the same wave leaves output 2";
    rig.mux.L2R_TriggerId(13, 0);
    EXPECT_EQ(DataSchematic::Fires(*rig.sinks[2], 0), 1) << "an unchanged Index does nothing";

    // The index is clamped to the linked outputs: 9 becomes 2, not the free output 3, and -3
    // becomes 0.
    const std::pair<int, int> cases[] = {{9, 2}, {-3, 0}, {1, 1}};
    int wave = 20;
    for (const auto& [index, selected] : cases) {
        rig.index->m_ints[0] = index;
        // Nothing is triggered in this loop, so the pull itself has to read the new index. Each
        // pull gets a wave number of its own.
        EXPECT_EQ(rig.mux.R2L_GetFloat(wave, selected), 4.5f) << index;
        EXPECT_EQ(rig.mux.GetSelection(), selected);
        ++wave;
    }
}

TEST(MultiplexerTest, UnlinkedOutputsAreParkedAndComeBackAsTheSameObjects)
{
    Rig rig(3);
    // Raw pointers suffice for comparing identity later, since parked connectors stay alive inside
    // the mux.
    std::vector<OutputConnector*> before;
    for (int k = 0; k < rig.mux.GetOutputCount(); ++k)
        before.push_back(rig.mux.m_outputs[k].get());
    // The last link goes first. From three linked outputs and a free one, the mux shrinks to
    // output 0 and a free output 1, with two connectors parked.
    auto third = rig.s.Unlink(rig.links[2]);
    auto second = rig.s.Unlink(rig.links[1]);
    EXPECT_EQ(rig.mux.GetOutputCount(), 2);
    EXPECT_EQ(rig.mux.GetParked().size(), 2u);
    EXPECT_EQ(rig.mux.m_outputs[1]->GetType(), kKindTemplate);
    // Links come back in the reverse order of their removal. release() gives up ownership without
    // deleting, so the reattached link outlives the local holder.
    second.release()->Reattach();
    third.release()->Reattach();
    ASSERT_EQ(rig.mux.GetOutputCount(), 4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(rig.mux.m_outputs[k].get(), before[static_cast<std::size_t>(k)]);
        EXPECT_EQ(rig.mux.m_outputs[k]->m_index, k);
    }
    EXPECT_EQ(rig.mux.m_outputs[3]->GetType(), kKindTemplate);

    DataSchematic s;
    auto& fresh = s.Make<CInstMultiplexer>(149);
    TestComponent& text = s.Add({}, {kKindString});
    auto link = s.Unlink(s.Connect(text, 0, fresh, 1));
    EXPECT_EQ(fresh.GetKind(), kKindTemplate) << "one unlinked output and an unlinked input 1 return to Template";
    EXPECT_EQ(fresh.m_inputs[1]->GetType(), kKindTemplate);
}

TEST(MultiplexerTest, ThePayloadCountsTheExtraOutputsAndTheKind)
{
    DataSchematic s;
    auto& mux = s.Make<CInstMultiplexer>(149);
    // A stored 3 counts the outputs beyond the first, so four exist after loading: three of the
    // stored kind and the free Template one.
    const Bytes stored = Concat({Le32(3), Le32(kKindString)});
    EXPECT_EQ(ReadBytes(stored, [&](CArchive& ar) { mux.LoadData(ar, 86); }), 0u);
    ASSERT_EQ(mux.GetOutputCount(), 4);
    EXPECT_EQ(mux.GetKind(), kKindString);
    EXPECT_EQ(mux.m_inputs[1]->GetType(), kKindString);
    EXPECT_EQ(mux.m_outputs[2]->GetType(), kKindString);
    EXPECT_EQ(mux.m_outputs[3]->GetType(), kKindTemplate);
    EXPECT_EQ(mux.m_outputs[3]->m_x, 6);
    EXPECT_EQ(mux.m_outputs[3]->m_y, 2 * 3 + 3);
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { mux.SaveData(ar); }), stored);

    auto& zero = s.Make<CInstMultiplexer>(149);
    ReadBytes(Concat({Le32(0), Le32(0)}), [&](CArchive& ar) { zero.LoadData(ar, 86); });
    EXPECT_EQ(zero.GetKind(), kKindTemplate) << "a stored kind of 0 reads as Template";
    // The first count reads as -1 and the second would make 257 outputs; both must fail the load.
    for (const Bytes& bad : {Concat({Le32(0xFFFFFFFF), Le32(2)}), Concat({Le32(256), Le32(2)})}) {
        auto& refused = s.Make<CInstMultiplexer>(149);
        EXPECT_THROW(ReadBytes(bad, [&](CArchive& ar) { refused.LoadData(ar, 86); }), CArchiveException);
    }
}

TEST(MultiplexerTest, StreamCompilationWritesOnlyTheSelectedOutputsSlot)
{
    DataSchematic s;
    auto& mux = s.Make<CInstMultiplexer>(149);
    TestComponent& index = s.Add({}, {kKindInt});
    s.Link(index, 0, mux, 0);
    auto& source = s.Emplace<StreamSource>(s.Record(900, {}, {{kKindMono}}));
    // Connecting the source gives the mux its Mono kind, which the consumers linked below rely on.
    s.Connect(source, 0, mux, 1);
    ASSERT_EQ(mux.GetKind(), kKindMono);
    for (int k = 0; k < 2; ++k) {
        TestComponent& consumer = s.Add({kKindMono}, {});
        mux.GetOutputConnector(static_cast<std::int16_t>(k));
        s.Connect(mux, k, consumer, 0);
    }
    ASSERT_EQ(mux.GetOutputCount(), 3);
    index.m_ints[0] = 1;
    int offset = 4160;
    mux.R2L_AllocateOffsets(1, &offset, 0);
    // Each of the three outputs gets a 16-byte slot from 4160 on, so output 1 is at 4160 + 16. The
    // source is allocated after them, at 4160 + 3 * 16 = 4208. An output that does not exist
    // answers 0.
    EXPECT_EQ(mux.R2L_GetOffset(1), 4176);
    EXPECT_EQ(mux.R2L_GetOffset(7), 0);
    const int input = source.m_offsets[0];
    EXPECT_EQ(input, 4160 + 48);

    std::uint8_t buffer[32] = {};
    CCompileTarget target(nullptr, sizeof buffer);
    int position = 0;
    mux.R2L_Compile(2, &target, 1, buffer, &position, 0); // an unselected output
    EXPECT_EQ(position, 0);
    mux.R2L_Compile(2, &target, 1, buffer, &position, 1);
    // Repeats the call with the same first argument, 2: the code for one pass must be written only
    // once, so the position stays at 14.
    mux.R2L_Compile(2, &target, 1, buffer, &position, 1);
    ASSERT_EQ(position, 14);
    // Two pieces of 7 bytes, each three fixed bytes and a 32-bit offset: the first names the
    // source's slot, 4208, the second the selected output's slot, 4176.
    EXPECT_EQ(Bytes(buffer, buffer + 14), Concat({Bytes{0x0F, 0x28, 0x85}, Le32(static_cast<std::uint32_t>(input)),
                                                  Bytes{0x0F, 0x29, 0x85}, Le32(4176)}));
}

TEST(MultiplexerTest, TheBlockIsAtLeastSevenUnitsHighAndItsLineReachesTheSelectedOutput)
{
    // (outputs linked, index, screen height at zoom 1, box bottom row, selected output's row)
    const struct {
        int sinks;
        int index;
        int screenHeight;
        int boxBottom;
        // Output k is at row 2k + 3, so index 2 gives row 7.
        int outputRow;
    } cases[] = {
        {0, 0, 7, 7, 3},   // one free output: the box keeps 7 units
        {1, 0, 7, 7, 3},   // two outputs: 2 x 2 + 3
        {3, 2, 11, 11, 7}, // four outputs: 2 x 4 + 3
    };
    for (const auto& c : cases) {
        Rig rig(c.sinks);
        rig.mux.m_x = 2;
        rig.mux.m_y = 1;
        rig.index->m_ints[0] = c.index;
        // The pull makes the mux take up the index before it is drawn.
        rig.mux.R2L_GetFloat(rig.s.Synth().NewUniqueId(), c.index);
        // The block begins one unit left of m_x, at 2 - 1 = 1, and is 8 units wide.
        EXPECT_EQ(BlockScreenRect(rig.mux, 1.0f), (std::array<int, 4>{1, 1, 8, c.screenHeight})) << c.sinks;
        const auto lines = DrawnBlock(rig.mux, 1.0f);
        ASSERT_GE(lines.size(), 3u);
        // The box's last row is m_y + boxBottom - 1: with m_y at 1 and a height of 11 that is 11.
        const std::string bottom = "L 2," + std::to_string(1 + c.boxBottom - 1) + " L";
        EXPECT_NE(lines[1].find(bottom), std::string::npos) << c.sinks << ": " << lines[1];
        // From input 1 (row 5) to the selected output, in the data input's Float link colour.
        EXPECT_EQ(lines[2], "DrawLine(Pen(0x8000C000, 0.4), 2, 6, 8, " + std::to_string(1 + c.outputRow) + ")")
            << c.sinks;
    }
}

