// The delays and Down-sample compiled into an engine and run through host blocks: the Delay sample by sample over
// its length limits, a feedback loop through Delay by One Sample, Stream Delay's pass-through, Down-sample's bytes
// against bytes written by hand and a counter under it; and a Delay whose object lies above 2 GB, so that its
// addresses are negative decimals in its text.
#include "components/stream/Delays.h"
#include "engine/CCompileTarget.h"
#include "assembler/CAssCode.h"
#include "support/CodeRunner.h"
#include "support/StreamSchematic.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstring>
#include <new>

namespace korvane {
namespace {

using test::Channel;
using test::StreamSchematic;

// Starting at 1 keeps every ramp sample different from 0, so silence from a line not yet filled
// can't pass for input; Ramp(3) is 1, 2, 3.
Channel Ramp(int count)
{
    Channel ramp;
    for (int n = 1; n <= count; ++n)
        ramp.push_back(static_cast<float>(n));
    return ramp;
}

// The NS value set on the linked source, and the m_length the Delay must derive from it.
struct DelayCase {
    int ns;
    int length;
};

class DelayLengthTest : public ::testing::TestWithParam<DelayCase> {};

TEST_P(DelayLengthTest, OutputsTheInputOfLengthSamplesAgo)
{
    StreamSchematic schematic;
    auto& delay = schematic.Add<CInstDelay>(77);
    test::TestComponent& ns = schematic.Schematic().Add({}, {kKindInt});
    ns.m_ints[0] = GetParam().ns;
    schematic.Link(ns, 0, delay, 1);
    schematic.Input(delay, 0);
    schematic.Output(delay, 0);
    // The length is checked before the schematic compiles, so it must already follow from the
    // linked NS once Initialise returns.
    delay.Initialise();
    EXPECT_EQ(GetParam().length, delay.m_length);
    schematic.Compile();
    // Fifty samples past the length exercise both halves of the check: for a length of 3, outputs
    // 0 to 2 are zero and output 3 is in[0], which is 1.
    const int count = GetParam().length + 50;
    const Channel in = Ramp(count);
    const Channel out = schematic.Run(count, {in})[0];
    for (int n = 0; n < count; ++n)
        ASSERT_EQ(n >= GetParam().length ? in[static_cast<std::size_t>(n - GetParam().length)] : 0.0f,
                  out[static_cast<std::size_t>(n)]) << "n=" << n;
    // A trigger (NS changed) clears the line and restarts it.
    ns.m_ints[0] = 2;
    // Changing m_ints only alters the source, so the trigger on input 1 has to tell the Delay. The
    // next run gives two zeros and then 7, 8: the new length is in force and nothing of the old
    // ramp is left in the line.
    delay.L2R_TriggerId(delay.NewUniqueId(), 1);
    const Channel again = schematic.Run(4, {{7, 8, 9, 10}})[0];
    EXPECT_EQ((Channel{0, 0, 7, 8}), again);
}

// Values of 0 and -5 are raised to a length of 1, and 131072 is lowered to 131071; 1 and 3 pass
// unchanged.
INSTANTIATE_TEST_SUITE_P(Lengths, DelayLengthTest,
                         ::testing::Values(DelayCase{1, 1}, DelayCase{3, 3}, DelayCase{0, 1}, DelayCase{-5, 1},
                                           DelayCase{131072, 131071}),
                         [](const auto& info) { return "NS" + std::to_string(info.index); });

TEST(DelaysTest, DelayAboveTwoGigabytesRunsWithNegativeAddresses)
{
    // Without MAP_FIXED the address is only a request, so the test asserts where the mapping
    // really landed before relying on it.
    void* hint = reinterpret_cast<void*>(0xA0000000u);
    void* memory = mmap(hint, sizeof(CInstDelay), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(MAP_FAILED, memory);
    ASSERT_GE(reinterpret_cast<std::uintptr_t>(memory), 0x80000000u);
    // Placement new puts the object itself in the mapping. Its memory doesn't come from the heap,
    // so it is destroyed by an explicit destructor call and must not be deleted.
    auto* delay = new (memory) CInstDelay(nullptr, nullptr, nullptr, 0, 0);
    delay->m_length = 3;
    const std::string text = delay->ProgramText();
    // An address from 2^31 up turns negative when read as a signed 32-bit number: 0xA0000000 is
    // written as -1610612736.
    EXPECT_NE(std::string::npos, text.find("mov eax,-"));
    std::unique_ptr<CCode> code = AssembleCode(text);
    test::CodeRunner runner;
    runner.Bind(*code);
    // The stages run in the order 1, 2, 3 for each sample, and the output is read between 2 and 3.
    // With a length of 3, sample 4 is the first to give a non-zero output, the 1 fed in at sample
    // 1.
    for (int n = 1; n <= 10; ++n) {
        runner.Lane(*code, "in0") = static_cast<float>(n);
        runner.RunStage(*code, 1, n);
        runner.RunStage(*code, 2, n);
        EXPECT_EQ(n > 3 ? static_cast<float>(n - 3) : 0.0f, runner.Lane(*code, "out0")) << n;
        runner.RunStage(*code, 3, n);
    }
    // Ten samples through a line of three cells go round three times with one step over: 10 = 3 *
    // 3 + 1.
    EXPECT_EQ(1, delay->m_writeIndex);
    // The destructor has to run before munmap, as the object lives inside the mapping.
    delay->~CInstDelay();
    munmap(memory, sizeof(CInstDelay));
}

TEST(DelaysTest, FeedbackThroughDelayByOneSampleCounts)
{
    // An adder whose input is its own output one sample late: 1, 2, 3, ...
    StreamSchematic schematic;
    auto& adder = schematic.Stream(1, 1, "float one=1.0; movaps xmm0,in0; addps xmm0,one; movaps out0,xmm0;");
    auto& delay = schematic.Add<CInstDelayByOne>(30);
    // These two links close a loop, which can be computed only because the adder reads what the
    // delay took in on the previous sample.
    schematic.Link(adder, 0, delay, 0);
    schematic.Link(delay, 0, adder, 0);
    schematic.Output(adder, 0);
    schematic.Output(delay, 0);
    schematic.Compile();
    const std::vector<Channel> out = schematic.Run(6);
    EXPECT_EQ((Channel{1, 2, 3, 4, 5, 6}), out[0]);
    // The host sees the delay's output after it has taken the adder's new sample, so this channel
    // starts at 1 and not 0. The adder gets that value one sample later.
    EXPECT_EQ((Channel{1, 2, 3, 4, 5, 6}), out[1]);
}

TEST(DelaysTest, StreamDelayPassesItsInputAndFollowsMax)
{
    StreamSchematic schematic;
    auto& delay = schematic.Add<CInstStreamDelay>(369);
    test::TestComponent& max = schematic.Schematic().Add({}, {kKindInt});
    max.m_ints[0] = 512;
    schematic.Link(max, 0, delay, 1);
    schematic.Input(delay, 0);
    schematic.Output(delay, 0);
    schematic.Compile();
    // Compiling doesn't read the linked 512, and neither does a trigger on input 2 below; m_max
    // changes only with the trigger on input 1.
    EXPECT_EQ(44100, delay.m_max);
    delay.L2R_TriggerId(delay.NewUniqueId(), 2);
    EXPECT_EQ(44100, delay.m_max);
    delay.L2R_TriggerId(delay.NewUniqueId(), 1);
    EXPECT_EQ(512, delay.m_max);
    const Channel in = {1.5f, -2.0f, 0.0f, 7.0f};
    EXPECT_EQ(in, schematic.Run(4, {in})[0]);
}

// The cell c keeps its value from run to run, so the output is the number of times the code has
// run. That makes repeated runs within one sample visible.
const char* const kCounterText = "float c=0.0; float one=1.0; movaps xmm0,c; addps xmm0,one; movaps c,xmm0; "
                                 "movaps out0,xmm0;";

TEST(DownSampleTest, RunsTheUpstreamStageOneCodeTwicePerSample)
{
    StreamSchematic schematic;
    auto& counter = schematic.Stream(0, 1, kCounterText);
    auto& down = schematic.Add<CInstDownSample>(368);
    schematic.Link(counter, 0, down, 0);
    schematic.Output(down, 0);
    schematic.Compile();
    // Two runs per sample, with the value of the second passed on: the counter reaches 2 in the
    // first sample, 4 in the next.
    EXPECT_EQ((Channel{2, 4, 6, 8}), schematic.Run(4)[0]);
}

TEST(DownSampleTest, StageOneBytesAreTheHandWrittenLoop)
{
    StreamSchematic schematic;
    auto& counter = schematic.Stream(0, 1, kCounterText);
    auto& down = schematic.Add<CInstDownSample>(368);
    schematic.Link(counter, 0, down, 0);
    schematic.Output(down, 0);
    schematic.Compile();
    // Fetched after the compile, since the upstream stage 1 bytes must reappear unchanged inside
    // the loop that Down-sample writes.
    const CCode& code = *counter.R2L_GetCode(0, 0);
    const std::uint8_t* upstream = code.GetStageCode(1);
    const int length = code.GetStageLength(1);
    ASSERT_GT(length, 0);

    std::vector<std::uint8_t> buffer(256, 0xCC);
    CCompileTarget target(nullptr, static_cast<int>(buffer.size()));
    int position = 0;
    down.R2L_Compile(down.NewUniqueId(), &target, 1, buffer.data(), &position, 0);

    // Four bytes, lowest first, with negative values in two's complement: -5 becomes FB FF FF FF.
    const auto le = [](std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        return std::vector<std::uint8_t>{std::uint8_t(u), std::uint8_t(u >> 8), std::uint8_t(u >> 16),
                                         std::uint8_t(u >> 24)};
    };
    std::vector<std::uint8_t> expected = {0x50, 0xB8, 0x02, 0x00, 0x00, 0x00, 0x50};
    expected.insert(expected.end(), upstream, upstream + length);
    // The jump distance below adds 14 to the upstream length: 1 byte for the second push, these 9,
    // and the 4 of the distance itself.
    expected.insert(expected.end(), {0x58, 0x48, 0x3D, 0x00, 0x00, 0x00, 0x00, 0x0F, 0x85});
    // Back from the end of the jnz to the second push.
    const auto back = le(-(length + 14));
    expected.insert(expected.end(), back.begin(), back.end());
    expected.push_back(0x58);
    expected.insert(expected.end(), {0x0F, 0x28, 0x85});
    const auto in = le(counter.R2L_GetOffset(0));
    expected.insert(expected.end(), in.begin(), in.end());
    expected.insert(expected.end(), {0x0F, 0x29, 0x85});
    const auto out = le(down.R2L_GetOffset(0));
    expected.insert(expected.end(), out.begin(), out.end());
    // The sizes must agree before the contents are compared, because the range below is cut at
    // position. The fixed parts add up to 35 bytes around the upstream code.
    ASSERT_EQ(static_cast<int>(expected.size()), position);
    EXPECT_EQ(expected, std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + position));
    EXPECT_FALSE(target.HasOverflowed());
}

TEST(DownSampleTest, ChecksTheRoomBeforeWritingItsBytes)
{
    StreamSchematic schematic;
    auto& counter = schematic.Stream(0, 1, kCounterText);
    auto& down = schematic.Add<CInstDownSample>(368);
    schematic.Link(counter, 0, down, 0);
    schematic.Output(down, 0);
    schematic.Compile();
    // Each capacity is too small for the whole code, and they end it at different places: 7 holds
    // just the bytes ahead of the upstream code, 0 not even the first.
    for (int capacity : {0, 5, 7, 20, 40}) {
        std::vector<std::uint8_t> buffer(256, 0xCC);
        // The target is told a smaller capacity than the 256 bytes really there, so a write past
        // the limit lands in the 0xCC filler, where the last loop finds it.
        CCompileTarget target(nullptr, capacity);
        int position = 0;
        down.R2L_Compile(down.NewUniqueId(), &target, 1, buffer.data(), &position, 0);
        EXPECT_TRUE(target.HasOverflowed()) << capacity;
        EXPECT_LE(position, capacity);
        for (std::size_t i = static_cast<std::size_t>(capacity); i < buffer.size(); ++i)
            ASSERT_EQ(0xCC, buffer[i]) << "capacity " << capacity << " byte " << i;
    }
}

} // namespace
} // namespace korvane
