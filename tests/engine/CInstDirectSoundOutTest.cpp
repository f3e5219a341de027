// Direct Sound Out: the full compile into its own buffers, the 16-bit render with saturation, odd counts, blocks
// longer than the channel buffers, the sample counter from block to block, the code-size reports, the code dump and
// the device operations it drives.
#include "engine/CDXLMain.h"
#include "engine/CInstDirectSoundOut.h"
#include "engine/CSoundProcess.h"
#include "engine/CSynth.h"
#include "support/QuietMessages.h"
#include "support/StreamTestComponent.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

using test::AddStream;

constexpr int kDirectSoundOutType = 169;
// Lane 0 of out0 = the sample counter the routine received in ecx.
constexpr const char* kCounter = "mov eax,ecx; mov t[0],eax; fild t[0]; fstp out0[0];";

std::string Constant(float value)
{
    return "float k=" + std::to_string(value) + "; movaps xmm0,k; movaps out0,xmm0;";
}

// An engine with a Direct Sound Out whose device counts as selected and playing, without a sound card.
class DirectSoundOutTest : public ::testing::Test {
protected:
    DirectSoundOutTest() : m_out(static_cast<CInstDirectSoundOut&>(m_schematic.Create(kDirectSoundOutType))) {}
    ~DirectSoundOutTest() override { ActiveDriver = SoundDriver::None; }

    // The texts feed the left and the right input; the graph is compiled for the device.
    void Build(const std::string& left, const std::string& right = {})
    {
        m_schematic.Link(AddStream(m_schematic, 0, 1, left), 0, m_out, 0);
        if (!right.empty())
            m_schematic.Link(AddStream(m_schematic, 0, 1, right), 0, m_out, 1);
        Play();
    }
    void Play()
    {
        m_out.m_selected = 0;
        ActiveDriver = SoundDriver::DirectSound;
        m_schematic.Synth().CompileForDevice(true);
    }
    std::vector<std::int16_t> Render(int count, std::int16_t fill = 0x1234)
    {
        std::vector<std::int16_t> out(static_cast<std::size_t>(count), fill);
        m_out.FillOutputBlock(count, out.data());
        return out;
    }

    test::QuietMessages m_quiet;
    test::SchematicBuilder m_schematic;
    CInstDirectSoundOut& m_out;
};

TEST_F(DirectSoundOutTest, IsTheEnginesDirectSoundOutWithTwoMonoInputsAndTheCodeOutput)
{
    EXPECT_EQ(m_schematic.Synth().m_pDirectSoundOut, &m_out);
    ASSERT_EQ(m_out.GetInputCount(), 2);
    EXPECT_EQ(m_out.m_inputs[1]->m_y, 5);
    EXPECT_EQ(m_out.GetOutputCount(), 1);
    EXPECT_EQ(m_out.GetEmptyText(), "<no devices>");
    EXPECT_EQ(m_out.GetHeight(), std::max(7, 2 * m_out.GetItemCount() + 3));
    EXPECT_FALSE(m_out.L2R_AmIRunning(0, 0));
}

TEST_F(DirectSoundOutTest, SixteenBitRenderTruncatesAndSaturates)
{
    const struct {
        float value;
        std::int16_t sample;
    } cases[] = {{1.0f, 32767}, {-1.0f, -32767}, {0.99999f, 32766}, {0.5f, 16383}, {1.5f, 32767}, {-1.5f, -32768}};
    for (const auto& c : cases) {
        test::SchematicBuilder schematic;
        auto& out = static_cast<CInstDirectSoundOut&>(schematic.Create(kDirectSoundOutType));
        schematic.Link(AddStream(schematic, 0, 1, Constant(c.value)), 0, out, 0);
        out.m_selected = 0;
        ActiveDriver = SoundDriver::DirectSound;
        schematic.Synth().CompileForDevice(true);
        std::vector<std::int16_t> block(4, 7);
        out.FillOutputBlock(4, block.data());
        // The unlinked right input reads the data block's first float: silence.
        EXPECT_EQ(block, (std::vector<std::int16_t>{c.sample, 0, c.sample, 0})) << c.value;
    }
}

TEST_F(DirectSoundOutTest, OddCountsRenderWholeFramesAndSilenceBeforeTheFirstCompile)
{
    EXPECT_EQ(Render(5), (std::vector<std::int16_t>(5, 0)));
    Build(Constant(0.5f), Constant(-0.5f));
    EXPECT_EQ(Render(5), (std::vector<std::int16_t>{16383, -16383, 16383, -16383, 0x1234}));
}

TEST_F(DirectSoundOutTest, SampleCounterRunsOnFromBlockToBlockAndLongBlocksRenderInPieces)
{
    Build(kCounter);
    const std::int32_t start = m_out.GetSampleCounter();
    Render(512);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(m_out.GetChannelBuffer(0)[i], static_cast<float>(start + i));
    Render(512);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(m_out.GetChannelBuffer(0)[i], static_cast<float>(start + 256 + i));
    // A block longer than the 8,192-frame channel buffers: every frame rendered, nothing written past them.
    const std::vector<std::int16_t> block = Render(2 * 10000);
    EXPECT_EQ(m_out.GetSampleCounter(), start + 512 + 10000);
    EXPECT_EQ(m_out.GetChannelBuffer(0)[10000 - 8192 - 1], static_cast<float>(start + 512 + 9999));
    EXPECT_EQ(block[0], 32767);
}

TEST_F(DirectSoundOutTest, ReportsCodeOver40000BytesAndStillPlaysIt)
{
    // The routine: 3 framing bytes, the source's bytes, 2 framing bytes. The constant takes 14 bytes, "shl eax,2"
    // 3, "push eax" and "pop eax" 1 each.
    for (int total : {40000, 40001}) {
        test::SchematicBuilder schematic;
        auto& out = static_cast<CInstDirectSoundOut&>(schematic.Create(kDirectSoundOutType));
        std::string text = Constant(0.25f);
        int bytes = 14;
        if ((total - 5 - bytes) % 2 != 0) {
            text += "shl eax,2;";
            bytes += 3;
        }
        for (; bytes < total - 5; bytes += 2)
            text += "push eax; pop eax;";
        schematic.Link(AddStream(schematic, 0, 1, text), 0, out, 0);
        out.m_selected = 0;
        ActiveDriver = SoundDriver::DirectSound;
        TakeShownMessages();
        schematic.Synth().CompileForDevice(true);
        const auto messages = test::TakeMessageTexts();
        if (total == 40000)
            EXPECT_TRUE(messages.empty());
        else
            EXPECT_EQ(messages, (std::vector<std::string>{"CInstDirectSoundOut::Compile> error: code>40000"}));
        std::vector<std::int16_t> block(2);
        out.FillOutputBlock(2, block.data());
        EXPECT_EQ(block[0], 8191) << total;
    }
}

TEST_F(DirectSoundOutTest, CodeThatDoesNotFitTheBuffersIsNeverWrittenPastThem)
{
    std::string text = Constant(0.25f);
    for (int i = 0; i < 26000; ++i)
        text += "push eax; pop eax;";
    Build(text);
    EXPECT_EQ(test::TakeMessageTexts(),
              (std::vector<std::string>{"CInstDirectSoundOut::Compile> error: code>40000"}));
    // Both routines keep their return: the block renders what the cells hold, and nothing runs.
    EXPECT_EQ(m_out.GetSampleCode()[0], 0xC3);
    EXPECT_EQ(Render(2), (std::vector<std::int16_t>{0, 0}));
}

TEST_F(DirectSoundOutTest, DumpListsTheDataSizeTheInputOffsetsAndBothRoutines)
{
    Build(Constant(0.5f));
    const std::string dump = m_out.R2L_GetString(0, 0, nullptr);
    // The source's output cell, then its constant's cell.
    const std::string head = "Data Size=4192\r\nin0=4160\r\nin1=0\r\n\r\n***** Init ***** \r\npush ebp;\r\n";
    EXPECT_EQ(dump.substr(0, head.size()), head);
    EXPECT_NE(dump.find("***** Sample Rate ***** \r\npush ebp;\r\n"), std::string::npos);
    EXPECT_EQ(m_out.GetDataSize(), 4192);
}

TEST_F(DirectSoundOutTest, FullCompileRunsTheInitialisationAndTriggersTheCodeOutput)
{
    auto& reader = m_schematic.Add({1}, {});
    m_schematic.Link(m_out, 0, reader, 0);
    Build(Constant(0.5f));
    EXPECT_EQ(reader.Count("L2R_TriggerId"), 1);
    EXPECT_TRUE(m_out.IsCompiled());
    const std::uint8_t* block = m_out.GetProcess()->GetDataBlock();
    EXPECT_EQ(*reinterpret_cast<const std::int32_t*>(block + CSoundProcess::kActiveMaskOffset), -1);
}

TEST_F(DirectSoundOutTest, RelinkWritesTheCodeAgainOncePerWaveWhileADeviceIsSelected)
{
    auto& source = AddStream(m_schematic, 0, 1, Constant(0.5f));
    m_schematic.Link(source, 0, m_out, 0);
    Play();
    const int blockSize = m_out.GetDataSize();
    CSoundProcess* process = m_out.GetProcess();
    m_out.L2R_ReLinkStream(9000, 0);
    EXPECT_EQ(m_out.GetProcess(), process);
    EXPECT_EQ(m_out.GetDataSize(), blockSize);
    EXPECT_EQ(Render(2)[0], 16383);
    m_out.m_selected = -1;
    m_out.L2R_ReLinkStream(9001, 0);
    EXPECT_EQ(m_out.GetProcess(), process);
}

TEST_F(DirectSoundOutTest, DeletingItGivesUpTheEnginesEntry)
{
    test::SchematicBuilder schematic;
    auto& out = schematic.Create(kDirectSoundOutType);
    schematic.Container().RemoveComponent(&out);
    EXPECT_EQ(schematic.Synth().m_pDirectSoundOut, nullptr);
}

} // namespace
} // namespace korvane
