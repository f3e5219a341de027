// The stream compile path of an input connector: plain forwarding with one link, the sum cell and its summing code
// with several, and nothing for kinds outside the stream path.
#include "engine/CCompileTarget.h"
#include "registry/ConnectionKind.h"
#include "support/StreamTestComponent.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

class InputStreamTest : public ::testing::Test {
protected:
    test::StreamTestComponent& Source()
    {
        return m_schematic.Emplace<test::StreamTestComponent>(m_schematic.Record(500, {}, {{kKindMono}}),
                                                              "movaps out0,xmm0;");
    }
    InputConnector& Input(int kind, int links)
    {
        auto& consumer = m_schematic.Add({kind}, {});
        for (int i = 0; i < links; ++i)
            m_schematic.Link(Source(), 0, consumer, 0);
        return *consumer.m_inputs[0];
    }
    // Compiles one stage through the input into a fresh buffer; answers the bytes written.
    Bytes Compile(InputConnector& input, int wave, int stage)
    {
        Bytes buffer(256, 0);
        CCompileTarget target(nullptr, 256);
        int position = 0;
        input.R2L_Compile(wave, &target, stage, buffer.data(), &position);
        buffer.resize(static_cast<std::size_t>(position));
        return buffer;
    }

    test::SchematicBuilder m_schematic;
};

TEST_F(InputStreamTest, OneLinkForwardsEveryPass)
{
    InputConnector& input = Input(kKindMono, 1);
    int size = 5000;
    input.R2L_AllocateOffsets(1, &size);
    EXPECT_EQ(5016, size);
    EXPECT_EQ(5000, input.R2L_GetOffset());
    // The source's own stage code: movaps out0,xmm0 with out0 at 5000.
    EXPECT_EQ((Bytes{0x0F, 0x29, 0x85, 0x88, 0x13, 0x00, 0x00}), Compile(input, 1, 1));
}

TEST_F(InputStreamTest, ThreeLinksAreSummedIntoTheInputsOwnCellInStageOne)
{
    InputConnector& input = Input(kKindMono, 3);
    int size = 4160;
    input.R2L_AllocateOffsets(1, &size);
    input.R2L_AllocateOffsets(1, &size);
    // The sum cell first, then one output cell per source.
    EXPECT_EQ(4160 + 16 + 3 * 16, size);
    EXPECT_EQ(4160, input.R2L_GetOffset());
    const Bytes sourceCode = {0x0F, 0x29, 0x85};
    Bytes stage1 = Compile(input, 1, 1);
    ASSERT_EQ(3u * 7 + 28, stage1.size());
    // movaps xmm0,[ebp+4176]; addps xmm0,[ebp+4192]; addps xmm0,[ebp+4208]; movaps [ebp+4160],xmm0
    const Bytes sum = {0x0F, 0x28, 0x85, 0x50, 0x10, 0, 0, 0x0F, 0x58, 0x85, 0x60, 0x10, 0, 0,
                       0x0F, 0x58, 0x85, 0x70, 0x10, 0, 0, 0x0F, 0x29, 0x85, 0x40, 0x10, 0, 0};
    EXPECT_EQ(sum, Bytes(stage1.end() - 28, stage1.end()));
    for (int stage : {0, 2, 3})
        EXPECT_TRUE(Compile(input, 1, stage).empty()) << stage;
    // The same wave and stage again: only the first link is asked (and it has served the wave already).
    EXPECT_TRUE(Compile(input, 1, 1).empty());
}

TEST_F(InputStreamTest, KindsOutsideTheStreamPathDoNothing)
{
    InputConnector& input = Input(kKindTrigger, 2);
    int size = 4160;
    input.R2L_AllocateOffsets(1, &size);
    EXPECT_EQ(4160, size);
    EXPECT_EQ(0, input.R2L_GetOffset());
    EXPECT_TRUE(Compile(input, 1, 1).empty());
    EXPECT_EQ(0, Input(kKindMono, 0).R2L_GetOffset());
}

TEST_F(InputStreamTest, SummingCodeThatDoesNotFitIsNotWritten)
{
    InputConnector& input = Input(kKindMono, 2);
    int size = 4160;
    input.R2L_AllocateOffsets(1, &size);
    Bytes buffer(30, 0xAA);
    CCompileTarget target(nullptr, 30); // the two sources' 14 bytes fit, the 21 bytes of the sum do not
    int position = 0;
    input.R2L_Compile(1, &target, 1, buffer.data(), &position);
    EXPECT_TRUE(target.HasOverflowed());
    EXPECT_EQ(28, position); // up to the store, which does not fit
    EXPECT_EQ(0xAA, buffer[28]);
}

} // namespace
} // namespace korvane
