// Graph components driven through linked sources and sinks; Graph Create's payload against bytes written out
// by hand.
#include "components/data/FftRoutines.h"
#include "components/data/GraphComponents.h"
#include "model/modules/CInstModule.h"
#include "registry/ComponentTypeRecord.h"
#include "registry/ConnectionKind.h"
#include "support/ArchiveBytes.h"
#include "support/DataSchematic.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvane {
namespace {

using test::Bytes;
using test::DataSchematic;
using test::TestComponent;

// A null graph gives an empty vector, so a comparison fails cleanly instead of crashing. Where
// null itself is the expected answer, the tests ask R2L_GetGraph directly.
std::vector<float> Values(const CFloatBuffer* graph)
{
    if (!graph)
        return {};
    return std::vector<float>(graph->GetData(), graph->GetData() + graph->GetCount());
}

// The caller owns the buffer and must keep it alive while a source points at it, because m_graphs
// holds plain pointers.
std::unique_ptr<CFloatBuffer> Graph(const std::vector<float>& values)
{
    auto graph = std::make_unique<CFloatBuffer>(static_cast<int>(values.size()));
    std::copy(values.begin(), values.end(), graph->GetData());
    return graph;
}

struct CreateRig {
    // Inputs 0 to 2 get sources for the size, the index and the value. Input 3, which carries out
    // the set, has none and is pushed directly.
    explicit CreateRig(DataSchematic& schematic)
        : create(schematic.Make<CInstGraphCreate>(182)), n(schematic.Source(create, 0, kKindInt)),
          index(schematic.Source(create, 1, kKindInt)), value(schematic.Source(create, 2, kKindFloat)),
          sink(schematic.Sink(create))
    {
    }
    // A new id for each push, so none can be taken for a repeat of an earlier wave.
    void Push(int input) { create.L2R_TriggerId(create.NewUniqueId(), input); }
    std::vector<float> Graph() { return Values(create.R2L_GetGraph(0, 0)); }
    CInstGraphCreate& create;
    TestComponent& n;
    TestComponent& index;
    TestComponent& value;
    TestComponent& sink;
};

TEST(GraphComponentsTest, GraphCreateResizesAndSetsValues)
{
    DataSchematic schematic;
    CreateRig rig(schematic);
    std::vector<float> initial;
    // A new component starts with 16 elements rising by 1/16, from 0 to 0.9375.
    for (int k = 0; k < 16; ++k)
        initial.push_back(0.0625f * k);
    EXPECT_EQ(initial, rig.Graph());

    rig.n.m_ints[0] = 20;
    rig.Push(0);
    std::vector<float> longer = initial;
    // Growing keeps the old elements and fills the new ones with 0, where continuing the ramp
    // would give 1.0 for element 16.
    longer.resize(20, 0.0f);
    EXPECT_EQ(longer, rig.Graph());
    rig.n.m_ints[0] = 4;
    rig.Push(0);
    // Shrinking keeps the front of the graph.
    EXPECT_EQ((std::vector<float>{0, 0.0625f, 0.125f, 0.1875f}), rig.Graph());
    EXPECT_EQ(2, DataSchematic::Fires(rig.sink, 0));

    // N of 0, below 0, equal to the count or beyond the element limit: nothing happens.
    for (int n : {0, -5, 4, (1 << 24) + 16}) {
        rig.n.m_ints[0] = n;
        rig.Push(0);
    }
    EXPECT_EQ(4u, rig.Graph().size());
    EXPECT_EQ(2, DataSchematic::Fires(rig.sink, 0));

    // Set: a new value fires, the same value or an index outside the graph does not; index and value alone do
    // nothing.
    struct Case {
        int index;
        float value;
        bool fires;
    };
    // The graph has four elements by now, so index 4 is just past the end. Element 0 already holds
    // 0, which makes {0, 0.0} a repeat and not a change.
    const Case cases[] = {{3, 7.0f, true}, {3, 7.0f, false}, {4, 1.0f, false}, {-1, 1.0f, false}, {0, 0.0f, false},
                          {0, -2.0f, true}};
    // Starts at the two fires of the resizes above.
    int fired = 2;
    for (const Case& c : cases) {
        rig.index.m_ints[0] = c.index;
        rig.value.m_floats[0] = c.value;
        rig.Push(1);
        // Inputs 1 and 2 are pushed before 3, so a fire caused by either of them would show up in
        // the count below.
        rig.Push(2);
        rig.Push(3);
        // The bool adds 1 or 0.
        fired += c.fires;
        EXPECT_EQ(fired, DataSchematic::Fires(rig.sink, 0)) << c.index << " " << c.value;
    }
    EXPECT_EQ((std::vector<float>{-2.0f, 0.0625f, 0.125f, 7.0f}), rig.Graph());

    // While the engine is not initialised (a plug-in loading its schematic) Set is ignored.
    schematic.Synth().m_initialised = false;
    rig.index.m_ints[0] = 1;
    rig.value.m_floats[0] = 5.0f;
    rig.Push(3);
    // Element 1 still holds its starting value, so the push was dropped.
    EXPECT_EQ(0.0625f, rig.Graph()[1]);
    schematic.Synth().m_initialised = true;
    // The same push works once the flag is back. The one made earlier was not queued; it has to be
    // sent again.
    rig.Push(3);
    EXPECT_EQ(5.0f, rig.Graph()[1]);

    const int before = DataSchematic::Fires(rig.sink, 0);
    rig.create.Initialise();
    // Initialise() fires once by itself, without any change to the graph.
    EXPECT_EQ(before + 1, DataSchematic::Fires(rig.sink, 0));
}

TEST(GraphComponentsTest, GraphCreatePayload)
{
    DataSchematic schematic;
    CreateRig rig(schematic);
    // Two elements keep the payload short enough to write out by hand.
    rig.n.m_ints[0] = 2;
    rig.Push(0);
    // int32 count, then each value as a float: 0 and 0.0625 (3D800000).
    const Bytes bytes = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3D};
    EXPECT_EQ(bytes, test::StoredBytes([&](CArchive& ar) { rig.create.SaveData(ar); }));

    // This one starts with the default 16 elements, so the check below shows that loading replaces
    // both the size and the values.
    auto& loaded = schematic.Make<CInstGraphCreate>(182);
    EXPECT_EQ(0u, test::ReadBytes(bytes, [&](CArchive& ar) { loaded.LoadData(ar, 86); }));
    EXPECT_EQ((std::vector<float>{0.0f, 0.0625f}), Values(loaded.R2L_GetGraph(0, 0)));
    // A stored count of 0 still gives a graph of one element.
    EXPECT_EQ(0u, test::ReadBytes({0, 0, 0, 0}, [&](CArchive& ar) { loaded.LoadData(ar, 86); }));
    EXPECT_EQ(std::vector<float>{0.0f}, Values(loaded.R2L_GetGraph(0, 0)));
    // A count beyond the stored bytes fails the load and keeps the graph.
    EXPECT_THROW(test::ReadBytes({0, 0, 0, 0x10, 0, 0, 0, 0}, [&](CArchive& ar) { loaded.LoadData(ar, 86); }),
                 CArchiveException);
    // The bytes claim 0x10000000 elements, 268,435,456, but only four bytes follow. The
    // one-element graph of the load before must survive.
    EXPECT_EQ(std::vector<float>{0.0f}, Values(loaded.R2L_GetGraph(0, 0)));
}

// A component of the type with a graph source at input 0 and a sink on its outputs.
struct GraphRig {
    GraphRig(DataSchematic& schematic, int typeId)
        : component(schematic.Create(typeId)), source(schematic.Source(component, 0, kKindGraph)),
          sink(schematic.Sink(component))
    {
    }
    // The assignment frees the graph fed before, so the source's pointer is renewed right after
    // it, before anything can pull.
    void Feed(const std::vector<float>& values)
    {
        graph = Graph(values);
        source.m_graphs[0] = graph.get();
    }
    // Returns the wave it sent, so a test can check that the same id reaches the sink.
    int Push(int input = 0)
    {
        const int wave = component.NewUniqueId();
        component.L2R_TriggerId(wave, input);
        return wave;
    }
    std::vector<float> Result(int output = 0) { return Values(component.R2L_GetGraph(0, output)); }
    CInstCustom& component;
    TestComponent& source;
    TestComponent& sink;
    // Owns the graph that the source only points at, and so has to live as long as the component
    // may pull it.
    std::unique_ptr<CFloatBuffer> graph;
};

TEST(GraphComponentsTest, GraphToFloatFiresOnlyWhenTheValueChanges)
{
    DataSchematic schematic;
    GraphRig rig(schematic, 183);
    TestComponent& index = schematic.Source(rig.component, 1, kKindInt);
    rig.Feed({0.0f, 3.0f});
    struct Case {
        int index;
        float value;
        int fires;
    };
    // The fires are a running total. Index 0 holds 0.0, the value the component starts with, so
    // the first push changes nothing. Index 1 brings 3.0 and fires once. Indexes 2 and -1 lie
    // outside the graph and keep 3.0, and going back to index 0 is the second change.
    const Case cases[] = {{0, 0.0f, 0}, {1, 3.0f, 1}, {1, 3.0f, 1}, {2, 3.0f, 1}, {-1, 3.0f, 1}, {0, 0.0f, 2}};
    for (const Case& c : cases) {
        index.m_ints[0] = c.index;
        // Pushes the index input; the graph stays the same throughout.
        rig.Push(1);
        EXPECT_EQ(c.value, rig.component.R2L_GetFloat(0, 0)) << c.index;
        EXPECT_EQ(c.fires, DataSchematic::Fires(rig.sink, 0)) << c.index;
    }
}

TEST(GraphComponentsTest, GraphMaxFindsTheRealMaximumAndItsIndex)
{
    struct Case {
        const char* name;
        std::vector<float> values;
        int index;
        float maximum;
    };
    // The search must not start from a fixed value: 0 would win over graphs that are all negative.
    // For equal maxima the first index counts, so {1, 5, -2, 5} gives 1 and not 3.
    const Case cases[] = {
        {"mixed", {1, 5, -2, 5}, 1, 5},
        {"all negative", {-3, -1}, 1, -1},
        {"decibels", {-60, -6, -20}, 1, -6},
        {"beyond a million", {2e6f, 3e6f}, 1, 3e6f},
        {"one element", {-7.5f}, 0, -7.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataSchematic schematic;
        GraphRig rig(schematic, 232);
        rig.Feed(c.values);
        const int wave = rig.Push();
        EXPECT_EQ(c.index, rig.component.R2L_GetInt(0, 0));
        // Read as an integer, the maximum loses its fraction toward zero: -7.5 gives -7.
        EXPECT_EQ(static_cast<int>(c.maximum), rig.component.R2L_GetInt(0, 1));
        EXPECT_EQ(static_cast<float>(c.index), rig.component.R2L_GetFloat(0, 0));
        EXPECT_EQ(c.maximum, rig.component.R2L_GetFloat(0, 1));
        // Both outputs fire once and carry the id of the push that caused them.
        EXPECT_EQ(std::vector<int>{wave}, DataSchematic::FireWaves(rig.sink, 0));
        EXPECT_EQ(std::vector<int>{wave}, DataSchematic::FireWaves(rig.sink, 1));
        EXPECT_FALSE(rig.component.TriggerOnLink(0));
    }
    DataSchematic schematic;
    // Never fed, so its source offers no graph and the push ends without firing.
    GraphRig empty(schematic, 232);
    empty.Push();
    EXPECT_EQ(0, DataSchematic::Fires(empty.sink, 0));
}

TEST(GraphComponentsTest, SumSortNormAndLog)
{
    struct Case {
        const char* name;
        int typeId;
        std::vector<float> values;
        std::vector<float> expected; // the result graph, or the sum alone
    };
    // Near 1e8 neighbouring floats are 8 apart, so a running sum kept in float would lose the 0.6
    // gathered before; the sum needs more precision. Norm maps the lowest value to 0 and the
    // highest to 1, so in {1, 3, 2} the 2 becomes (2 - 1) / (3 - 1) = 0.5. Equal values have no
    // range to divide by and give 0. Log is 20 * log10(v): 100 gives 40 and 0.01 gives -40.
    const Case cases[] = {
        {"sum", 148, {0.1f, 0.2f, 0.3f, 1e8f, -1e8f}, {static_cast<float>(0.1f + 0.2 + 0.3f)}},
        {"sort", 147, {3, -1, 2, -1}, {-1, -1, 2, 3}},
        {"norm", 195, {1, 3, 2}, {0, 1, 0.5f}},
        {"norm beyond a million", 195, {2e6f, 4e6f, 3e6f}, {0, 1, 0.5f}},
        {"norm of negatives", 195, {-4e6f, -2e6f}, {0, 1}},
        {"norm of equal values", 195, {5, 5, 5}, {0, 0, 0}},
        {"log", 229, {1, 10, 100, 0.01f}, {0, 20, 40, -40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataSchematic schematic;
        GraphRig rig(schematic, static_cast<std::int16_t>(c.typeId));
        rig.Feed(c.values);
        rig.Push();
        // The sum is a single number, pulled as a float; the other types answer with a graph.
        if (c.typeId == 148) {
            EXPECT_EQ(c.expected[0], rig.component.R2L_GetFloat(0, 0));
        } else {
            const std::vector<float> result = rig.Result();
            // Must stop the test on a wrong size, because the loop below indexes the expected
            // values by the result's length.
            ASSERT_EQ(c.expected.size(), result.size());
            for (std::size_t i = 0; i < result.size(); ++i)
                EXPECT_NEAR(c.expected[i], result[i], 1e-5) << i;
        }
        EXPECT_EQ(1, DataSchematic::Fires(rig.sink, 0));
    }
}

TEST(GraphComponentsTest, WithoutAGraphOnlySumAndSortFire)
{
    // Sum and sort come first, then norm, log, graph to float, section and FFT.
    for (int typeId : {148, 147, 195, 229, 183, 168, 178}) {
        DataSchematic schematic;
        GraphRig rig(schematic, static_cast<std::int16_t>(typeId));
        rig.Push();
        const bool fires = typeId == 148 || typeId == 147;
        EXPECT_EQ(fires ? 1 : 0, DataSchematic::Fires(rig.sink, 0)) << typeId;
        // Sort passes the push on, yet still has no graph to offer.
        EXPECT_EQ(nullptr, rig.component.R2L_GetGraph(0, 0)) << typeId;
    }
}

TEST(GraphComponentsTest, SectionCopiesTheWindowAndPadsWithZeros)
{
    DataSchematic schematic;
    GraphRig rig(schematic, 168);
    TestComponent& n = schematic.Source(rig.component, 1, kKindInt);
    TestComponent& first = schematic.Source(rig.component, 2, kKindInt);
    rig.Feed({10, 11, 12, 13, 14});
    struct Case {
        int n, first;
        int input;
        std::vector<float> expected;
    };
    // Element k of the result is graph[First + k], or 0 where that lies outside. N = 4 from -1
    // reads indexes -1 to 2 and gives {0, 10, 11, 12}; from 2 it runs past the end at index 5. N =
    // 0 still gives one element. Each row changes the input it pushes, because an unchanged one
    // would be ignored and the count would not rise.
    const Case cases[] = {
        {4, 0, 1, {10, 11, 12, 13}}, {4, 2, 2, {12, 13, 14, 0}}, {4, -1, 2, {0, 10, 11, 12}},
        {0, -1, 1, {0}},             {1, 7, 2, {0}},             {3, 7, 1, {0, 0, 0}},
    };
    int fired = 0;
    for (const Case& c : cases) {
        n.m_ints[0] = c.n;
        first.m_ints[0] = c.first;
        rig.Push(c.input);
        ++fired;
        EXPECT_EQ(c.expected, rig.Result()) << c.n << " " << c.first;
    }
    EXPECT_EQ(fired, DataSchematic::Fires(rig.sink, 0));
    // Unchanged N or First do nothing; the graph input recomputes.
    rig.Push(1);
    rig.Push(2);
    EXPECT_EQ(fired, DataSchematic::Fires(rig.sink, 0));
    rig.Feed({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    rig.Push(0);
    // N = 3 and First = 7 remain from the last row, so elements 7 to 9 are copied.
    EXPECT_EQ((std::vector<float>{8, 9, 10}), rig.Result());
    first.m_ints[0] = 5;
    n.m_ints[0] = 2;
    rig.component.Initialise();
    EXPECT_EQ(fired + 1, DataSchematic::Fires(rig.sink, 0)); // Initialise reads without firing
    // Initialise() takes in the new N and First but leaves the old result in place.
    EXPECT_EQ((std::vector<float>{8, 9, 10}), rig.Result());
    rig.Push(0);
    // The next graph push uses them: two elements from index 5.
    EXPECT_EQ((std::vector<float>{6, 7}), rig.Result());

    // Without an engine root its triggers are ignored.
    CInstModule module(nullptr, nullptr, GetComponentTypeRecord(1), 0, 0);
    // The factory hands over ownership. Declared after module, so the component is destroyed
    // first.
    std::unique_ptr<CInstCustom> detached(module.ComponentFactory(nullptr, nullptr, 168, 0, 0));
    detached->L2R_TriggerId(1, 0);
    EXPECT_EQ(nullptr, detached->R2L_GetGraph(0, 0));
}

TEST(GraphComponentsTest, FftTransformsTheFirstPowerOfTwoValues)
{
    struct Case {
        int count;
        int size;
    };
    // The size is the largest power of two that fits the count: 1000 gives 512 and 20000 gives
    // 16384. The values beyond it are left out.
    for (const Case c : {Case{1000, 512}, Case{20000, 16384}, Case{16, 16}, Case{1, 1}}) {
        SCOPED_TRACE(c.count);
        DataSchematic schematic;
        GraphRig rig(schematic, 178);
        std::vector<float> values;
        for (int i = 0; i < c.count; ++i)
            values.push_back(static_cast<float>(std::sin(0.37 * i) + 0.001 * i));
        rig.Feed(values);
        rig.Push();
        // The transform works in place: this array goes in as the samples and comes out as the
        // magnitudes.
        std::vector<float> magnitude(values.begin(), values.begin() + c.size), phase(c.size);
        FftMagnitudePhase(magnitude.data(), phase.data(), c.size);
        // Exact equality is fair here, because both sides come from the same routine on the same
        // samples. It shows that the component passes them correctly, not that the transform
        // itself is right.
        EXPECT_EQ(magnitude, rig.Result(0));
        EXPECT_EQ(phase, rig.Result(1));
        // Only outputs 0 and 1 carry a graph.
        EXPECT_EQ(nullptr, rig.component.R2L_GetGraph(0, 2));
        const std::vector<int> magnitudeWaves = DataSchematic::FireWaves(rig.sink, 0);
        const std::vector<int> phaseWaves = DataSchematic::FireWaves(rig.sink, 1);
        ASSERT_EQ(1u, magnitudeWaves.size());
        ASSERT_EQ(1u, phaseWaves.size());
        // The two outputs fire with separate wave ids, and the lower one goes out first.
        EXPECT_LT(magnitudeWaves[0], phaseWaves[0]); // magnitude first
    }

    // An empty graph gives one-element results holding 0; the transform refuses the length on the console.
    DataSchematic schematic;
    GraphRig rig(schematic, 178);
    CFloatBuffer empty;
    rig.source.m_graphs[0] = &empty;
    // Capturing has to start before Initialise(), since that call already runs the transform and
    // prints the message.
    testing::internal::CaptureStdout();
    rig.component.Initialise();
    EXPECT_EQ("nonpositive length in fft_1d\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(std::vector<float>{0.0f}, rig.Result(0));
    EXPECT_EQ(std::vector<float>{0.0f}, rig.Result(1));
}

} // namespace
} // namespace korvane
