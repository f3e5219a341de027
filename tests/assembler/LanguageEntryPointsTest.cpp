// The entry points: each hands its text and arguments to its language unchanged.
#include "assembler/LanguageEntryPoints.h"

#include "AssemblerTestHelpers.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Follows the two-pass route by hand: the size pass yields the stage sizes and the labels, and the
// second pass needs both. The jnz in stage 1 makes the label lists matter, as its distance comes
// from the position of loop.
TEST(LanguageEntryPointsTest, TheAssemblerPassesBuildTheSameCodeAsTheDirectOnes)
{
    const std::string text = "streamout out0; float g=0.5; stage 0; movaps xmm1,g; stage 1; loop: movaps xmm0,g; "
                              "jnz loop; stage 2; mulps xmm0,g; stage 3; movaps out0,xmm0;";
    // Kept to show at the end that neither pass changed the text it was given.
    const std::string copy = text;
    std::int32_t sizes[4] = {0, 0, 0, 0};
    CStringArray labelNames;
    CArray<std::uint16_t> labelOffsets;
    SizeAssemblerSource(text, &sizes[0], &sizes[1], &sizes[2], &sizes[3], labelNames, labelOffsets);
    const test::SizeResult direct = test::SizeText(text);
    for (int stage = 0; stage < 4; ++stage)
        EXPECT_EQ(direct.sizes[static_cast<std::size_t>(stage)], sizes[stage]) << stage;
    EXPECT_EQ(direct.labelNames.Items(), labelNames.Items());
    EXPECT_EQ(direct.labelOffsets.Items(), labelOffsets.Items());

    // Created with exactly the sizes counted above, so the two passes have to agree on every
    // stage.
    CCode code(nullptr, sizes[0], sizes[1], sizes[2], sizes[3]);
    AssembleSource(text, code, labelNames, labelOffsets);
    const std::unique_ptr<CCode> reference = AssembleCode(text);
    for (int stage = 0; stage < 4; ++stage)
        EXPECT_EQ(test::StageBytes(*reference, stage), test::StageBytes(code, stage)) << stage;
    EXPECT_EQ(test::VarNames(*reference), test::VarNames(code));
    EXPECT_EQ(copy, text);
}

TEST(LanguageEntryPointsTest, TheGeneratedCodeEntriesAgreeWithEachOther)
{
    const std::string text = "push ebp; mov ebp,edi; movaps xmm0,in; pop ebp; ret;";
    // Starts zeroed and is larger than the code needs.
    std::uint8_t buffer[32] = {};
    std::int32_t position = 0;
    EncodeGeneratedText(text, CStringArray{"in"}, CArray<std::int32_t>{4160}, buffer, &position);
    EXPECT_EQ(SizeGeneratedText(text), position);
    // One byte of push, two of mov and three of movaps opcode and operand byte come first, so the
    // address starts at byte 6.
    EXPECT_EQ(0x40, buffer[6]); // 4160 = 0x1040, little-endian
    EXPECT_EQ(0x10, buffer[7]);
}

} // namespace
} // namespace korvane
