/*
 * Checks a float stack and a float history by triggering their inputs directly and pulling the
 * results back from their outputs. Values wait on a linked source and are read when a push or add
 * trigger arrives, while linked sinks record the fires. HistoryRig wraps these steps and gives
 * each one a new wave id. The last tests compare the history's stored form with bytes written by
 * hand and load damaged records.
 */
#include "components/data/FloatHistory.h"
#include "components/data/FloatStack.h"
#include "registry/ConnectionKind.h"
#include "support/ArchiveBytes.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

TEST(FloatStackTest, PushesAndPopsWithTheTopAndDepthAtItsOutputs)
{
    SchematicBuilder s;
    // Input 0 carries the value, a trigger at input 1 pushes it and one at input 2 pops.
    auto& stack = dynamic_cast<CInstFloatStack&>(s.Create(238));
    TestComponent& source = s.Add({}, {kKindFloat});
    TestComponent& top = s.Add({kKindFloat}, {});
    TestComponent& depth = s.Add({kKindInt}, {});
    s.Link(source, 0, stack, 0);
    s.Link(stack, 0, top, 0);
    s.Link(stack, 1, depth, 0);
    EXPECT_FALSE(stack.TriggerOnLink(0));

    source.m_floats[0] = 1.0f;
    stack.L2R_TriggerId(1, 1);
    source.m_floats[0] = 2.0f;
    stack.L2R_TriggerId(2, 1);
    EXPECT_EQ(stack.R2L_GetFloat(3, 0), 2.0f);
    stack.L2R_TriggerId(4, 2);
    EXPECT_EQ(stack.R2L_GetFloat(5, 0), 1.0f);
    EXPECT_EQ(stack.R2L_GetInt(5, 1), 1);
    // The top is 1.0 here, yet output 0 answers 0 as an integer: it does not convert.
    EXPECT_EQ(stack.R2L_GetInt(5, 0), 0);
    stack.L2R_TriggerId(6, 2);
    stack.L2R_TriggerId(7, 2); // empty: still fires both
    EXPECT_EQ(stack.R2L_GetFloat(8, 0), 0.0f);
    EXPECT_EQ(stack.R2L_GetInt(8, 1), 0);
    stack.L2R_TriggerId(9, 0); // input 0 does nothing
    // Two pushes and three pops, the one on the empty stack included; the trigger at input 0 adds
    // nothing.
    EXPECT_EQ(top.Count("L2R_TriggerId"), 5);
    EXPECT_EQ(depth.Count("L2R_TriggerId"), 5);
    // The stack passes on the wave it was given, so the last one received is that of the last pop.
    EXPECT_EQ(top.m_received.back().wave, 7);
}

namespace {

struct HistoryRig {
    explicit HistoryRig(SchematicBuilder& s)
        : history(dynamic_cast<CInstFloatHistory&>(s.Create(449))), source(s.Add({}, {kKindInt, kKindFloat, kKindBoolean})),
          sink(s.Add({kKindFloatArray}, {}))
    {
        // Source outputs 0, 1 and 2 go to inputs 0, 1 and 3. Input 2 is the add trigger, which
        // Add() pushes itself.
        for (int i = 0; i < 3; ++i)
            s.Link(source, i, history, i == 2 ? 3 : i);
        s.Link(history, 0, sink, 0);
    }
    void Size(int n) { source.m_ints[0] = n, history.L2R_TriggerId(++wave, 0); }
    void Add(float v) { source.m_floats[1] = v, history.L2R_TriggerId(++wave, 2); }
    // The order flag is read during the pull, so no trigger is needed. Returning a copy keeps the
    // result unaffected by later adds.
    FloatArrayValue Values(bool reversed)
    {
        source.m_booleans[2] = reversed;
        return *history.R2L_GetFloatArray(++wave, 0);
    }

    CInstFloatHistory& history;
    TestComponent& source;
    TestComponent& sink;
    int wave = 0;
};

} // namespace

TEST(FloatHistoryTest, KeepsTheLastValuesNewestFirstAndReversed)
{
    SchematicBuilder s;
    HistoryRig r(s);
    r.Add(9.0f); // size 0: fires, stays empty
    EXPECT_EQ(r.sink.Count("L2R_TriggerId"), 1);
    EXPECT_TRUE(r.Values(false).empty());

    r.Size(3);
    // With room for three, adding 4 drops 1, the oldest.
    for (float v : {1.0f, 2.0f, 3.0f, 4.0f})
        r.Add(v);
    EXPECT_EQ(r.Values(false), (FloatArrayValue{4, 3, 2}));
    EXPECT_EQ(r.Values(true), (FloatArrayValue{2, 3, 4}));

    const int fired = r.sink.Count("L2R_TriggerId");
    r.Size(3); // no change: nothing fires
    EXPECT_EQ(r.sink.Count("L2R_TriggerId"), fired);
    r.Size(5);
    // Growing adds zeros at the old end, which is the front when reversed.
    EXPECT_EQ(r.Values(false), (FloatArrayValue{4, 3, 2, 0, 0}));
    EXPECT_EQ(r.Values(true), (FloatArrayValue{0, 0, 2, 3, 4}));
    r.Size(1);
    EXPECT_EQ(r.Values(false), (FloatArrayValue{4}));
    // A negative size acts as 0 and empties the history.
    r.Size(-4);
    EXPECT_TRUE(r.Values(true).empty());
    // The sizes 5, 1 and -4 each fired once; the repeated 3 did not.
    EXPECT_EQ(r.sink.Count("L2R_TriggerId"), fired + 3);
}

TEST(FloatHistoryTest, ItsPayloadIsTheCountAndTheValuesNewestFirst)
{
    SchematicBuilder s;
    HistoryRig r(s);
    r.Size(2);
    r.Add(1.0f);
    r.Add(2.0f);
    // Little-endian: an int32 count of 2, then 2.0 (40000000) and 1.0 (3F800000).
    const Bytes bytes = {2, 0, 0, 0, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x80, 0x3F};
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { r.history.SaveData(ar); }), bytes);

    // No Size() call here: the stored count also sets the size.
    HistoryRig loaded(s);
    EXPECT_EQ(ReadBytes(bytes, [&](CArchive& ar) { loaded.history.LoadData(ar, 1); }), 0u);
    EXPECT_EQ(loaded.Values(true), (FloatArrayValue{1, 2}));
    EXPECT_EQ(loaded.Values(false), (FloatArrayValue{2, 1}));
}

TEST(FloatHistoryTest, AStoredCountBeyondTheRecordFailsTheLoadWithoutAllocating)
{
    SchematicBuilder s;
    HistoryRig r(s);
    // The first record claims 2,147,483,647 values and holds none; the second claims 3 and holds
    // one.
    for (const Bytes& bytes : {Bytes{0xFF, 0xFF, 0xFF, 0x7F}, Bytes{3, 0, 0, 0, 0, 0, 0x80, 0x3F}}) {
        EXPECT_THROW(ReadBytes(bytes, [&](CArchive& ar) { r.history.LoadData(ar, 1); }), CArchiveException);
        // The 1.0 that could be read from the second record must not be left behind.
        EXPECT_TRUE(r.history.GetHistory().empty());
    }
    // A negative count loads an empty history.
    EXPECT_EQ(ReadBytes({0xFF, 0xFF, 0xFF, 0xFF}, [&](CArchive& ar) { r.history.LoadData(ar, 1); }), 0u);
    EXPECT_TRUE(r.history.GetHistory().empty());
}
