// A plug-in's audio graph placed inside modules: the layout, code and initialisation passes of the compile cross
// every module boundary, so the graph compiled one and two modules deep plays the samples the flat graph plays; an
// input left unlinked outside reads silence; and the module saved to the schematic stream and loaded into a new
// engine, wired to host channels as the plug-in wires its top module, plays the same again.
#include "engine/CSynth.h"
#include "model/modules/CInstModule.h"
#include "model/persistence/SchematicStream.h"
#include "platform/MessageBox.h"
#include "support/ArchiveBytes.h"
#include "support/QuietMessages.h"
#include "support/StreamSchematic.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvane {
namespace {

using test::Channel;
using test::StreamSchematic;

constexpr int kAddId = 15;
constexpr int kMultiplyId = 20;
constexpr int kMonoInId = 75;
constexpr int kMonoOutId = 76;
constexpr int kGenericInId = 138;
constexpr int kGenericOutId = 139;

// One end of a link: a component and its connector.
struct Pin {
    CInstCustom* component;
    int index;
};

// The level at which the graph is built: the module that holds it, the pins it reads and the pins it feeds.
struct Level {
    CInstModule* module;
    std::vector<Pin> sources;
    std::vector<Pin> sinks;
};

// How deep the graph lies, which module input and output types form the boundaries, and whether the links are made
// as the editor makes them (with the link-change notices, by which generic boundaries adopt their kinds) or as a
// load makes them.
struct Nesting {
    int depth;
    int inType;
    int outType;
    bool notices;
};

class GraphBuilder {
public:
    GraphBuilder(StreamSchematic& s, const Nesting& nesting) : m_s(s), m_nesting(nesting) {}

    void Join(CInstCustom& from, int output, CInstCustom& to, int input)
    {
        if (m_nesting.notices)
            m_s.Schematic().Connect(from, output, to, input);
        else
            m_s.Link(from, output, to, input);
    }
    void Join(const Pin& from, const Pin& to) { Join(*from.component, from.index, *to.component, to.index); }

    // Links the level's sources to the module's inputs and the module's outputs to the level's sinks, in order.
    void Wire(const Level& outer, CInstModule& module)
    {
        for (std::size_t k = 0; k < outer.sources.size(); ++k)
            Join(outer.sources[k], {&module, static_cast<int>(k)});
        for (std::size_t k = 0; k < outer.sinks.size(); ++k)
            Join({&module, static_cast<int>(k)}, outer.sinks[k]);
    }

    // Wraps a level into a new module inside it: every source enters through a module input, every sink is fed
    // through a module output, so the new level reads and feeds the same signals one boundary further in.
    Level Nest(const Level& outer)
    {
        CInstModule& module = m_s.Schematic().AddModule(20, 20, outer.module);
        Level inner{&module, {}, {}};
        for (std::size_t k = 0; k < outer.sources.size(); ++k)
            inner.sources.push_back(
                {&m_s.Schematic().Create(m_nesting.inType, 1, 4 * static_cast<int>(k), &module), 0});
        for (std::size_t k = 0; k < outer.sinks.size(); ++k)
            inner.sinks.push_back(
                {&m_s.Schematic().Create(m_nesting.outType, 40, 4 * static_cast<int>(k), &module), 0});
        Wire(outer, module);
        return inner;
    }

    // The host side in the root module: host inputs a and b, where b reaches the graph as b + b (two links into
    // one input, so that input sums them), and two host outputs.
    Level Host()
    {
        CInstVstInput& a = m_s.AddInput();
        CInstVstInput& b = m_s.AddInput();
        CInstMonoOut& out0 = m_s.AddOutput();
        CInstMonoOut& out1 = m_s.AddOutput();
        CInstCustom& twiceB = m_s.Schematic().Create(kAddId);
        Join(b, 0, twiceB, 0);
        Join(b, 0, twiceB, 1);
        return {&m_s.Schematic().Root(), {{&a, 0}, {&twiceB, 0}}, {{&out0, 0}, {&out1, 0}}};
    }

    // The graph at the nesting's depth: out0 = (a + 2b) * a, and out1 fed by both a + 2b and 2b, so the input
    // that feeds out1 sums two sources itself. Answers the outermost module (the root module at depth 0).
    CInstModule& Build()
    {
        Level level = Host();
        CInstModule* top = level.module;
        for (int d = 0; d < m_nesting.depth; ++d) {
            level = Nest(level);
            if (d == 0)
                top = level.module;
        }
        const Pin sum{&m_s.Schematic().Create(kAddId, 10, 0, level.module), 0};
        const Pin product{&m_s.Schematic().Create(kMultiplyId, 20, 0, level.module), 0};
        const Pin a = level.sources[0];
        const Pin twiceB = level.sources[1];
        Join(a, sum);
        Join(twiceB, {sum.component, 1});
        Join(sum, product);
        Join(a, {product.component, 1});
        Join(product, level.sinks[0]);
        Join(sum, level.sinks[1]);
        Join(twiceB, level.sinks[1]);
        return *top;
    }

private:
    StreamSchematic& m_s;
    Nesting m_nesting;
};

const std::vector<Channel> kInputs = {
    {1.0f, 2.0f, -3.0f, 0.5f, 8.0f, 0.0f, 1.25f, -7.0f},
    {0.5f, -1.0f, 4.0f, 2.0f, 0.25f, 3.0f, -2.0f, 1.0f},
};

std::vector<Channel> Expected()
{
    std::vector<Channel> expected(2);
    for (std::size_t n = 0; n < kInputs[0].size(); ++n) {
        const float a = kInputs[0][n];
        const float b2 = kInputs[1][n] + kInputs[1][n];
        expected[0].push_back((a + b2) * a);
        expected[1].push_back((a + b2) + b2);
    }
    return expected;
}

std::vector<Channel> Play(StreamSchematic& s)
{
    s.Compile();
    return s.Run(static_cast<int>(kInputs[0].size()), kInputs);
}

class ModuleGraphEngineTest : public ::testing::TestWithParam<Nesting> {
protected:
    test::QuietMessages m_quiet;
};

TEST_P(ModuleGraphEngineTest, NestedGraphPlaysTheFlatGraphsSamples)
{
    StreamSchematic flat;
    GraphBuilder(flat, {0, 0, 0, false}).Build();
    StreamSchematic nested;
    GraphBuilder(nested, GetParam()).Build();

    const std::vector<Channel> expected = Expected();
    EXPECT_EQ(Play(flat), expected);
    EXPECT_EQ(Play(nested), expected);
    // A second compile lays out and compiles the same graph again with a new wave.
    EXPECT_EQ(Play(nested), expected);
    EXPECT_TRUE(TakeShownMessages().empty());
}

TEST_P(ModuleGraphEngineTest, ModuleSavedAndLoadedIntoNewEnginePlaysTheSame)
{
    StreamSchematic built;
    CInstModule& top = GraphBuilder(built, GetParam()).Build();
    const test::Bytes stream =
        test::StoredBytes([&](CArchive& ar) { SaveSchematicStream(built.Synth(), top, ar); });

    StreamSchematic loaded;
    CInstModule* copy = nullptr;
    test::ReadBytes(stream, [&](CArchive& ar) { copy = LoadSchematicStream(loaded.Synth(), ar, 86); });
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetInnerInputCount(), 2);
    ASSERT_EQ(copy->GetInnerOutputCount(), 2);
    GraphBuilder host(loaded, GetParam());
    host.Wire(host.Host(), *copy);

    EXPECT_EQ(Play(loaded), Expected());
    EXPECT_EQ(Play(loaded), Play(built));
    EXPECT_TRUE(TakeShownMessages().empty());
}

INSTANTIATE_TEST_SUITE_P(Boundaries, ModuleGraphEngineTest,
                         ::testing::Values(Nesting{1, kMonoInId, kMonoOutId, false},
                                           Nesting{2, kMonoInId, kMonoOutId, false},
                                           Nesting{1, kGenericInId, kGenericOutId, true},
                                           Nesting{2, kGenericInId, kGenericOutId, true}),
                         [](const auto& info) {
                             const Nesting& n = info.param;
                             return std::string(n.inType == kMonoInId ? "Mono" : "Generic") + "Depth" +
                                    std::to_string(n.depth);
                         });

TEST(ModuleGraphEngineSilenceTest, UnlinkedModuleInputAndOutputReadSilence)
{
    // Module inputs A (fed by host input a) and C (unlinked outside); outputs A + C, C, and one fed by nothing inside.
    test::QuietMessages quiet;
    StreamSchematic s;
    CInstVstInput& a = s.AddInput();
    CInstModule& module = s.Schematic().AddModule(20, 20);
    CInstCustom& inA = s.Schematic().Create(kMonoInId, 1, 0, &module);
    CInstCustom& inC = s.Schematic().Create(kMonoInId, 1, 4, &module);
    CInstCustom& sum = s.Schematic().Create(kAddId, 10, 0, &module);
    std::vector<CInstCustom*> outs;
    for (int k = 0; k < 3; ++k)
        outs.push_back(&s.Schematic().Create(kMonoOutId, 40, 4 * k, &module));
    s.Link(inA, 0, sum, 0);
    s.Link(inC, 0, sum, 1);
    s.Link(sum, 0, *outs[0], 0);
    s.Link(inC, 0, *outs[1], 0);
    s.Link(a, 0, module, 0);
    for (int k = 0; k < 3; ++k)
        s.Output(module, k);

    s.Compile();
    const std::vector<Channel> played = s.Run(static_cast<int>(kInputs[0].size()), kInputs);
    const Channel silence(kInputs[0].size(), 0.0f);
    EXPECT_EQ(played[0], kInputs[0]);
    EXPECT_EQ(played[1], silence);
    EXPECT_EQ(played[2], silence);
    EXPECT_TRUE(TakeShownMessages().empty());
}

} // namespace
} // namespace korvane
