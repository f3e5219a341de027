// The per-sample run loop: the sample counter in ecx and in the counter cell, storing and adding into host
// buffers, block pieces, post-block listeners, closing engines, the frames call-back, and a recompile on one thread
// while another runs blocks.
#include "assembler/CCode.h"
#include "engine/CSoundProcess.h"
#include "engine/CSynth.h"
#include "runtime/EngineLock.h"
#include "registry/ConnectionKind.h"
#include "support/PluginEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace korvane {
namespace {

using test::HostBuffers;

// Lane 0 of out0 = the sample counter the routine received in ecx.
constexpr const char* kCounter = "mov eax,ecx; mov t[0],eax; fild t[0]; fstp out0[0];";
// Lane 0 of out0 = the float in lane 0 of the data block's sample-counter cell.
constexpr const char* kCounterCell = "mov eax,[ebp+4128]; mov t[0],eax; fld t[0]; fstp out0[0];";

class ProcessTest : public ::testing::Test {
protected:
    CSynth& Synth() { return m_engine.Synth(); }
    // One component feeding one output per text, compiled.
    void Build(std::initializer_list<const char*> texts)
    {
        for (const char* text : texts)
            m_engine.Link(m_engine.Stream(0, 1, text), 0, m_engine.AddOutput(), 0);
        m_engine.Compile();
    }
    HostBuffers Run(int count, bool commit = true)
    {
        HostBuffers none(0, 0);
        return m_engine.Run(none, count, commit);
    }
    static std::vector<float> Ramp(int from, int count)
    {
        std::vector<float> values;
        for (int i = 0; i < count; ++i)
            values.push_back(static_cast<float>(from + i));
        return values;
    }

    test::PluginEngine m_engine;
};

TEST_F(ProcessTest, TheCounterAdvancesOnlyWhenTheBlockIsCommitted)
{
    Build({kCounter, kCounterCell});
    Synth().m_sampleCounter = 100;
    HostBuffers out = Run(4);
    EXPECT_EQ(Ramp(100, 4), out[0]);
    // Sample i sees the cell written after sample i - 1, and the block's start value first.
    EXPECT_EQ(Ramp(100, 4), out[1]);
    EXPECT_EQ(104, Synth().m_sampleCounter);

    // Without commit: ecx still counts on, the cell keeps the block's start, and the next block starts again.
    for (int block = 0; block < 2; ++block) {
        out = Run(3, false);
        EXPECT_EQ(Ramp(104, 3), out[0]);
        EXPECT_EQ(std::vector<float>(3, 104.0f), out[1]);
        EXPECT_EQ(104, Synth().m_sampleCounter);
    }
}

TEST_F(ProcessTest, ReplacingStoresAndAccumulatingAdds)
{
    Build({kCounter});
    HostBuffers out(1, 4, 10.0f);
    Synth().Process(4, out.Pointers(), 0, true, false);
    EXPECT_EQ((std::vector<float>{10, 11, 12, 13}), out[0]);
    Synth().Process(4, out.Pointers(), 0, true, true);
    EXPECT_EQ(Ramp(4, 4), out[0]);
}

TEST_F(ProcessTest, BlockPiecesGiveTheSameSamplesAsOneBlock)
{
    auto& in = m_engine.AddInput();
    auto& add = m_engine.Stream(2, 1, "movaps xmm0,in0; addps xmm0,in1; movaps out0,xmm0;");
    auto& counter = m_engine.Stream(0, 1, kCounter);
    m_engine.Link(in, 0, add, 0);
    m_engine.Link(counter, 0, add, 1);
    m_engine.Link(add, 0, m_engine.AddOutput(), 0);
    m_engine.Compile();

    HostBuffers host(1, 10);
    for (int i = 0; i < 10; ++i)
        host[0][static_cast<std::size_t>(i)] = 1000.0f * static_cast<float>(i);
    HostBuffers whole(1, 10);
    Synth().ProcessBlock(host.Pointers(), whole.Pointers(), 10, 0, true, true);

    Synth().m_sampleCounter = 0;
    HostBuffers pieces(1, 10);
    for (auto [start, count] : {std::pair{0, 3}, {3, 0}, {3, 7}})
        Synth().ProcessBlock(host.Pointers(), pieces.Pointers(), count, start, true, true);
    EXPECT_EQ(whole[0], pieces[0]);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(1001.0f * static_cast<float>(i), whole[0][static_cast<std::size_t>(i)]);
}

TEST_F(ProcessTest, OutputsWithoutASlotAreSilentAndHostChannelsAreNeverExceeded)
{
    Build({kCounter, kCounter});
    m_engine.AddOutput(); // registered after the compile: no slot
    HostBuffers out(3, 4, 9.0f);
    Synth().Process(4, out.Pointers(), 0, true, true);
    EXPECT_EQ(Ramp(0, 4), out[1]);
    EXPECT_EQ(std::vector<float>(4, 0.0f), out[2]);
    Synth().Process(4, out.Pointers(), 0, true, false);
    EXPECT_EQ(std::vector<float>(4, 0.0f), out[2]);

    // A host with one output channel: the other outputs get none.
    Synth().SetHostChannelCounts(0, 1);
    HostBuffers one(1, 2);
    Synth().Process(2, one.Pointers(), 0, true, true);
    EXPECT_EQ(Ramp(8, 2), one[0]);
}

TEST_F(ProcessTest, AnEngineWithoutOutputsRunsItsCodeAndWritesNothing)
{
    auto& c = m_engine.Stream(0, 1, "float n=0.0; float one=1.0; movaps xmm0,n; addps xmm0,one; movaps n,xmm0;");
    Synth().AddMonoToFloat(&c);
    m_engine.Compile();
    Run(5);
    float n = 0.0f;
    std::memcpy(&n, Synth().m_pMainProcess->GetDataBlock() + c.m_pCode->FindVar("n")->GetDataOffset(), 4);
    EXPECT_EQ(5.0f, n);
}

// Told after every block, outside the engine lock.
class PostBlockListener : public test::StreamTestComponent {
public:
    using StreamTestComponent::StreamTestComponent;
    void OnBlockEnd() override
    {
        // Another thread can take the lock now, so it is free.
        std::thread probe([this] {
            LockEngine();
            UnlockEngine();
            ++blocks;
        });
        probe.join();
        inBlock = IsInEngineBlock();
    }
    std::atomic<int> blocks = 0;
    bool inBlock = false;
};

TEST_F(ProcessTest, PostBlockListenersHearEveryBlockEvenAnEmptyOne)
{
    Build({kCounter});
    auto& listener = m_engine.Schematic().Emplace<PostBlockListener>(m_engine.Schematic().Record(500, {}, {}), "");
    Synth().AddPostBlockListener(&listener);
    Run(0);
    EXPECT_EQ(1, listener.blocks);
    EXPECT_EQ(0, Synth().m_sampleCounter);
    Run(3);
    EXPECT_EQ(2, listener.blocks);
    // The block marks its thread while it runs, so that an event script's sleep does not wait there.
    EXPECT_TRUE(listener.inBlock);
    EXPECT_FALSE(IsInEngineBlock());
}

TEST_F(ProcessTest, AClosingEngineAnswersWithSilence)
{
    Build({kCounter});
    Synth().m_closing = true;
    HostBuffers out(1, 4, 5.0f);
    Synth().Process(4, out.Pointers(), 0, true, false);
    EXPECT_EQ(std::vector<float>(4, 0.0f), out[0]);
    EXPECT_EQ(0, Synth().m_sampleCounter);
    Synth().m_closing = false;
}

TEST_F(ProcessTest, ABlockThatWaitedForTheLockWhileTheEngineClosedRunsNoCode)
{
    Build({kCounter});
    HostBuffers out(1, 4, 5.0f);
    LockEngine();
    std::thread audio([&] { Synth().Process(4, out.Pointers(), 0, true, true); });
    // Whether the block is already waiting for the lock or checks the flag only now, it must answer with silence.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Synth().m_closing = true;
    UnlockEngine();
    audio.join();
    EXPECT_EQ(std::vector<float>(4, 0.0f), out[0]);
    EXPECT_EQ(0, Synth().m_sampleCounter);
    Synth().m_closing = false;
}

TEST_F(ProcessTest, FramesComponentsAreCalledEvery256Samples)
{
    ComponentTypeRecord* record = m_engine.Schematic().Record(500, {}, {{kKindFrame}});
    auto& frames = m_engine.Schematic().Emplace<test::FramesTestComponent>(record);
    Synth().AddMonoToFloat(&frames);
    m_engine.Compile();
    for (int block = 0; block < 6; ++block)
        Run(100);
    // Counters 0, 256 and 512 fall into the 600 samples.
    ASSERT_EQ(3u, frames.m_frameBases.size());
    for (std::uint8_t* base : frames.m_frameBases)
        EXPECT_EQ(Synth().m_pMainProcess->GetDataBlock(), base);
}

TEST_F(ProcessTest, BlocksRunSafelyWhileAnotherThreadRecompiles)
{
    auto& in = m_engine.AddInput();
    auto& scaled = m_engine.Stream(1, 1, "float g=2.0; movaps xmm0,in0; mulps xmm0,g; movaps out0,xmm0;");
    m_engine.Link(in, 0, scaled, 0);
    m_engine.Link(scaled, 0, m_engine.AddOutput(), 0);
    m_engine.Compile();

    std::atomic<bool> done = false;
    std::thread compiler([&] {
        for (int i = 0; i < 200; ++i)
            Synth().Recompile(true);
        done = true;
    });
    HostBuffers host(1, 64);
    for (int i = 0; i < 64; ++i)
        host[0][static_cast<std::size_t>(i)] = static_cast<float>(i);
    int blocks = 0;
    int wrong = 0;
    while (!done || blocks < 50) {
        HostBuffers out(1, 64, -1.0f);
        Synth().ProcessBlock(host.Pointers(), out.Pointers(), 64, 0, true, true);
        for (int i = 0; i < 64; ++i)
            wrong += out[0][static_cast<std::size_t>(i)] != 2.0f * static_cast<float>(i);
        ++blocks;
    }
    compiler.join();
    EXPECT_EQ(0, wrong);
}

} // namespace
} // namespace korvane
