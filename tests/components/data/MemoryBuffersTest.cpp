// Memory buffer components driven through linked sources and sinks: creation and its payload, picking, the
// address, splitting into aliasing parts and their release, and the stereo min/max reduction.
#include "components/data/MemoryBuffers.h"
#include "model/SchematicContainer.h"
#include "registry/ConnectionKind.h"
#include "support/ArchiveBytes.h"
#include "support/DataSchematic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace korvane {
namespace {

using test::Bytes;
using test::DataSchematic;
using test::TestComponent;

constexpr int kCreate = 1, kDelete = 2;

// A Mem Create with its size source and a sink on its output.
struct CreateRig {
    explicit CreateRig(DataSchematic& schematic)
        : create(schematic.Make<CInstMemCreate>(344)), size(schematic.Source(create, 0, kKindInt)),
          sink(schematic.Sink(create))
    {
    }
    MemBuffer* Create(int bytes)
    {
        size.m_ints[0] = bytes;
        create.L2R_TriggerId(create.NewUniqueId(), kCreate);
        return Record();
    }
    MemBuffer* Record() { return create.R2L_GetMem(0, 0); }
    CInstMemCreate& create;
    TestComponent& size;
    TestComponent& sink;
};

TEST(MemoryBuffersTest, MemCreateMakesZeroFilledBlocksAndRefusesBadSizes)
{
    DataSchematic schematic;
    CreateRig rig(schematic);
    EXPECT_EQ(nullptr, rig.Record());
    MemBuffer* record = rig.Create(16);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(16u, record->GetSize());
    EXPECT_EQ(0, record->GetChannels());
    EXPECT_EQ(Bytes(16, 0), Bytes(static_cast<std::uint8_t*>(record->GetData()),
                                  static_cast<std::uint8_t*>(record->GetData()) + 16));
    EXPECT_EQ(1, DataSchematic::Fires(rig.sink, 0));

    // A negative size or one beyond 256 MiB changes nothing and fires nothing.
    for (int bad : {-1, (1 << 28) + 256}) {
        EXPECT_EQ(record, rig.Create(bad)) << bad;
        EXPECT_EQ(1, DataSchematic::Fires(rig.sink, 0)) << bad;
    }
    // A zero size is a buffer of no bytes.
    ASSERT_NE(nullptr, rig.Create(0));
    EXPECT_EQ(0u, rig.Record()->GetSize());

    rig.create.L2R_TriggerId(schematic.Synth().NewUniqueId(), kDelete);
    EXPECT_EQ(nullptr, rig.Record());
    EXPECT_EQ(3, DataSchematic::Fires(rig.sink, 0));
}

TEST(MemoryBuffersTest, MemCreatePayloadAgainstBytes)
{
    DataSchematic schematic;
    CreateRig rig(schematic);
    EXPECT_EQ((Bytes{0, 0, 0, 0}), test::StoredBytes([&](CArchive& ar) { rig.create.SaveData(ar); }));
    MemBuffer* record = rig.Create(3);
    std::memcpy(record->GetData(), "\x01\x02\xFF", 3);
    const Bytes bytes = {3, 0, 0, 0, 1, 2, 0xFF};
    EXPECT_EQ(bytes, test::StoredBytes([&](CArchive& ar) { rig.create.SaveData(ar); }));

    auto& loaded = schematic.Make<CInstMemCreate>(344);
    EXPECT_EQ(0u, test::ReadBytes(bytes, [&](CArchive& ar) { loaded.LoadData(ar, 86); }));
    ASSERT_NE(nullptr, loaded.R2L_GetMem(0, 0));
    EXPECT_EQ(0, std::memcmp(loaded.R2L_GetMem(0, 0)->GetData(), "\x01\x02\xFF", 3));
    // A size that cannot fit in the record fails the load and keeps the block.
    EXPECT_THROW(test::ReadBytes({0xFF, 0xFF, 0xFF, 0x7F, 1}, [&](CArchive& ar) { loaded.LoadData(ar, 86); }),
                 CArchiveException);
    EXPECT_EQ(3u, loaded.R2L_GetMem(0, 0)->GetSize());
    EXPECT_EQ(0u, test::ReadBytes({0xF0, 0xFF, 0xFF, 0xFF}, [&](CArchive& ar) { loaded.LoadData(ar, 86); }));
    EXPECT_EQ(nullptr, loaded.R2L_GetMem(0, 0));
}

TEST(MemoryBuffersTest, MemToIntegerGivesTheBlocksAddressAndSize)
{
    DataSchematic schematic;
    CreateRig rig(schematic);
    auto& toInteger = schematic.Make<CInstMemToInteger>(341);
    schematic.Link(rig.create, 0, toInteger, 0);
    TestComponent& sink = schematic.Sink(toInteger);
    const int wave = schematic.Synth().NewUniqueId();
    toInteger.L2R_TriggerId(wave, 0);
    EXPECT_EQ(0, DataSchematic::Fires(sink, 0)); // no buffer yet

    // Creating fires through the link: Mem to Integer follows at once.
    MemBuffer* record = rig.Create(40);
    EXPECT_EQ(1, DataSchematic::Fires(sink, 0));
    const int again = schematic.Synth().NewUniqueId();
    toInteger.L2R_TriggerId(again, 0);
    EXPECT_EQ(static_cast<int>(reinterpret_cast<std::uintptr_t>(record->GetData())), toInteger.R2L_GetInt(0, 0));
    EXPECT_EQ(40, toInteger.R2L_GetInt(0, 1));
    EXPECT_EQ(again, DataSchematic::FireWaves(sink, 0).back());
    EXPECT_EQ(again, DataSchematic::FireWaves(sink, 1).back());
}

// A Mem Create split by a Mem to MemArray into parts of a given float count.
struct SplitRig {
    explicit SplitRig(DataSchematic& schematic)
        : source(schematic), split(schematic.Make<CInstMemToMemArray>(362)),
          floats(schematic.Source(split, 1, kKindInt)), sink(schematic.Sink(split))
    {
        schematic.Link(source.create, 0, split, 0);
    }
    const MemArrayValue* Split(int partFloats)
    {
        floats.m_ints[0] = partFloats;
        split.L2R_TriggerId(split.NewUniqueId(), 0);
        return Parts();
    }
    const MemArrayValue* Parts() { return split.R2L_GetMemArray(0, 0); }
    CreateRig source;
    CInstMemToMemArray& split;
    TestComponent& floats;
    TestComponent& sink;
};

TEST(MemoryBuffersTest, MemToMemArraySplitsIntoPartsThatAliasTheSource)
{
    DataSchematic schematic;
    SplitRig rig(schematic);
    EXPECT_EQ(nullptr, rig.Split(256)); // no source yet
    MemBuffer* block = rig.source.Create(4100);
    const MemArrayValue* parts = rig.Split(256);
    ASSERT_NE(nullptr, parts);
    ASSERT_EQ(4u, parts->size());
    for (std::size_t j = 0; j < 4; ++j) {
        EXPECT_EQ(static_cast<std::uint8_t*>(block->GetData()) + 1024 * j, (*parts)[j]->GetData());
        EXPECT_EQ(1024u, (*parts)[j]->GetSize());
    }
    EXPECT_EQ(std::vector<CMemBufferReader*>{&rig.split}, block->GetReaders());
    EXPECT_EQ("n waves=4\r\nindex\tsize in bytes\r\n0\t\t1024\t\r\n1\t\t1024\t\r\n2\t\t1024\t\r\n3\t\t1024\t\r\n",
              rig.split.R2L_GetString(0, 0, nullptr));

    // A size of 0 or less, or a part larger than the block (its byte size computed without overflow), gives
    // nothing; the source is let go.
    for (int bad : {0, -4, 1026, 1 << 30}) {
        EXPECT_EQ(nullptr, rig.Split(bad)) << bad;
        EXPECT_EQ(bad > 0 ? 1u : 0u, block->GetReaders().size()) << bad;
    }
    EXPECT_EQ("n waves=0\r\nindex\tsize in bytes\r\n", rig.split.R2L_GetString(0, 0, nullptr));
    // One fire per split, and one when the created block reached the split through the link.
    EXPECT_EQ(7, DataSchematic::Fires(rig.sink, 0));
}

TEST(MemoryBuffersTest, PartsGoAfterTheNextPushAndWithTheirSource)
{
    DataSchematic schematic;
    SplitRig rig(schematic);
    rig.source.Create(64);
    rig.Split(4);
    auto& getAt = schematic.Make<CInstMemGetAt>(346);
    schematic.Link(rig.split, 0, getAt, 0);
    TestComponent& index = schematic.Source(getAt, 1, kKindInt);
    TestComponent& sink = schematic.Sink(getAt);
    index.m_ints[0] = 2;
    getAt.L2R_TriggerId(schematic.Synth().NewUniqueId(), 2);
    MemBuffer* picked = getAt.R2L_GetMem(0, 0);
    ASSERT_NE(nullptr, picked);
    EXPECT_EQ(16u, picked->GetSize());
    EXPECT_EQ(std::vector<CMemBufferReader*>{&getAt}, picked->GetReaders());

    // While the next split's push goes out the old parts still exist; after it the pick is dropped.
    MemBuffer* seenDuringPush = nullptr;
    TestComponent& watcher = schematic.Add({kKindMemArray}, {});
    schematic.Link(rig.split, 0, watcher, 0);
    watcher.m_onTrigger = [&](int, int) { seenDuringPush = getAt.R2L_GetMem(0, 0); };
    rig.Split(8);
    EXPECT_EQ(picked, seenDuringPush);
    EXPECT_EQ(nullptr, getAt.R2L_GetMem(0, 0));

    // Deleting the Mem Create releases the parts of the split reading it: its output then answers null, and a
    // pick among them is dropped.
    index.m_ints[0] = 1;
    getAt.L2R_TriggerId(schematic.Synth().NewUniqueId(), 2);
    ASSERT_NE(nullptr, getAt.R2L_GetMem(0, 0));
    EXPECT_EQ(32u, getAt.R2L_GetMem(0, 0)->GetSize());
    std::unique_ptr<CInstCustom> removed = schematic.Container().RemoveComponent(&rig.source.create);
    removed.reset();
    EXPECT_EQ(nullptr, rig.Parts());
    EXPECT_EQ(nullptr, getAt.R2L_GetMem(0, 0));
    EXPECT_EQ(nullptr, rig.split.GetSource());
    EXPECT_EQ(2, DataSchematic::Fires(sink, 0));
    EXPECT_EQ(2, DataSchematic::Fires(sink, 1));
}

TEST(MemoryBuffersTest, MemToMemArrayLeavingTheSchematicLetsGoAndComingBackRebuilds)
{
    DataSchematic schematic;
    SplitRig rig(schematic);
    MemBuffer* block = rig.source.Create(64);
    rig.Split(4);
    std::unique_ptr<CInstCustom> removed = schematic.Container().RemoveComponent(&rig.split);
    EXPECT_TRUE(block->GetReaders().empty());
    EXPECT_EQ(nullptr, rig.Parts());
    schematic.Container().InsertComponent(std::move(removed));
    ASSERT_NE(nullptr, rig.Parts());
    EXPECT_EQ(4u, rig.Parts()->size());
    EXPECT_EQ(1u, block->GetReaders().size());
}

TEST(MemoryBuffersTest, MemGetAtAndGetAtPickAnEntryOrNull)
{
    DataSchematic schematic;
    SplitRig rig(schematic);
    rig.source.Create(48);
    rig.Split(4); // three parts
    auto& getAt = schematic.Make<CInstMemGetAt>(346);
    auto& pull = schematic.Make<CInstMemArrayGetAt>(361);
    schematic.Link(rig.split, 0, getAt, 0);
    schematic.Link(rig.split, 0, pull, 0);
    TestComponent& getIndex = schematic.Source(getAt, 1, kKindInt);
    TestComponent& pullIndex = schematic.Source(pull, 1, kKindInt);
    TestComponent& getSink = schematic.Sink(getAt);
    TestComponent& pullSink = schematic.Sink(pull);
    const MemArrayValue& parts = *rig.Parts();
    struct Case {
        int index;
        MemBuffer* expected;
    };
    const Case cases[] = {{0, parts[0]}, {2, parts[2]}, {3, nullptr}, {-1, nullptr}, {1, parts[1]}};
    int fired = 0;
    for (const Case& c : cases) {
        getIndex.m_ints[0] = c.index;
        pullIndex.m_ints[0] = c.index;
        getAt.L2R_TriggerId(schematic.Synth().NewUniqueId(), 2);
        ++fired;
        EXPECT_EQ(c.expected, getAt.R2L_GetMem(0, 0)) << c.index;
        EXPECT_EQ(c.expected, pull.R2L_GetMem(schematic.Synth().NewUniqueId(), 0)) << c.index;
        EXPECT_EQ(fired, DataSchematic::Fires(getSink, 0));
        EXPECT_EQ(fired, DataSchematic::Fires(getSink, 1));
    }
    // Only Get acts at Mem Get At; any input of GetAt fires its output with the incoming wave.
    getAt.L2R_TriggerId(schematic.Synth().NewUniqueId(), 1);
    EXPECT_EQ(fired, DataSchematic::Fires(getSink, 0));
    pull.L2R_TriggerId(1234, 1);
    EXPECT_EQ(std::vector<int>{1234}, DataSchematic::FireWaves(pullSink, 0));

    // Without an array both answer null.
    auto& lonely = schematic.Make<CInstMemArrayGetAt>(361);
    EXPECT_EQ(nullptr, lonely.R2L_GetMem(schematic.Synth().NewUniqueId(), 0));
}

TEST(MemoryBuffersTest, StereoBufferToFloatArraysGroupsFramesByStep)
{
    // Frames (left, right): (1, -1), (5, -5), (2, -2), (-3, 3), (4, 0).
    const float frames[10] = {1, -1, 5, -5, 2, -2, -3, 3, 4, 0};
    struct Case {
        int step;
        std::vector<float> leftMin, leftMax, rightMin, rightMax;
    };
    const Case cases[] = {
        // Frame 0, frames 1-2, frames 3-4.
        {2, {1, 2, -3}, {1, 5, 4}, {-1, -5, 0}, {-1, -2, 3}},
        {-2, {1, 2, -3}, {1, 5, 4}, {-1, -5, 0}, {-1, -2, 3}},
        // Frame 0, frames 1-3; frame 4 is not reported.
        {3, {1, -3}, {1, 5}, {-1, -5}, {-1, 3}},
        {1, {1, 5, 2, -3, 4}, {1, 5, 2, -3, 4}, {-1, -5, -2, 3, 0}, {-1, -5, -2, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        DataSchematic schematic;
        CreateRig source(schematic);
        std::memcpy(source.Create(sizeof frames + 4)->GetData(), frames, sizeof frames); // a partial frame at the end
        auto& stereo = schematic.Make<CInstStereoBufferToFloatArrays>(347);
        schematic.Link(source.create, 0, stereo, 0);
        TestComponent& step = schematic.Source(stereo, 1, kKindInt);
        TestComponent& sink = schematic.Sink(stereo);
        step.m_ints[0] = c.step;
        stereo.L2R_TriggerId(schematic.Synth().NewUniqueId(), 0);
        EXPECT_EQ(c.leftMin, *stereo.R2L_GetFloatArray(0, 0));
        EXPECT_EQ(c.leftMax, *stereo.R2L_GetFloatArray(0, 1));
        EXPECT_EQ(c.rightMin, *stereo.R2L_GetFloatArray(0, 2));
        EXPECT_EQ(c.rightMax, *stereo.R2L_GetFloatArray(0, 3));
        EXPECT_EQ(static_cast<int>(c.leftMin.size()), stereo.R2L_GetInt(0, 4));
        for (int output = 0; output < 5; ++output)
            EXPECT_EQ(1, DataSchematic::Fires(sink, output)) << output;

        // Step 0 empties the arrays and fires nothing; another input does nothing.
        step.m_ints[0] = 0;
        stereo.L2R_TriggerId(schematic.Synth().NewUniqueId(), 0);
        stereo.L2R_TriggerId(schematic.Synth().NewUniqueId(), 1);
        EXPECT_TRUE(stereo.R2L_GetFloatArray(0, 0)->empty());
        EXPECT_EQ(1, DataSchematic::Fires(sink, 0));
    }
}

} // namespace
} // namespace korvane
