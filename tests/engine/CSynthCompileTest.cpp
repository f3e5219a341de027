// Graph compilation: stream graphs compiled as a plug-in compiles them and run sample by sample, with the results
// compared against values computed here.
#include "assembler/CCode.h"
#include "engine/CSoundProcess.h"
#include "engine/CSynth.h"
#include "registry/ConnectionKind.h"
#include "support/PluginEngine.h"
#include "support/QuietMessages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

namespace korvane {
namespace {

using test::HostBuffers;
using test::Ramps;

constexpr const char* kAdd = "movaps xmm0,in0; addps xmm0,in1; movaps out0,xmm0;";
constexpr const char* kCopy = "movaps xmm0,in0; movaps out0,xmm0;";
// A running sum of the input, kept in a variable from sample to sample.
constexpr const char* kAccumulate = "movaps xmm0,acc; addps xmm0,in0; movaps acc,xmm0; movaps out0,xmm0;";

// Gives each test its own plug-in engine. A test adds host inputs, stream components and outputs,
// links them, calls Compile and then lets Run push blocks through the generated code. Results are
// checked in the output buffers or directly in the data block.
class CompileTest : public ::testing::Test {
protected:
    CSynth& Synth() { return m_engine.Synth(); }
    // Looked up on every call because a full compile replaces the block. A pointer kept from
    // before would be stale.
    std::uint8_t* DataBlock() { return Synth().m_pMainProcess->GetDataBlock(); }
    // The offset is in bytes from the start of the block, and each cell has four lanes of 4 bytes:
    // lane 2 of a cell at offset 4160 is read at 4168.
    float Cell(std::int32_t offset, int lane = 0)
    {
        float value = 0.0f;
        std::memcpy(&value, DataBlock() + offset + 4 * lane, 4);
        return value;
    }

    test::PluginEngine m_engine;
};

TEST_F(CompileTest, HostInputsThroughStreamMathsReachTheOutputs)
{
    auto& a = m_engine.AddInput();
    auto& b = m_engine.AddInput();
    auto& add = m_engine.Stream(2, 1, kAdd);
    auto& gain = m_engine.Stream(1, 1, "float g=3.0; movaps xmm0,in0; mulps xmm0,g; movaps out0,xmm0;");
    auto& sum = m_engine.AddOutput();
    auto& tripled = m_engine.AddOutput();
    m_engine.Link(a, 0, add, 0);
    // Input b feeds both the sum and the gain, so its cell has two readers in one sample.
    m_engine.Link(b, 0, add, 1);
    m_engine.Link(add, 0, sum, 0);
    m_engine.Link(b, 0, gain, 0);
    m_engine.Link(gain, 0, tripled, 0);
    m_engine.Compile();

    HostBuffers in = Ramps(2, 64);
    HostBuffers out = m_engine.Run(in, 64);
    for (std::size_t i = 0; i < 64; ++i) {
        // Exact comparison is possible because the test does the same single-precision operation
        // as the generated code.
        EXPECT_EQ(in[0][i] + in[1][i], out[0][i]) << i;
        EXPECT_EQ(in[1][i] * 3.0f, out[1][i]) << i;
    }
    // The output-slot table points at the cells that feed the outputs.
    ASSERT_EQ(2u, Synth().m_outputSlots.size());
    EXPECT_EQ(reinterpret_cast<float*>(DataBlock() + add.R2L_GetOffset(0)), Synth().m_outputSlots[0]);
    EXPECT_EQ(reinterpret_cast<float*>(DataBlock() + gain.R2L_GetOffset(0)), Synth().m_outputSlots[1]);
}

TEST_F(CompileTest, TwoLinksIntoOneInputAreSummed)
{
    auto& a = m_engine.AddInput();
    auto& b = m_engine.AddInput();
    auto& out = m_engine.AddOutput();
    // Both links end at the same input. The compile has to add the sources into a cell of that
    // input, since neither source cell may be overwritten with the sum.
    m_engine.Link(a, 0, out, 0);
    m_engine.Link(b, 0, out, 0);
    m_engine.Compile();
    HostBuffers in = Ramps(2, 16);
    HostBuffers result = m_engine.Run(in, 16);
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_EQ(in[0][i] + in[1][i], result[0][i]) << i;
    // The sum cell is the input's own, laid out behind the output cells of both sources.
    const int sumOffset = out.m_inputs[0]->R2L_GetOffset();
    EXPECT_NE(a.R2L_GetOffset(0), sumOffset);
    EXPECT_NE(b.R2L_GetOffset(0), sumOffset);
    EXPECT_EQ(reinterpret_cast<float*>(DataBlock() + sumOffset), Synth().m_outputSlots[0]);
}

TEST_F(CompileTest, AnOutputFedByNothingHasOnlyTheFramingAndReadsTheZeroCell)
{
    m_engine.AddOutput();
    m_engine.Compile();
    // Both routines consist of the same five framing bytes when no component contributes code
    // between them.
    const std::uint8_t framing[] = {0x55, 0x8B, 0xEF, 0x5D, 0xC3};
    EXPECT_EQ(0, std::memcmp(framing, Synth().m_pSampleCode, sizeof framing));
    EXPECT_EQ(0, std::memcmp(framing, Synth().m_pInitCode, sizeof framing));
    ASSERT_EQ(1u, Synth().m_outputSlots.size());
    // An output without a source points at the first cell of the block, which stays zero, so the
    // output needs no special case and plays silence.
    EXPECT_EQ(reinterpret_cast<float*>(DataBlock()), Synth().m_outputSlots[0]);
    HostBuffers in(0, 8);
    HostBuffers out = m_engine.Run(in, 8);
    EXPECT_EQ(std::vector<float>(8, 0.0f), out[0]);
}

TEST_F(CompileTest, TwoOutputsOfOneSourceShareItsCode)
{
    auto& source = m_engine.Stream(0, 1, "float k=1.5; movaps xmm0,k; movaps out0,xmm0;");
    auto& first = m_engine.AddOutput();
    auto& second = m_engine.AddOutput();
    m_engine.Link(source, 0, first, 0);
    m_engine.Link(source, 0, second, 0);
    m_engine.Compile();
    // The stages are compiled in the order 1, 2, 3, 0, each once. The second output finds the
    // source already done in this pass; a second emission would run the code twice per sample.
    EXPECT_EQ((std::vector<int>{1, 2, 3, 0}), source.m_compiledStages);
    EXPECT_EQ(1, source.m_layouts);
    EXPECT_EQ(Synth().m_outputSlots[0], Synth().m_outputSlots[1]);
    HostBuffers in(0, 4);
    HostBuffers out = m_engine.Run(in, 4);
    EXPECT_EQ(std::vector<float>(4, 1.5f), out[0]);
    EXPECT_EQ(std::vector<float>(4, 1.5f), out[1]);
}

TEST_F(CompileTest, VariablesStartInAllFourLanesAndTheInitialisationRoutineRunsOnce)
{
    // Stage 0 doubles the seed into the accumulator once; stage 1 adds one every sample.
    auto& c = m_engine.Stream(0, 1,
                              "float seed=5.0; float one=1.0; float acc=0.0; "
                              "stage 0; movaps xmm0,seed; addps xmm0,seed; movaps acc,xmm0; "
                              "stage 1; movaps xmm0,acc; addps xmm0,one; movaps acc,xmm0; movaps out0,xmm0;");
    auto& out = m_engine.AddOutput();
    m_engine.Link(c, 0, out, 0);
    m_engine.Compile();
    // The offsets belong to the layout just made, so they are read after Compile.
    const std::int32_t seed = c.m_pCode->FindVar("seed")->GetDataOffset();
    const std::int32_t acc = c.m_pCode->FindVar("acc")->GetDataOffset();
    for (int lane = 0; lane < 4; ++lane) {
        EXPECT_EQ(5.0f, Cell(seed, lane));
        // The accumulator already holds 5 + 5 = 10 before any block is run, so Compile itself has
        // called the initialisation routine.
        EXPECT_EQ(10.0f, Cell(acc, lane));
    }
    HostBuffers in(0, 3);
    HostBuffers result = m_engine.Run(in, 3);
    // Stage 1 adds before it writes the output, so the first sample is 11. Had stage 0 run once
    // per sample, each value would be 11.
    EXPECT_EQ((std::vector<float>{11.0f, 12.0f, 13.0f}), result[0]);
    // A recompile builds a new data block: the state starts again.
    m_engine.Compile();
    result = m_engine.Run(in, 1);
    // With the old state kept, the next sample would have been 14.
    EXPECT_EQ(std::vector<float>{11.0f}, result[0]);
}

TEST_F(CompileTest, BothRoutinesStartWithAReturnWhileTheyAreWritten)
{
    auto& c = m_engine.Stream(0, 1, "float k=1.0; movaps xmm0,k; movaps out0,xmm0; stage 0; movaps out0,xmm0;");
    auto& out = m_engine.AddOutput();
    m_engine.Link(c, 0, out, 0);
    std::vector<int> seen;
    // Called at each stage while code is being written. The leading return makes a call into a
    // half-written routine come straight back, so the real first byte may be put in only when the
    // routine is complete.
    c.m_onCompile = [&](int stage) {
        seen.push_back(stage);
        EXPECT_EQ(0xC3, Synth().m_pSampleCode[0]) << "stage " << stage;
        EXPECT_EQ(0xC3, Synth().m_pInitCode[0]) << "stage " << stage;
    };
    m_engine.Compile();
    EXPECT_EQ((std::vector<int>{1, 2, 3, 0}), seen);
    // After the compile both routines begin with their framing instead of the return.
    EXPECT_EQ(0x55, Synth().m_pSampleCode[0]);
    EXPECT_EQ(0x55, Synth().m_pInitCode[0]);
}

TEST_F(CompileTest, OneCompilationUsesOnePassIdAndMovesTheCounterOn)
{
    auto& c = m_engine.Stream(0, 1, "movaps out0,xmm0;");
    m_engine.Link(c, 0, m_engine.AddOutput(), 0);
    const int before = Synth().m_nextId;
    m_engine.Compile();
    // One id marks the whole pass: layout, the four stages and the lane initialisation. Components
    // recognise by it that they have already been handled. The counter moves on by one, so the
    // next pass looks new to them.
    EXPECT_EQ(before, c.m_allocId);
    EXPECT_EQ((std::array<int, 4>{before, before, before, before}), c.m_compileIds);
    EXPECT_EQ(before, c.m_laneInitId);
    EXPECT_EQ(before + 1, Synth().m_nextId);
}

TEST_F(CompileTest, NothingIsCompiledWhileLoadingOrOutsideAPlugin)
{
    m_engine.AddOutput();
    const int before = Synth().m_nextId;
    // An unchanged counter proves that no pass was started, because a compile takes an id. The
    // loading flag is tested first while the plug-in mode still holds, then the mode by itself.
    Synth().m_loading = true;
    Synth().Recompile(true);
    EXPECT_EQ(before, Synth().m_nextId);
    Synth().m_loading = false;
    PluginMode = false;
    Synth().Recompile(true);
    EXPECT_EQ(before, Synth().m_nextId);
    EXPECT_TRUE(Synth().m_outputSlots.empty());
}

TEST_F(CompileTest, ARelinkReEmitsTheCodeIntoTheSameDataBlockOncePerWave)
{
    auto& in = m_engine.AddInput();
    auto& acc = m_engine.Stream(1, 1, kAccumulate);
    auto& out = m_engine.AddOutput();
    m_engine.Link(in, 0, acc, 0);
    m_engine.Link(acc, 0, out, 0);
    m_engine.Compile();
    // A constant input of 1 turns the running sum into a sample counter, which makes kept or lost
    // state easy to see.
    HostBuffers ones(1, 4, 1.0f);
    EXPECT_EQ((std::vector<float>{1, 2, 3, 4}), m_engine.Run(ones, 4)[0]);
    std::uint8_t* block = DataBlock();
    const int before = Synth().m_nextId;
    // A relink wave from the source reaches the output, which re-emits the code.
    const int wave = in.NewUniqueId();
    in.m_outputs[0]->L2R_ReLinkStream(wave);
    EXPECT_EQ(wave, Synth().m_lastRelinkId);
    // The wave took one id and the compile it caused took another, hence plus two.
    EXPECT_EQ(before + 2, Synth().m_nextId);
    // The same wave can reach the output along several paths. A repeated id must not write the
    // code again, so the counter stays.
    Synth().CompileOutput(wave);
    EXPECT_EQ(before + 2, Synth().m_nextId);
    // Layout, data block and cell values stay.
    EXPECT_EQ(block, DataBlock());
    // The sum goes on from 4 to 5 and 6, since a relink replaces code but neither clears cells nor
    // runs stage 0 again. A full compile would have started at 1.
    EXPECT_EQ((std::vector<float>{5, 6}), m_engine.Run(ones, 2)[0]);
}

TEST_F(CompileTest, CodeThatDoesNotFitStopsTheCompileCleanly)
{
    test::QuietMessages quiet;
    // Each component writes 4000 three-byte instructions: 13 of them do not fit the per-sample buffer.
    std::string big;
    // One component comes to 4000 * 3 = 12000 bytes, so the limit of 50000 is passed at the latest
    // in the fifth of the chain (60000).
    for (int i = 0; i < 4000; ++i)
        big += "addps xmm0,xmm1;";
    CInstCustom* previous = &m_engine.Stream(0, 1, "movaps out0,xmm0;");
    for (int i = 0; i < 13; ++i) {
        auto& next = m_engine.Stream(1, 1, big + kCopy);
        m_engine.Link(*previous, 0, next, 0);
        previous = &next;
    }
    m_engine.Link(*previous, 0, m_engine.AddOutput(), 0);
    m_engine.Compile();
    // The whole list is compared: the compile reports once and stops, although further components
    // in the chain would not fit either.
    EXPECT_EQ(std::vector<std::string>{"CSynth::CompilePlugin> error: sampleCode>50000"}, test::TakeMessageTexts());
    EXPECT_EQ(0xC3, Synth().m_pSampleCode[0]);
    EXPECT_EQ(0xC3, Synth().m_pInitCode[0]);
    EXPECT_TRUE(Synth().m_outputSlots.empty());
    HostBuffers in(0, 4);
    // Filled with 7 beforehand, so zeros afterwards prove that Process writes silence and does not
    // just leave the buffer alone.
    HostBuffers out(1, 4, 7.0f);
    Synth().Process(4, out.Pointers(), 0, true, true);
    EXPECT_EQ(std::vector<float>(4, 0.0f), out[0]);
}

TEST_F(CompileTest, InitialisationCodeThatDoesNotFitStopsTheCompileToo)
{
    test::QuietMessages quiet;
    std::string big = "stage 0;";
    // 17000 * 3 is 51000 bytes, all in stage 0, so the initialisation buffer overflows while the
    // per-sample code stays tiny. The message names the buffer concerned.
    for (int i = 0; i < 17000; ++i)
        big += "addps xmm0,xmm1;";
    auto& c = m_engine.Stream(0, 1, big);
    m_engine.Link(c, 0, m_engine.AddOutput(), 0);
    m_engine.Compile();
    EXPECT_EQ(std::vector<std::string>{"CSynth::CompilePlugin> error: initCode>50000"}, test::TakeMessageTexts());
    // Both routines fall back to a bare return even though one of them would have fitted, because
    // they only make sense as a pair.
    EXPECT_EQ(0xC3, Synth().m_pSampleCode[0]);
    EXPECT_EQ(0xC3, Synth().m_pInitCode[0]);
}

TEST_F(CompileTest, DataThatDoesNotFitABlockStopsTheCompileAndPlaysSilence)
{
    // Two arrays whose cells wrap a 32-bit sum, and one array that passes the largest block without wrapping.
    const std::vector<std::string> texts = {
        "float a[100000000]; float b[100000000]; movaps xmm0,b; movaps out0,xmm0;",
        "float a[20000000]=1; movaps xmm0,a; movaps out0,xmm0;",
    };
    // An array element takes a cell of 16 bytes. Two arrays of 100000000 need 3200000000 bytes,
    // more than a signed 32-bit number holds (2147483647), so a plain sum would turn negative and
    // slip under the limit. The array of 20000000 needs 320000000, which fits the number but
    // exceeds 268435456.
    for (const std::string& text : texts) {
        // Each text gets a fresh engine, so the second case does not start from the failed state
        // of the first.
        test::PluginEngine engine;
        test::QuietMessages quiet;
        auto& big = engine.Stream(0, 1, text);
        engine.Link(big, 0, engine.AddOutput(), 0);
        CSynth& synth = engine.Synth();
        // Remembered to show that the size is checked before the process is replaced: after the
        // failure the old one is still in place.
        CSoundProcess* before = synth.m_pMainProcess;
        engine.Compile();
        EXPECT_EQ(std::vector<std::string>{"CSynth::CompilePlugin> error: data>268435456"}, test::TakeMessageTexts())
            << text;
        EXPECT_EQ(0xC3, synth.m_pSampleCode[0]) << text;
        EXPECT_EQ(0xC3, synth.m_pInitCode[0]) << text;
        EXPECT_EQ(before, synth.m_pMainProcess) << text;
        EXPECT_TRUE(synth.m_outputSlots.empty()) << text;
        HostBuffers out(1, 4, 7.0f);
        synth.Process(4, out.Pointers(), 0, true, true);
        EXPECT_EQ(std::vector<float>(4, 0.0f), out[0]) << text;
        // A relink of the stream writes no code for the layout that did not fit.
        synth.CompileOutput(synth.NewUniqueId());
        EXPECT_EQ(0xC3, synth.m_pSampleCode[0]) << text;
        EXPECT_TRUE(test::TakeMessageTexts().empty()) << text;
    }
}

TEST_F(CompileTest, AGraphThatFitsAgainCompilesAfterADataBlockThatDidNot)
{
    test::QuietMessages quiet;
    auto& big = m_engine.Stream(0, 1, "float a[100000000]; float b[100000000]; movaps xmm0,b; movaps out0,xmm0;");
    auto& out = m_engine.AddOutput();
    CLink* link = m_engine.Link(big, 0, out, 0);
    m_engine.Compile();
    // Taking the messages also empties the list, so the check after the second compile sees that
    // compile alone.
    EXPECT_EQ(1u, test::TakeMessageTexts().size());
    auto& small = m_engine.Stream(0, 1, "float v=3.0; movaps xmm0,v; movaps out0,xmm0;");
    // The large source has to be unlinked first. Otherwise the input would sum both sources, and
    // the oversized layout would be reached again.
    m_engine.Schematic().Unlink(link);
    m_engine.Link(small, 0, out, 0);
    m_engine.Compile();
    EXPECT_TRUE(test::TakeMessageTexts().empty());
    HostBuffers in(0, 2);
    // Correct samples show that the failed compile left no lasting block on the engine.
    EXPECT_EQ((std::vector<float>{3, 3}), m_engine.Run(in, 2)[0]);
}

// Components the compile drives through the engine's registries.
class RegisteredComponent : public test::StreamTestComponent {
public:
    using StreamTestComponent::StreamTestComponent;
    void ResetVoices() override { calls.push_back("ResetVoices"); }
    void vCompile(int wave, std::uint8_t* dataBlock) override
    {
        calls.push_back("vCompile");
        compileWave = wave;
        block = dataBlock;
    }
    // The offset is the running end of the layout. The component notes where its section starts
    // and moves the offset on by one cell of 16 bytes, so whatever is laid out next begins behind
    // it.
    void AllocateVoiceOffsets(int wave, int* offset) override
    {
        calls.push_back("AllocateVoiceOffsets");
        compileWave = wave;
        sectionStart = *offset;
        *offset += 16;
    }
    void ResetSamplePosition() override { calls.push_back("ResetSamplePosition"); }
    void ProcessHostedBlock(int frames) override { hostedFrames.push_back(frames); }
    // Adds itself behind whatever the base class collected, so the base call must come first to
    // keep that order.
    void R2L_GetHostedPlugins(int wave, ComponentList* list, int connector) override
    {
        StreamTestComponent::R2L_GetHostedPlugins(wave, list, connector);
        list->push_back(this);
    }

    std::vector<std::string> calls;
    int compileWave = -1;
    std::uint8_t* block = nullptr;
    int sectionStart = -1;
    std::vector<int> hostedFrames;
};

TEST_F(CompileTest, RegisteredComponentsTakePartInTheCompile)
{
    auto& components = m_engine.Schematic();
    ComponentTypeRecord* record = components.Record(500, {}, {{kKindMono}});
    auto& voiceSource = components.Emplace<RegisteredComponent>(record, "movaps out0,xmm0;");
    auto& polyToMono = components.Emplace<RegisteredComponent>(record, "movaps out0,xmm0;");
    auto& position = components.Emplace<RegisteredComponent>(record, "movaps out0,xmm0;");
    auto& hosted = components.Emplace<RegisteredComponent>(record, "movaps out0,xmm0;");
    // These three components are not linked to an output, so the compile can reach them only
    // through the registries. The hosted one is not registered and is found through its link.
    Synth().AddPolySource(&voiceSource);
    Synth().AddPolyToMono(&polyToMono);
    Synth().AddSamplePosition(&position);
    m_engine.Link(hosted, 0, m_engine.AddOutput(), 0);
    const int id = Synth().m_nextId;
    m_engine.Compile();
    // Voices are reset before the source compiles.
    EXPECT_EQ((std::vector<std::string>{"ResetVoices", "vCompile"}), voiceSource.calls);
    EXPECT_EQ(id, voiceSource.compileWave);
    // The block handed over is the one in use after the compile, so sources are compiled once the
    // new process is in place.
    EXPECT_EQ(DataBlock(), voiceSource.block);
    EXPECT_EQ(std::vector<std::string>{"AllocateVoiceOffsets"}, polyToMono.calls);
    // The section starts at the first cell behind the fixed ones, so it is laid out ahead of the
    // cells of the output graph.
    EXPECT_EQ(CSoundProcess::kFirstCellOffset, polyToMono.sectionStart);
    EXPECT_EQ(std::vector<std::string>{"ResetSamplePosition"}, position.calls);
    EXPECT_EQ(ComponentList{&hosted}, Synth().m_hostedPlugins);
    // Hosted plug-ins run once per block, before the samples.
    HostBuffers in(0, 32);
    m_engine.Run(in, 32);
    EXPECT_EQ(std::vector<int>{32}, hosted.hostedFrames);
    // Without a voice reset the sources keep their voices.
    Synth().CompilePlugin(false);
    EXPECT_EQ((std::vector<std::string>{"ResetVoices", "vCompile", "vCompile"}), voiceSource.calls);
}

TEST_F(CompileTest, TapsAreLaidOutCompiledAndInitialisedAfterTheOutputs)
{
    auto& source = m_engine.Stream(0, 1, "float k=2.0; movaps xmm0,k; movaps out0,xmm0;");
    // The variable starts at -1, a value the source never delivers, which separates a tap that has
    // not run from one that has read the 2.0.
    auto& tap = m_engine.Stream(1, 1, "float seen=-1.0; movaps xmm0,in0; movaps seen,xmm0; movaps out0,xmm0;");
    auto& out = m_engine.AddOutput();
    m_engine.Link(source, 0, out, 0);
    m_engine.Link(source, 0, tap, 0);
    // The tap's own output leads nowhere, so this registration is what brings it into the compile.
    Synth().AddMonoToFloat(&tap);
    m_engine.Compile();
    // The source was laid out through the output, so the tap's cells come after it.
    EXPECT_GT(tap.R2L_GetOffset(0), source.R2L_GetOffset(0));
    // Every lane of the tap is initialised once, in order, although no output pulls it in.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), tap.m_initLanes);
    const std::int32_t seen = tap.m_pCode->FindVar("seen")->GetDataOffset();
    // Compile has set the start value but not yet run a sample. One sample later the tap must have
    // copied the source's value.
    EXPECT_EQ(-1.0f, Cell(seen));
    HostBuffers in(0, 1);
    m_engine.Run(in, 1);
    EXPECT_EQ(2.0f, Cell(seen));
    // The source is reached through the output and again through the tap, and the pass id keeps it
    // from getting a second set of cells.
    EXPECT_EQ(1, source.m_layouts);
}

} // namespace
} // namespace korvane
