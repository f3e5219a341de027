// The shared compile routine of the compile roots with buffers of their own: whatever feeds a component's inputs,
// framed into a per-sample and an initialisation routine, run for real; and the reports of code that is too long.
#include "assembler/CCode.h"
#include "engine/CComp.h"
#include "engine/CSoundProcess.h"
#include "engine/CSynth.h"
#include "platform/ExecutableBuffer.h"
#include "platform/GeneratedCodeCall.h"
#include "registry/ConnectionKind.h"
#include "support/QuietMessages.h"
#include "support/StreamTestComponent.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <cstring>

namespace korvane {
namespace {

class CompTest : public ::testing::Test {
protected:
    // Both routines get a buffer of the same size; the test for long code depends on 42000 bytes
    // fitting into it and 84000 not.
    CompTest() : m_sample(CSynth::kCodeBufferSize), m_init(CSynth::kCodeBufferSize) {}

    // Makes a component with the given number of mono inputs and a single mono output, whose code
    // is the text.
    test::StreamTestComponent& Stream(int inputs, const std::string& text)
    {
        return m_schematic.Emplace<test::StreamTestComponent>(
            m_schematic.Record(500, std::vector<test::PinSpec>(inputs, {kKindMono}), {{kKindMono}}), text);
    }
    // A compile root whose single input is fed by the component; laid out and compiled into the two buffers.
    void CompileInto(test::StreamTestComponent& source)
    {
        auto& root = m_schematic.Add({kKindMono}, {});
        m_schematic.Link(source, 0, root, 0);
        // The running size starts behind the reserved head of the data block. After the allocation
        // it is the size of the whole block, which is why the process can only be created
        // afterwards.
        int size = CSoundProcess::kFirstCellOffset;
        root.m_inputs[0]->R2L_AllocateOffsets(1, &size);
        m_process = std::make_unique<CSoundProcess>(&m_schematic.Synth(), size);
        // A cell holds four float lanes, and each call fills in the initial values of one of them.
        for (int lane = 0; lane < 4; ++lane)
            root.m_inputs[0]->R2L_InitDataAt(1, m_process.get(), lane);
        // The buffers are writable only while code is generated and must be executable again
        // before a test calls into them. A second compile in the same test reuses them, so it has
        // to switch them back first.
        m_sample.MakeWritable();
        m_init.MakeWritable();
        CComp::CompileAll(1, root.m_inputs, m_init.Data(), m_sample.Data(), m_process.get());
        m_sample.MakeExecutable();
        m_init.MakeExecutable();
    }
    float Lane0(std::int32_t offset)
    {
        float value = 0.0f;
        std::memcpy(&value, m_process->GetDataBlock() + offset, 4);
        return value;
    }

    test::SchematicBuilder m_schematic;
    ExecutableBuffer m_sample;
    ExecutableBuffer m_init;
    std::unique_ptr<CSoundProcess> m_process;
};

// Stage 0 goes into the initialisation routine and copies start to acc; stage 2 goes into the
// per-sample routine and adds step. The outputs are therefore 3.5, 4.0 and 4.5, all exact in
// binary, so they can be compared for equality.
TEST_F(CompTest, TheRoutinesOfWhatFeedsTheInputsRun)
{
    auto& counter = Stream(0, "float step=0.5; float start=3.0; float acc=0.0; "
                              "stage 0; movaps xmm0,start; movaps acc,xmm0; "
                              "stage 2; movaps xmm0,acc; addps xmm0,step; movaps acc,xmm0; movaps out0,xmm0;");
    CompileInto(counter);
    // 0x55 is push ebp, the first instruction of the routine's frame.
    EXPECT_EQ(0x55, m_sample.Data()[0]);
    // Without this call acc would still hold its declared 0.0, and the first sample would give 0.5
    // instead of 3.5.
    CallGeneratedCode(m_init.Data(), m_process->GetDataBlock(), 0);
    for (int i = 1; i <= 3; ++i) {
        CallGeneratedCode(m_sample.Data(), m_process->GetDataBlock(), i);
        EXPECT_EQ(3.0f + 0.5f * static_cast<float>(i), Lane0(counter.R2L_GetOffset(0)));
    }
}

TEST_F(CompTest, LongCodeIsReportedAndCodeBeyondTheBufferIsNotWritten)
{
    test::QuietMessages quiet;
    std::string text;
    for (int i = 0; i < 14000; ++i) // 42000 bytes in stage 1
        text += "addps xmm0,xmm1;";
    // Text before any stage directive belongs to stage 1, so here the per-sample and the
    // initialisation code are each 42000 bytes long. Both are reported, yet both fit, and the
    // framed routine is still written.
    CompileInto(Stream(0, text + "stage 0;" + text));
    EXPECT_EQ((std::vector<std::string>{"CComp::CompileAll> error: codeInit>40000",
                                        "CInstDirectSoundOut::CompileInit> error: codeInit>40000"}),
              test::TakeMessageTexts());
    EXPECT_EQ(0x55, m_sample.Data()[0]);

    // Now stage 1 alone holds 84000 bytes, which is more than the buffer takes. Only the
    // CompileAll message appears, so that text belongs to the per-sample code. Both routines are
    // left starting with 0xC3, a plain return, so calling them does nothing.
    CompileInto(Stream(0, text + text));
    EXPECT_EQ(std::vector<std::string>{"CComp::CompileAll> error: codeInit>40000"}, test::TakeMessageTexts());
    EXPECT_EQ(0xC3, m_sample.Data()[0]);
    EXPECT_EQ(0xC3, m_init.Data()[0]);
}

} // namespace
} // namespace korvane
