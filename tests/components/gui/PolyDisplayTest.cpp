// Poly Display: its capture text byte for byte, the capture run through generated code (slots 0 to 2047 in order,
// the last sample held in slot 2047, output equal to input), the publication when the sound process goes, the
// trace on its block, the stage error, and a display deleted while its process lives.
#include "components/gui/CInstPolyDisplay.h"
#include "engine/CCompileTarget.h"
#include "platform/graphics/Graphics.h"
#include "registry/ConnectionKind.h"
#include "runtime/CFloatBuffer.h"
#include "support/QuietMessages.h"
#include "support/StreamSchematic.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace korvane {
namespace {

TEST(PolyDisplayTextTest, TheCaptureTextByteForByte)
{
    const std::string expected = "movaps xmm0,in0;push ebp;mov ebp,4096;mov eax,8192;mov eax,[eax];"
                                 "movaps dword ptr [ebp + eax*4 +0],xmm0;mov eax,8192;mov eax,[eax];\n"
                                 "cmp eax,8184;\n"
                                 "jg 13;mov eax,8192;inc [eax];inc [eax];inc [eax];inc [eax];"
                                 "pop ebp;movaps out0,xmm0;";
    EXPECT_EQ(CInstPolyDisplay::CaptureText(reinterpret_cast<void*>(0x1000), reinterpret_cast<void*>(0x2000)),
              expected);
}

class PolyDisplayTest : public ::testing::Test {
protected:
    PolyDisplayTest()
    {
        m_display = &m_schematic.Add<CInstPolyDisplay>(21);
        m_schematic.Input(*m_display, 0);
        m_schematic.Output(*m_display, 0);
        m_published = &m_schematic.Schematic().Add({kKindTrigger}, {});
        m_schematic.Link(*m_display, 1, *m_published, 0);
    }

    test::StreamSchematic m_schematic;
    CInstPolyDisplay* m_display = nullptr;
    test::TestComponent* m_published = nullptr;
};

TEST_F(PolyDisplayTest, TheBufferAndCounterTheCodeNames)
{
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(m_display->m_buffer.get()) % 16, 0u);
    EXPECT_EQ(m_display->m_code[0], CInstPolyDisplay::CaptureText(m_display->m_buffer.get(), &m_display->m_counter));
    EXPECT_EQ(m_display->R2L_GetGraph(0, 1), nullptr);
}

TEST_F(PolyDisplayTest, GeneratedCodeFillsEverySlotAndPassesTheInputThrough)
{
    m_schematic.Compile();
    test::Channel input(3000);
    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<float>(i + 1);
    const auto output = m_schematic.Run(3000, {input});
    ASSERT_EQ(output.size(), 1u);
    EXPECT_EQ(output[0], input);
    EXPECT_EQ(m_display->m_counter, 4 * 2047);
    EXPECT_TRUE(m_published->m_received.empty());

    // A new compile lets the running process go: the capture is published and the counter restarts.
    m_schematic.Compile();
    CFloatBuffer* graph = m_display->R2L_GetGraph(0, 1);
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->GetCount(), 2048);
    for (int i = 0; i < 2047; ++i)
        ASSERT_EQ(graph->GetData()[i], static_cast<float>(i + 1)) << i;
    EXPECT_EQ(graph->GetData()[2047], 3000.0f);
    EXPECT_EQ(m_published->Count("L2R_TriggerId"), 1);
    EXPECT_EQ(m_display->m_counter, 0);

    // A short note leaves the tail at 0.
    m_schematic.Run(10, {input});
    m_schematic.Compile();
    graph = m_display->R2L_GetGraph(0, 1);
    EXPECT_EQ(graph->GetData()[9], 10.0f);
    EXPECT_EQ(graph->GetData()[10], 0.0f);
    EXPECT_EQ(graph->GetData()[2047], 0.0f);
}

TEST_F(PolyDisplayTest, TheBlockTracesTheFirstHundredSamples)
{
    m_schematic.Compile();
    test::Channel input(200, 0.5f);
    m_schematic.Run(200, {input});
    graphics::GraphicsRecorder recorder;
    graphics::Graphics graphics(recorder);
    m_display->m_x = 3;
    m_display->m_y = 4;
    m_display->Draw(&graphics, 10.0f, nullptr, nullptr);
    const auto lines = recorder.Find("DrawLine");
    std::vector<std::string> trace;
    for (const auto& call : lines)
        if (call.args.rfind("Pen(0x80FFFF00, 2)", 0) == 0)
            trace.push_back(call.args);
    ASSERT_EQ(trace.size(), 100u);
    // One pixel per sample from (bx + 2) x z, 20 pixels up for 0.5 x 20 below (by + 2) x z + 20.
    EXPECT_EQ(trace[0], "Pen(0x80FFFF00, 2), 50, 70, 50, 70");
    EXPECT_EQ(trace[99], "Pen(0x80FFFF00, 2), 148, 70, 149, 70");
}

TEST_F(PolyDisplayTest, AStageOutsideZeroToThreeIsAnInternalError)
{
    test::QuietMessages quiet;
    CCompileTarget target(nullptr, 0);
    int position = 0;
    m_display->R2L_Compile(m_schematic.Synth().NewUniqueId(), &target, 4, nullptr, &position, 0);
    m_display->R2L_Compile(m_schematic.Synth().NewUniqueId(), &target, -1, nullptr, &position, 0);
    EXPECT_EQ(test::TakeMessageTexts(), (std::vector<std::string>{"CInstMonoTest::R2L_Compile> stage error",
                                                                   "CInstMonoTest::R2L_Compile> stage error"}));
    // A compile, which has an initialisation stage, shows nothing.
    m_schematic.Compile();
    EXPECT_TRUE(test::TakeMessageTexts().empty());
    EXPECT_EQ(position, 0);
}

TEST_F(PolyDisplayTest, ADisplayDeletedWhileItsProcessLivesIsNotToldLater)
{
    m_schematic.Compile();
    std::unique_ptr<CInstCustom> removed = m_schematic.Schematic().Container().RemoveComponent(m_display);
    removed.reset();
    m_schematic.Compile();
    SUCCEED();
}

} // namespace
} // namespace korvane
