// The Signal Analyser: the sub-graph at its Signal input compiled into its own buffers and run offline, its sample
// graph against the engine's run of the same graph, the number of samples, the cycle graph and the listing.
#include "engine/CInstRunOnce.h"
#include "registry/ConnectionKind.h"
#include "support/QuietMessages.h"
#include "support/StreamSchematic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace korvane {
namespace {

constexpr int kAnalyserType = 145;
// A ramp that starts at 0.25 (stage 0) and climbs by 0.01 per sample.
const char* const kRamp = "float var=0.0; float inc=0.01; float start=0.25; stage 0; movaps xmm0,start; "
                          "movaps var,xmm0; stage 1; movaps xmm0,var; addps xmm0,inc; movaps var,xmm0; "
                          "movaps out0,xmm0;";

// Builds one analyser over a stream source and runs it in the constructor. The source also feeds
// an engine output, so a test can compare the analyser's graph with what s.Run delivers for the
// same code. The pointers refer to components made through s.
struct Analysed {
    explicit Analysed(int samples, const char* text = kRamp)
    {
        source = &s.Stream(0, 1, text);
        analyser = &s.Add<CInstRunOnce>(kAnalyserType);
        ns = &s.Schematic().Add({}, {kKindInt});
        // The count has to be in place before Initialise, because that call makes the run whose
        // graphs the tests read.
        ns->m_ints[0] = samples;
        s.Link(*source, 0, *analyser, 0);
        s.Link(*ns, 0, *analyser, 1);
        s.Output(*source, 0);
        s.Compile();
        analyser->Initialise();
    }
    // Copies the points out, so a test can keep one result and compare it with a later one. A null
    // graph is returned as an empty vector.
    std::vector<float> Graph(int output)
    {
        CFloatBuffer* graph = analyser->R2L_GetGraph(1, output);
        return graph ? std::vector<float>(graph->GetData(), graph->GetData() + graph->GetCount())
                     : std::vector<float>{};
    }

    test::StreamSchematic s;
    test::StreamTestComponent* source;
    CInstRunOnce* analyser;
    test::TestComponent* ns;
};

TEST(CInstRunOnceTest, TheSampleGraphEqualsTheEnginesRunOfTheSameGraph)
{
    Analysed a(300);
    const std::vector<float> samples = a.Graph(0);
    ASSERT_EQ(300u, samples.size());
    // The engine runs after the analyser here. Had the analysis advanced the engine's var, this
    // run would begin near 3.26 (0.25 + 301 * 0.01) and not at 0.26.
    EXPECT_EQ(samples, a.s.Run(300).at(0));
    // Stage 0 stores 0.25, and stage 1 adds 0.01 before it writes out0, so the first sample is
    // already 0.26.
    EXPECT_FLOAT_EQ(0.26f, samples[0]);
    // The engine's code buffers and main block were not touched by the analysis.
    EXPECT_EQ(samples, a.Graph(0));
}

TEST(CInstRunOnceTest, TheNumberOfSamplesIsAtLeastOne)
{
    const struct {
        int ns;
        std::size_t entries;
    } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {1000, 1000}};
    // A count of 0 or -5 is raised to one sample. The sample graph and the cycle graph must have
    // the same length as the reported run.
    for (const auto& c : cases) {
        Analysed a(c.ns);
        EXPECT_EQ(c.entries, a.Graph(0).size()) << c.ns;
        EXPECT_EQ(c.entries, a.Graph(2).size()) << c.ns;
        EXPECT_EQ(static_cast<int>(c.entries), a.analyser->GetSamplesRun()) << c.ns;
    }
}

TEST(CInstRunOnceTest, RecalcRunsAgainAndFiresTheGraphs)
{
    Analysed a(10);
    test::TestComponent& samples = a.s.Schematic().Add({kKindGraph}, {});
    test::TestComponent& cycles = a.s.Schematic().Add({kKindGraph}, {});
    a.s.Link(*a.analyser, 0, samples, 0);
    a.s.Link(*a.analyser, 2, cycles, 0);
    // The first run used 10 samples. Changing the integer does nothing by itself to the graphs;
    // the trigger on input 2 reads it again and makes the 20 entries.
    a.ns->m_ints[0] = 20;
    a.analyser->L2R_TriggerId(a.s.Synth().NewUniqueId(), 2);
    EXPECT_EQ(20u, a.Graph(0).size());
    EXPECT_EQ(1, samples.Count("L2R_TriggerId"));
    EXPECT_EQ(1, cycles.Count("L2R_TriggerId"));
}

TEST(CInstRunOnceTest, ARecalcBeforeAnyCompileLeavesTheGraphsEmpty)
{
    test::StreamSchematic s;
    auto& analyser = s.Add<CInstRunOnce>(kAnalyserType);
    test::TestComponent& samples = s.Schematic().Add({kKindGraph}, {});
    s.Link(analyser, 0, samples, 0);
    // Neither Compile nor Initialise has been called, so there is nothing to run. The linked graph
    // component is triggered all the same, and the getters have to cope with missing graphs.
    analyser.L2R_TriggerId(s.Synth().NewUniqueId(), 2);
    EXPECT_EQ(1, samples.Count("L2R_TriggerId"));
    EXPECT_EQ(nullptr, analyser.R2L_GetGraph(1, 0));
    EXPECT_EQ(nullptr, analyser.R2L_GetGraph(1, 2));
    EXPECT_EQ(0, analyser.R2L_GetInt(1, 2));
}

TEST(CInstRunOnceTest, WithoutASignalEverySampleIsZero)
{
    test::StreamSchematic s;
    auto& analyser = s.Add<CInstRunOnce>(kAnalyserType);
    analyser.Initialise();
    EXPECT_EQ(std::vector<float>(1, 0.0f), std::vector<float>(analyser.R2L_GetGraph(1, 0)->GetData(),
                                                               analyser.R2L_GetGraph(1, 0)->GetData() + 1));
}

TEST(CInstRunOnceTest, CyclesAreCountedAndTheirMeanIsTheClockCyclesInteger)
{
    Analysed a(64);
    const std::vector<float> cycles = a.Graph(2);
    // The sum is kept in double so that adding 64 floats loses no precision before the division.
    // The cast then drops the fraction, so a mean of 100.8 would be reported as 100.
    double total = 0.0;
    for (float c : cycles) {
        EXPECT_GT(c, 0.0f);
        total += c;
    }
    EXPECT_EQ(static_cast<int>(total / 64), a.analyser->R2L_GetInt(1, 2));
    EXPECT_EQ(0, a.analyser->R2L_GetInt(1, 0));
}

TEST(CInstRunOnceTest, TheCodeOutputListsBothRoutines)
{
    Analysed a(4);
    const std::string listing = a.analyser->R2L_GetString(1, 1, nullptr);
    // Position 0 means the initialisation routine opens the listing; the per-sample routine only
    // has to appear somewhere after it.
    EXPECT_EQ(0u, listing.find("***** Init ***** \r\npush ebp"));
    EXPECT_NE(std::string::npos, listing.find("***** Sample Rate ***** \r\npush ebp"));
    EXPECT_EQ(a.Graph(0), *a.analyser->R2L_GetFloatArray(1, 0));
}

TEST(CInstRunOnceTest, CodeThatDoesNotFitShowsTheMessageAndRunsNothing)
{
    std::string text = "float q=0.25; ";
    // 7500 instructions pass the limit of 40000 bytes as soon as each takes 6 bytes or more, since
    // 7500 * 6 is 45000.
    for (int i = 0; i < 7500; ++i)
        text += "movaps xmm0,q; ";
    text += "movaps out0,xmm0;";
    // Must stand before Analysed, whose constructor already compiles and raises the message.
    test::QuietMessages quiet;
    Analysed a(3, text.c_str());
    const std::vector<std::string> messages = test::TakeMessageTexts();
    // The list is searched, not compared as a whole, because the constructor also compiles the
    // same long text for the engine.
    EXPECT_NE(std::find(messages.begin(), messages.end(), "CInstRunOnce::vCompile> error: using more than 40000 bytes"),
              messages.end());
    // Both routines are left as a bare return. The run of 3 samples still takes place and fills
    // the graph with zeros.
    EXPECT_EQ(0xC3, a.analyser->GetSampleCode()[0]);
    EXPECT_EQ(0xC3, a.analyser->GetInitCode()[0]);
    EXPECT_EQ(std::vector<float>(3, 0.0f), a.Graph(0));
}

TEST(CInstRunOnceTest, ACollectionFromAVoiceSourceLeavesTheAnalyserOut)
{
    test::StreamSchematic s;
    auto& analyser = s.Add<CInstRunOnce>(kAnalyserType);
    CInstCustom* midi = s.Create(13);
    // The list already holds the voice source when the analyser is asked, and that is what keeps
    // it out. Given an empty list, it adds itself.
    ComponentList fromVoices{midi};
    analyser.L2R_GetCompileInsts(1, &fromVoices, 0);
    EXPECT_EQ(1u, fromVoices.size());
    ComponentList other;
    analyser.L2R_GetCompileInsts(2, &other, 0);
    EXPECT_EQ(ComponentList{&analyser}, other);
}

} // namespace
} // namespace korvane
