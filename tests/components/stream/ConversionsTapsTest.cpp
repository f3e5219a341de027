// The conversions and taps run in an engine against values computed here: rounding between float and integer lanes
// with and without SSE2, Graph to Poly's lookup, Poly to Graph's capture and the trigger its code fires, the Mono to
// Graph rings and Mono to Float's change-only trigger.
#include "components/stream/Conversions.h"
#include "components/stream/Taps.h"
#include "engine/CSynth.h"
#include "registry/ConnectionKind.h"
#include "support/DataSchematic.h"
#include "support/StreamSchematic.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using test::Channel;
using test::StreamSchematic;
using test::TestComponent;

// Components are placed in a StreamSchematic, wired to its inputs and outputs, compiled, and fed
// literal samples through Run, which returns one channel per output. State carries over from one
// Run to the next, so a test can split a signal at the sample where something must happen and
// check between the pieces. TestComponents stand in for the data side: as sources they hold the
// value a component pulls, as sinks they count the triggers that reach them. The ids here go to
// Add, paired with the class the component is used as.
constexpr int kPolyIntToPoly = 186, kPolyToPolyInt = 185, kGraphToPoly = 184, kPolyToGraph = 177, kMonoToGraph = 233,
              kMonoToGraphShort = 159, kMonoToFloat = 227;

// HasSse2 is global, so it is changed only while the component is being added and then put back.
// The program text must therefore be settled during Add: by the time the schematic compiles, the
// flag has its old value again.
template <class T>
T& AddWithSse2(StreamSchematic& schematic, int typeId, bool sse2)
{
    const bool saved = HasSse2;
    HasSse2 = sse2;
    T& component = schematic.Add<T>(typeId);
    HasSse2 = saved;
    return component;
}

// Picks one sample across the channels, giving one value per lane; sample must lie inside every
// channel.
Channel Lanes(const std::vector<Channel>& out, int sample = 0)
{
    Channel lanes;
    for (const Channel& channel : out)
        lanes.push_back(channel[static_cast<std::size_t>(sample)]);
    return lanes;
}

class IntConversionTest : public ::testing::TestWithParam<bool> {};

TEST_P(IntConversionTest, RoundsHalfToEvenAndBack)
{
    StreamSchematic schematic;
    auto& toInt = AddWithSse2<CInstPolyToPolyInt>(schematic, kPolyToPolyInt, GetParam());
    auto& toFloat = AddWithSse2<CInstPolyIntToPoly>(schematic, kPolyIntToPoly, GetParam());
    EXPECT_EQ(PolyToPolyIntText(GetParam()), toInt.m_text);
    schematic.LaneInputs(toInt, 0);
    schematic.Link(toInt, 0, toFloat, 0);
    schematic.LaneOutputs(toFloat, 0);
    toInt.Initialise();
    schematic.Compile();
    // 2.5 and 3.5 together pin the rounding mode: truncation would give 2 and 3, rounding halves
    // away from zero 3 and 4, and only ties to even gives 2 and 4. Likewise -2.5 goes to -2, not
    // -3.
    EXPECT_EQ((Channel{2, 4, -2, 1000}), Lanes(schematic.Run(1, {{2.5f}, {3.5f}, {-2.5f}, {999.7f}})));
}

INSTANTIATE_TEST_SUITE_P(Sse2AndX87, IntConversionTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Sse2" : "X87"; });

TEST(GraphToPolyTest, ReadsTheBufferAtEachVoicesIndex)
{
    StreamSchematic schematic;
    auto& toInt = schematic.Add<CInstPolyToPolyInt>(kPolyToPolyInt);
    auto& lookup = schematic.Add<CInstGraphToPoly>(kGraphToPoly);
    TestComponent& source = schematic.Schematic().Add({}, {kKindGraph});
    schematic.Link(source, 0, lookup, 0);
    schematic.LaneInputs(toInt, 0);
    schematic.Link(toInt, 0, lookup, 1);
    schematic.LaneOutputs(lookup, 0);
    CFloatBuffer graph(10);
    for (int i = 0; i < 10; ++i)
        graph.GetData()[i] = 100.0f + static_cast<float>(i);
    source.m_graphs[0] = &graph;
    // The lookup takes in the graph on this trigger, so the source must already point at it.
    lookup.L2R_TriggerId(lookup.NewUniqueId(), 0);
    schematic.Compile();
    // Entries beyond the graph keep the buffer's start values; index 2048 reads entry 0.
    EXPECT_EQ((Channel{100, 109, 0.25f, 100}), Lanes(schematic.Run(1, {{0}, {9}, {12}, {2048}})));
    // A trigger that finds no graph leaves the earlier contents in place: entry 3 is still 100 +
    // 3.
    source.m_graphs[0] = nullptr;
    lookup.L2R_TriggerId(lookup.NewUniqueId(), 1);
    EXPECT_EQ(103.0f, lookup.m_buffer[3]);
}

TEST(PolyToGraphTest, CapturesTheFirstSamplesAndFiresOnceFromItsCode)
{
    StreamSchematic schematic;
    auto& capture = schematic.Add<CInstPolyToGraph>(kPolyToGraph);
    schematic.Input(capture, 0);
    schematic.Output(capture, 0);
    TestComponent& sink = schematic.Schematic().Add({kKindGraph}, {});
    schematic.Link(capture, 1, sink, 0);
    capture.Initialise();
    schematic.Compile();
    Channel ramp;
    for (int n = 0; n < 2100; ++n)
        ramp.push_back(static_cast<float>(n));
    // Stops one sample short of the firing point: 2046 samples fill entries 0 to 2045 and pass
    // through unchanged, with no trigger yet.
    const Channel out = schematic.Run(2046, {ramp})[0];
    EXPECT_EQ(Channel(ramp.begin(), ramp.begin() + 2046), out);
    EXPECT_EQ(0, test::DataSchematic::Fires(sink, 0));
    // The 2047th sample, of value 2046, fires the trigger; the three after it must not fire again.
    schematic.Run(1, {{2046}});
    EXPECT_EQ(1, test::DataSchematic::Fires(sink, 0));
    schematic.Run(3, {{7, 8, 9}});
    EXPECT_EQ(1, test::DataSchematic::Fires(sink, 0));
    const CFloatBuffer* graph = capture.R2L_GetGraph(0, 1);
    ASSERT_EQ(2048, graph->GetCount());
    for (int i = 0; i < 2047; ++i)
        ASSERT_EQ(static_cast<float>(i), graph->GetData()[i]) << i;
    // Samples past the firing point leave entries 0 to 2046 alone. The last entry ends up with 9,
    // the latest of 7, 8 and 9.
    EXPECT_EQ(9.0f, graph->GetData()[2047]);
}

// Wires a tap with a stream input, an integer source for its length and a sink that counts its
// triggers. The members refer to components the schematic owns, so the rig must not be used after
// the schematic or one of those components is gone.
struct MonoToGraphRig {
    explicit MonoToGraphRig(StreamSchematic& schematic)
        : tap(schematic.Add<CInstMonoToGraph>(kMonoToGraph)), ns(schematic.Schematic().Add({}, {kKindInt})),
          sink(schematic.Schematic().Add({kKindGraph}, {}))
    {
        schematic.Input(tap, 0);
        schematic.Link(ns, 0, tap, 1);
        schematic.Link(tap, 0, sink, 0);
    }
    CInstMonoToGraph& tap;
    TestComponent& ns;
    TestComponent& sink;
};

TEST(MonoToGraphTest, KeepsTheLastSamplesOldestFirst)
{
    StreamSchematic schematic;
    MonoToGraphRig rig(schematic);
    EXPECT_EQ(1u, schematic.Synth().m_monoToGraphTaps.size());
    // The length is held within 1 to 16384. The pair with 5 must stay last, because the run below
    // relies on a length of 5.
    for (const auto& [ns, length] : std::vector<std::pair<int, int>>{{0, 1}, {-4, 1}, {20000, 16384}, {5, 5}}) {
        rig.ns.m_ints[0] = ns;
        rig.tap.L2R_TriggerId(rig.tap.NewUniqueId(), 1);
        EXPECT_EQ(length, rig.tap.m_length) << ns;
        EXPECT_EQ(length, rig.tap.R2L_GetGraph(0, 0)->GetCount()) << ns;
    }
    rig.tap.Initialise();
    schematic.Compile();
    // Seven samples into a length of 5 push out 1 and 2, leaving 3 to 7.
    schematic.Run(7, {{1, 2, 3, 4, 5, 6, 7}});
    rig.tap.L2R_TriggerId(rig.tap.NewUniqueId(), 2);
    // The count is still 1, so none of the four length changes above reached the sink.
    EXPECT_EQ(1, test::DataSchematic::Fires(rig.sink, 0));
    const CFloatBuffer* graph = rig.tap.R2L_GetGraph(0, 0);
    EXPECT_EQ((Channel{3, 4, 5, 6, 7}), Channel(graph->GetData(), graph->GetData() + 5));

    // Leaving the schematic unregisters it; coming back registers it again.
    rig.tap.DetachLinks();
    EXPECT_TRUE(schematic.Synth().m_monoToGraphTaps.empty());
    rig.tap.AttachLinks();
    EXPECT_EQ(1u, schematic.Synth().m_monoToGraphTaps.size());
    // Removal hands over ownership and the reset destroys the tap, so rig.tap dangles from here
    // on. The synth's list must not keep a pointer to it.
    std::unique_ptr<CInstCustom> removed = schematic.Schematic().Container().RemoveComponent(&rig.tap);
    removed.reset();
    EXPECT_TRUE(schematic.Synth().m_monoToGraphTaps.empty());
}

TEST(MonoToGraphTest, ARelinkOfATapRecompilesThePlugin)
{
    StreamSchematic schematic;
    MonoToGraphRig rig(schematic);
    schematic.Compile();
    const int wave = rig.tap.NewUniqueId();
    rig.tap.L2R_ReLinkStream(wave, 0);
    // The synth records the id of the wave that asked for the relink, which ties the request to
    // this call.
    EXPECT_EQ(wave, schematic.Synth().m_lastRelinkId);
    EXPECT_TRUE(rig.tap.L2R_AmIRunning(0, 0));
}

TEST(MonoToGraphTest, ShortFormPassesThroughAndShowsTheRingStart)
{
    StreamSchematic schematic;
    auto& tap = schematic.Add<CInstMonoToGraphShort>(kMonoToGraphShort);
    schematic.Input(tap, 0);
    schematic.Output(tap, 0);
    tap.Initialise();
    schematic.Compile();
    Channel ramp;
    for (int n = 0; n < 1100; ++n)
        ramp.push_back(static_cast<float>(n));
    EXPECT_EQ(ramp, schematic.Run(1100, {ramp})[0]);
    const CFloatBuffer* graph = tap.R2L_GetGraph(0, 1);
    ASSERT_EQ(512, graph->GetCount());
    // The ring wraps at 1024: entries 0 to 75 hold samples 1024 to 1099.
    EXPECT_EQ(1024.0f, graph->GetData()[0]);
    EXPECT_EQ(1099.0f, graph->GetData()[75]);
    // Sample 76 is left from the first pass, since only 1100 - 1024 = 76 entries were overwritten.
    // Unlike the longer form, the graph is not reordered oldest first, so it jumps from 1099 to 76
    // here.
    EXPECT_EQ(76.0f, graph->GetData()[76]);
}

TEST(MonoToFloatTest, FiresOnlyWhenTheSampleChangedSinceItWasRead)
{
    StreamSchematic schematic;
    auto& tap = schematic.Add<CInstMonoToFloat>(kMonoToFloat);
    TestComponent& sink = schematic.Schematic().Add({kKindFloat}, {});
    schematic.Link(tap, 0, sink, 0);
    schematic.Input(tap, 0);
    EXPECT_EQ(1u, schematic.Synth().m_monoToFloatTaps.size());
    tap.Initialise();
    schematic.Compile();
    const auto trigger = [&] { tap.L2R_TriggerId(tap.NewUniqueId(), 1); };
    schematic.Run(2, {{3, 4}});
    // Both triggers fire although the sample stays at 4, because nothing has read the value yet.
    trigger();
    trigger();
    EXPECT_EQ(2, test::DataSchematic::Fires(sink, 0));
    // This read is a step of the test as well as a check: it marks 4 as seen, so the next trigger
    // stays silent.
    EXPECT_EQ(4.0f, tap.R2L_GetFloat(0, 0));
    trigger();
    EXPECT_EQ(2, test::DataSchematic::Fires(sink, 0));
    // A new sample equal to the one read does not count as a change; the 5 further down does.
    schematic.Run(1, {{4}});
    trigger();
    EXPECT_EQ(2, test::DataSchematic::Fires(sink, 0));
    schematic.Run(1, {{5}});
    trigger();
    EXPECT_EQ(3, test::DataSchematic::Fires(sink, 0));
}

} // namespace
} // namespace korvane
