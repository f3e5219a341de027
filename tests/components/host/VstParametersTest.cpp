/*
 * Exercises the single parameter and the parameter array on their own, mostly by sending them the
 * messages a manager, the host or a linked source would send. PresetRig links each to a source
 * whose outputs feed its inputs; a test sets a field of the source and then triggers the matching
 * input, which makes the component read it. The tests check the stored rows and the live values
 * side by side, and the last ones load hand-written payloads of several versions and payloads with
 * impossible counts.
 */
#include "runtime/CFloatBuffer.h"
#include "support/ArchiveBytes.h"
#include "support/PresetRig.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

// Writes through the archive itself, so the floats have the form LoadData reads, without a count
// in front.
Bytes Floats(std::initializer_list<float> values)
{
    return StoredBytes([&](CArchive& ar) {
        for (float v : values)
            ar << v;
    });
}

} // namespace

TEST(VstParametersTest, StoresGrowOnlyAndNewProgramsTakeTheDefault)
{
    SchematicBuilder s;
    PresetRig rig(s);
    auto& p = rig.Parameter("p");
    p.L2R_SetNProgs(4, 0);
    p.SetStoredValue(2, 0, 2.0f);
    p.SetStoredValue(3, 0, 3.0f);
    // Shrinking lowers the visible count but keeps the storage, so program 3 still has its 3.0
    // when the count returns to 4.
    p.L2R_SetNProgs(2, 0);
    EXPECT_EQ(p.GetProgramCount(), 2);
    p.L2R_SetNProgs(4, 0);
    EXPECT_EQ(p.GetStoredValue(3, 0), 3.0f);
    rig.sources[0]->m_floats[2] = 0.5f; // Def
    // Programs 4 and 5 are new and take the default of 0.5 set just before; programs that already
    // have storage keep their values.
    p.L2R_SetNProgs(6, 0);
    EXPECT_EQ(p.GetStoredValue(5, 0), 0.5f);
    EXPECT_EQ(p.GetStoredValue(2, 0), 2.0f);
}

TEST(VstParametersTest, AParameterKeptOutOfPresetsIgnoresProgramMessages)
{
    SchematicBuilder s;
    PresetRig rig(s);
    auto& p = rig.Parameter("p");
    auto& off = s.Add({}, {kKindBoolean});
    // Input 6 decides whether the parameter belongs to presets. With it off, the message for four
    // programs leaves the storage at length 1, and selecting a program leaves the live value
    // alone.
    s.Link(off, 0, p, 6);
    p.L2R_SetNProgs(4, 0);
    EXPECT_EQ(p.GetAllocatedLength(), 1);
    p.SetHostValue(0, 3.0f);
    p.L2R_SetCurrentProg(0, 0, 1);
    EXPECT_EQ(p.GetCurrentValue(), 3.0f);
}

TEST(VstParametersTest, HostValuesAreRefusedWhileRecordingAndNeverEchoed)
{
    SchematicBuilder s;
    PresetRig rig(s);
    auto& p = rig.Parameter("p");
    auto& sink = s.Add({kKindFloat, kKindTrigger, kKindTrigger}, {});
    for (int i = 0; i < 3; ++i)
        s.Link(p, i, sink, i);

    // A host value equal to the current one sends nothing on, so the three messages counted below
    // all come from the 0.5.
    p.SetHostValue(0, 0.0f); // equal to the current value
    EXPECT_TRUE(sink.m_received.empty());
    p.SetHostValue(0, 0.5f);
    ASSERT_EQ(sink.m_received.size(), 3u);
    EXPECT_EQ(sink.m_received[0].connector, 1); // Before, value, After
    EXPECT_EQ(sink.m_received[1].connector, 0);
    EXPECT_EQ(sink.m_received[2].connector, 2);
    EXPECT_EQ(p.GetStoredValue(0, 0), 0.5f);

    auto& rec = s.Add({}, {kKindBoolean});
    rec.m_booleans[0] = true;
    s.Link(rec, 0, p, 8);
    // The parameter has to be told that input 8 has changed. With recording on, the host's 0.9 is
    // refused and 0.5 stays.
    p.L2R_TriggerId(s.Synth().NewUniqueId(), 8);
    p.SetHostValue(0, 0.9f);
    EXPECT_EQ(p.GetCurrentValue(), 0.5f);
}

TEST(VstParametersTest, AValueArrivingTwiceWithTheSameIdIsAppliedOnce)
{
    SchematicBuilder s;
    PresetRig rig(s);
    auto& p = rig.Parameter("p");
    auto& sink = s.Add({kKindFloat}, {});
    s.Link(p, 0, sink, 0);
    rig.sources[0]->m_floats[0] = 1.5f;
    p.L2R_TriggerId(40, 1);
    // The id 40 was seen already, so this trigger is dropped and the sink counts one. This keeps a
    // value that arrives over two paths from being applied twice.
    p.L2R_TriggerId(40, 1);
    EXPECT_EQ(sink.Count("L2R_TriggerId"), 1);
    EXPECT_EQ(p.R2L_GetFloat(1, 0), 1.5f);
}

TEST(VstParametersTest, ArrayIndexIsClampedIntoTheElements)
{
    SchematicBuilder s;
    PresetRig rig(s);
    auto& array = rig.Array("Osc", 8);
    struct Case {
        int index;
        int element;
    };
    // With eight elements the valid indexes are 0 to 7: 20 goes down to 7, -3 up to 0, and 4
    // passes unchanged.
    for (const Case c : {Case{20, 7}, Case{-3, 0}, Case{4, 4}}) {
        // The array was linked last, so its source is the last one in the rig.
        rig.sources.back()->m_ints[2] = c.index;
        array.L2R_TriggerId(s.Synth().NewUniqueId(), 2);
        EXPECT_EQ(array.GetCurrentElement(), c.element) << c.index;
    }
}

TEST(VstParametersTest, ArrayInputIsPaddedWithTheDefaultOrCut)
{
    SchematicBuilder s;
    PresetRig rig(s);
    auto& array = rig.Array("Osc", 8);
    auto& source = s.Add({}, {kKindGraph, kKindFloat});
    source.m_floats[1] = 9.0f;
    s.Link(source, 0, array, 10);
    s.Link(source, 1, array, 9);
    // Five values leave elements 5 to 7 to the default 9; of twelve values the first eight are
    // kept, so element 7 is 8.
    for (int count : {5, 12}) {
        CFloatBuffer graph(count);
        for (int i = 0; i < count; ++i)
            graph.GetData()[i] = static_cast<float>(i + 1);
        source.m_graphs[0] = &graph;
        array.L2R_TriggerId(s.Synth().NewUniqueId(), 10);
        ASSERT_EQ(array.GetLiveRow().size(), 8u);
        EXPECT_EQ(array.GetLiveRow()[4], 5.0f);
        EXPECT_EQ(array.GetLiveRow()[7], count == 5 ? 9.0f : 8.0f);
        // The input goes into the stored row of the current program 0 as well as into the live
        // row.
        EXPECT_EQ(array.GetStoredRows()[0], array.GetLiveRow());
        ASSERT_NE(array.R2L_GetGraph(1, 0), nullptr);
        EXPECT_EQ(array.R2L_GetGraph(1, 0)->GetCount(), 8);
        // The graph ends with this round of the loop, so the source must let go of its pointer
        // first.
        source.m_graphs.clear();
    }
}

TEST(VstParametersTest, ArrayNamesCarryTheElementNumber)
{
    SchematicBuilder s;
    PresetRig rig(s);
    rig.Parameter("a", 0);
    rig.Parameter("b", 1);
    rig.Parameter("c", 2);
    auto& array = rig.Array("Osc", 3, 5);
    rig.manager.CollectParameters();
    ASSERT_EQ(array.GetListIndex(), 3);
    // The array starts at place 3, so places 3, 4 and 5 are its elements 0, 1 and 2, named from 1
    // on. An index of -1 answers the first element's name.
    EXPECT_EQ(rig.manager.GetParameterName(3), "Osc-1");
    EXPECT_EQ(rig.manager.GetParameterName(4), "Osc-2");
    EXPECT_EQ(rig.manager.GetParameterName(5), "Osc-3");
    EXPECT_EQ(array.GetParamName(-1), "Osc-1");
}

TEST(VstParametersTest, ParameterPayloadOnBothSidesOfItsVersionGates)
{
    const Bytes base = Concat({{2, 0, 0, 0}, Floats({1.0f, 2.0f})});
    struct Case {
        int version;
        Bytes bytes;
        bool locked;
        float current;
        int order;
    };
    // Each case adds a field: the lock byte at 23, the live value at 72 and the order at 83.
    // Without a stored live value the parameter takes that of program 0, here 1.0; without an
    // order it has -1.
    const Case cases[] = {
        {22, base, false, 1.0f, -1},
        {23, Concat({base, {1}}), true, 1.0f, -1},
        {72, Concat({base, {1}, Floats({5.0f})}), true, 5.0f, -1},
        {83, Concat({base, {0}, Floats({5.0f}), {7, 0, 0, 0}}), false, 5.0f, 7},
    };
    for (const Case& c : cases) {
        SchematicBuilder s;
        auto& p = dynamic_cast<CInstVstParameter&>(s.Create(189));
        EXPECT_EQ(ReadBytes(c.bytes, [&](CArchive& ar) { p.LoadData(ar, c.version); }), 0u) << c.version;
        EXPECT_EQ(p.GetProgramCount(), 2);
        EXPECT_EQ(p.GetStoredValue(1, 0), 2.0f);
        EXPECT_EQ(p.IsLocked(), c.locked) << c.version;
        EXPECT_EQ(p.GetCurrentValue(), c.current) << c.version;
        EXPECT_EQ(p.GetOrder(), c.order) << c.version;
        // Saving writes the newest layout, so only this case can give its own bytes back.
        if (c.version == 83) {
            EXPECT_EQ(StoredBytes([&](CArchive& ar) { p.SaveData(ar); }), c.bytes);
        }
    }
}

TEST(VstParametersTest, ArrayPayloadOnBothSidesOfItsVersionGates)
{
    // Two rows of two elements, the four floats row by row, then the lock, which the oldest case
    // here has too.
    const Bytes base = Concat({{2, 0, 0, 0}, {2, 0, 0, 0}, Floats({1.0f, 2.0f, 3.0f, 4.0f}), {1}});
    struct Case {
        int version;
        Bytes bytes;
        std::vector<float> live;
        int order;
    };
    // At 71 no live row is stored, so the first row, {1, 2}, becomes live; from 72 on {5, 6} is
    // read instead.
    const Case cases[] = {
        {71, base, {1.0f, 2.0f}, -1},
        {72, Concat({base, Floats({5.0f, 6.0f})}), {5.0f, 6.0f}, -1},
        {83, Concat({base, Floats({5.0f, 6.0f}), {3, 0, 0, 0}}), {5.0f, 6.0f}, 3},
    };
    for (const Case& c : cases) {
        SchematicBuilder s;
        auto& array = dynamic_cast<CInstVstParameterArray&>(s.Create(409));
        EXPECT_EQ(ReadBytes(c.bytes, [&](CArchive& ar) { array.LoadData(ar, c.version); }), 0u) << c.version;
        EXPECT_EQ(array.GetStoredRows(), (std::vector<std::vector<float>>{{1.0f, 2.0f}, {3.0f, 4.0f}}));
        EXPECT_TRUE(array.IsLocked());
        EXPECT_EQ(array.GetLiveRow(), c.live) << c.version;
        EXPECT_EQ(array.GetOrder(), c.order) << c.version;
        if (c.version == 83) {
            EXPECT_EQ(StoredBytes([&](CArchive& ar) { array.SaveData(ar); }), c.bytes);
        }
    }
}

TEST(VstParametersTest, ImpossibleStoredCountsFailTheLoad)
{
    SchematicBuilder s;
    auto& p = dynamic_cast<CInstVstParameter&>(s.Create(189));
    auto& array = dynamic_cast<CInstVstParameterArray&>(s.Create(409));
    // The count reads 0x10000000, over 268 million programs, with a single float behind it. The
    // load fails without enlarging the storage, whose length stays 1.
    const Bytes programs = Concat({{0, 0, 0, 0x10}, Floats({1.0f})});
    EXPECT_THROW(ReadBytes(programs, [&](CArchive& ar) { p.LoadData(ar, 86); }), CArchiveException);
    EXPECT_EQ(p.GetAllocatedLength(), 1);
    // Each count is only 4096, but together they ask for 4096 * 4096 = 16777216 floats, so the
    // product has to be held against the data.
    const Bytes rowsTimesElements = Concat({{0, 0x10, 0, 0}, {0, 0x10, 0, 0}, Floats({1.0f})});
    EXPECT_THROW(ReadBytes(rowsTimesElements, [&](CArchive& ar) { array.LoadData(ar, 86); }), CArchiveException);
    // Rows without elements need no floats, so the product is 0 and would pass; the number of rows
    // needs a limit of its own.
    const Bytes manyEmptyRows = Concat({{0, 0, 0, 0x10}, {0, 0, 0, 0}, {0}});
    EXPECT_THROW(ReadBytes(manyEmptyRows, [&](CArchive& ar) { array.LoadData(ar, 86); }), CArchiveException);
    EXPECT_EQ(array.GetStoredRows().size(), 1u);
}
