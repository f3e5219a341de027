// The code listing: every decoded form against its text and length, the forms that end a listing, and listings of
// code written by both assemblers.
#include "assembler/CodeListing.h"

#include "AssemblerTestHelpers.h"
#include "assembler/LanguageEntryPoints.h"
#include "support/CodeRunner.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvane {
namespace {

// Code in a zero-filled buffer large enough for 400 instructions.
std::vector<std::uint8_t> Padded(std::vector<std::uint8_t> bytes)
{
    // DisassembleInstruction receives no buffer length, so the bytes behind a short case must
    // exist. The longest form in the table takes 10 bytes, so 400 instructions need at most 4000.
    // The filler also ends a listing, because a zero byte starts no known instruction.
    bytes.resize(4096, 0);
    return bytes;
}

// An empty text has two meanings, told apart by the length. With length 0 the bytes are unknown
// and the position stays where it was. With length 3 the instruction was recognised and skipped,
// but has no text.
struct DecodeCase {
    std::vector<std::uint8_t> bytes;
    const char* text; // without the line end; empty for no text
    std::int32_t length;
};

class EveryDecodedForm : public testing::TestWithParam<DecodeCase> {};

// The position starts at 0, so its value after the call is the length of the instruction. The line
// end is expected only behind a text; a form without text must give a fully empty string, not a
// blank line.
TEST_P(EveryDecodedForm, GivesItsTextAndLength)
{
    const DecodeCase& c = GetParam();
    const std::vector<std::uint8_t> code = Padded(c.bytes);
    std::int32_t position = 0;
    const std::string line = DisassembleInstruction(code.data(), &position);
    EXPECT_EQ(*c.text != '\0' ? std::string(c.text) + "\r\n" : std::string(), line);
    EXPECT_EQ(c.length, position);
}

// The texts are fixed per form, so a closing semicolon or a space before the bracket must match
// exactly. Displacements are read as signed 32-bit values, and jumps show theirs unresolved: C7 FF
// FF FF is -57. Byte operands differ: FF prints as -1 in cmpps and shufps but as 255 in shl and
// pslld. For movaps and minps, memory through eax or ebx without displacement has a text, while
// ecx or edx gives an empty text with length 3. The movaps form with a one-byte displacement is
// unknown.
INSTANTIATE_TEST_SUITE_P(
    CodeListingTest, EveryDecodedForm,
    testing::Values(
        DecodeCase{{0x55}, "push ebp;", 1}, DecodeCase{{0x8B, 0xEF}, "mov ebp,edi;", 2},
        DecodeCase{{0x5D}, "pop ebp", 1}, DecodeCase{{0xC3}, "ret;", 1},
        // Aligned moves: every memory layout, the register load, the mod-00 forms without text.
        DecodeCase{{0x0F, 0x28, 0x85, 0x30, 0, 0, 0}, "movaps xmm0,dword ptr[ebp+48]", 7},
        DecodeCase{{0x0F, 0x28, 0xC8}, "movaps xmm1,xmm0", 3},
        DecodeCase{{0x0F, 0x28, 0x03}, "movaps xmm0,dword ptr[ebx]", 3},
        DecodeCase{{0x0F, 0x28, 0x10}, "movaps xmm2,dword ptr[eax]", 3}, DecodeCase{{0x0F, 0x28, 0x01}, "", 3},
        DecodeCase{{0x0F, 0x28, 0x84, 0x85, 0x10, 0, 0, 0}, "movaps xmm0,dword ptr[ebp+eax*4+16]", 8},
        DecodeCase{{0x0F, 0x28, 0x8E, 0x20, 0, 0, 0}, "movaps xmm1,dword ptr[esi+32]", 7},
        DecodeCase{{0x0F, 0x28, 0x45, 0x10}, "", 0}, DecodeCase{{0x0F, 0x28, 0x80, 0, 0, 0, 0}, "", 0},
        DecodeCase{{0x0F, 0x29, 0x1B}, "movaps dword ptr[ebx],xmm3", 3},
        DecodeCase{{0x0F, 0x29, 0x18}, "movaps dword ptr[eax],xmm3", 3}, DecodeCase{{0x0F, 0x29, 0x02}, "", 3},
        DecodeCase{{0x0F, 0x29, 0x84, 0xC5, 0, 0, 0, 0}, "movaps dword ptr[ebp+eax*8+0],xmm0", 8},
        DecodeCase{{0x0F, 0x29, 0x8D, 0x30, 0, 0, 0}, "movaps dword ptr[ebp+48],xmm1", 7},
        DecodeCase{{0x0F, 0x29, 0x96, 0xF0, 0xFF, 0xFF, 0xFF}, "movaps dword ptr[esi+-16],xmm2", 7},
        DecodeCase{{0x0F, 0x29, 0xC8}, "", 0},
        // Packed operations.
        DecodeCase{{0x0F, 0x51, 0xCA}, "sqrtps xmm1,xmm2;", 3}, DecodeCase{{0x0F, 0x51, 0x85}, "", 0},
        DecodeCase{{0x0F, 0x53, 0xC1}, "rcpps xmm0,xmm1;", 3},
        DecodeCase{{0x0F, 0x54, 0x8D, 0x10, 0, 0, 0}, "andps xmm1,dword ptr [ebp+16]", 7},
        DecodeCase{{0x0F, 0x54, 0xDC}, "andps xmm3,xmm4", 3}, DecodeCase{{0x0F, 0x55, 0xC1}, "andnps xmm0,xmm1", 3},
        DecodeCase{{0x0F, 0x55, 0x85, 0x20, 0, 0, 0}, "andnps xmm0,dword ptr [ebp+32]", 7},
        DecodeCase{{0x0F, 0x56, 0x95, 0x10, 0, 0, 0}, "orps xmm2,dword ptr [ebp+16]", 7},
        DecodeCase{{0x0F, 0x56, 0xC2}, "orps xmm0,xmm2", 3}, DecodeCase{{0x0F, 0x57, 0xF6}, "xorps xmm6,xmm6;", 3},
        DecodeCase{{0x0F, 0x58, 0x95, 0x30, 0, 0, 0}, "addps xmm2,dword ptr [ebp+48]", 7},
        DecodeCase{{0x0F, 0x58, 0xCA}, "addps xmm1,xmm2", 3}, DecodeCase{{0x0F, 0x59, 0xD3}, "mulps xmm2,xmm3", 3},
        DecodeCase{{0x0F, 0x59, 0x85, 0xFC, 0xFF, 0xFF, 0xFF}, "mulps xmm0,dword ptr [ebp+-4]", 7},
        DecodeCase{{0x0F, 0x5B, 0x85, 0x10, 0, 0, 0}, "cvtdq2ps xmm0,dword ptr[ebp+16]", 7},
        DecodeCase{{0x0F, 0x5B, 0xC1}, "cvtdq2ps xmm0,xmm1", 3},
        DecodeCase{{0x0F, 0x5C, 0xA5, 0x30, 0, 0, 0}, "subps xmm4,dword ptr [ebp+48]", 7},
        DecodeCase{{0x0F, 0x5C, 0xE5}, "subps xmm4,xmm5", 3},
        DecodeCase{{0x0F, 0x5D, 0x85, 0x10, 0, 0, 0}, "minps xmm0,dword ptr [ebp+16]", 7},
        DecodeCase{{0x0F, 0x5D, 0x03}, "minps xmm0,dword ptr[ebx]", 3},
        DecodeCase{{0x0F, 0x5D, 0x08}, "minps xmm1,dword ptr[eax]", 3}, DecodeCase{{0x0F, 0x5D, 0x01}, "", 3},
        DecodeCase{{0x0F, 0x5E, 0xF8}, "divps xmm7,xmm0", 3},
        DecodeCase{{0x0F, 0x5E, 0x85, 0x10, 0, 0, 0}, "divps xmm0,dword ptr[ebp+16]", 7},
        DecodeCase{{0x0F, 0x5F, 0x8D, 0x10, 0, 0, 0}, "maxps xmm1,dword ptr [ebp+16]", 7},
        DecodeCase{{0x0F, 0x5F, 0xC8}, "", 0},
        DecodeCase{{0x0F, 0xC2, 0x8D, 0x10, 0, 0, 0, 0x05}, "cmpps xmm1,dword ptr [ebp+16],5", 8},
        DecodeCase{{0x0F, 0xC2, 0x8D, 0x10, 0, 0, 0, 0xFF}, "cmpps xmm1,dword ptr [ebp+16],-1", 8},
        DecodeCase{{0x0F, 0xC2, 0xC8, 0x01}, "", 0},
        DecodeCase{{0x0F, 0xC6, 0xC1, 0x1B}, "shufps xmm0,xmm1,27", 4},
        DecodeCase{{0x0F, 0xC6, 0xC1, 0xFF}, "shufps xmm0,xmm1,-1", 4},
        // Jumps.
        DecodeCase{{0x0F, 0x85, 0xC7, 0xFF, 0xFF, 0xFF}, "jnz -57", 6},
        DecodeCase{{0x0F, 0x84, 0x06, 0, 0, 0}, "jz 6", 6}, DecodeCase{{0x0F, 0x8C, 0x01, 0, 0, 0}, "jl 1", 6},
        DecodeCase{{0x0F, 0x8D, 0x02, 0, 0, 0}, "jnl 2", 6}, DecodeCase{{0x0F, 0x8E, 0x03, 0, 0, 0}, "jng 3", 6},
        DecodeCase{{0x0F, 0x8F, 0x0D, 0, 0, 0}, "jg 13", 6},
        // General registers.
        DecodeCase{{0x03, 0x85, 0x38, 0, 0, 0}, "add eax,dword ptr[ebp+56]", 6},
        DecodeCase{{0x03, 0xC3}, "add eax,ebx;", 2}, DecodeCase{{0x03, 0xF0}, "add esi,eax;", 2},
        DecodeCase{{0x05, 0x10, 0, 0, 0}, "add eax,16", 5}, DecodeCase{{0x25, 0xFF, 0, 0, 0}, "and eax,255;", 5},
        DecodeCase{{0x3B, 0xD8}, "cmp ebx,eax;", 2}, DecodeCase{{0x3B, 0xC3}, "cmp eax,ebx;", 2},
        DecodeCase{{0x3D, 0x05, 0, 0, 0}, "cmp eax,5;", 5}, DecodeCase{{0x48}, "dec eax;", 1},
        DecodeCase{{0x4B}, "dec ebx;", 1}, DecodeCase{{0x50}, "push eax;", 1}, DecodeCase{{0x51}, "push ecx;", 1},
        DecodeCase{{0x53}, "push ebx;", 1}, DecodeCase{{0x56}, "push esi;", 1}, DecodeCase{{0x58}, "pop eax", 1},
        DecodeCase{{0x59}, "pop ecx", 1}, DecodeCase{{0x5B}, "pop ebx", 1}, DecodeCase{{0x5E}, "pop esi", 1},
        DecodeCase{{0x81, 0xA0, 0x14, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}, "and dword ptr[eax+20],-2", 10},
        DecodeCase{{0x81, 0xFB, 0xFF, 0xFF, 0xFF, 0xFF}, "cmp ebx,-1;", 6},
        DecodeCase{{0x89, 0x28}, "mov [eax],ebp;", 2},
        DecodeCase{{0x89, 0x85, 0x3C, 0, 0, 0}, "mov dword ptr[ebp+60],eax", 6},
        DecodeCase{{0x8B, 0x00}, "mov eax,[eax];", 2}, DecodeCase{{0x8B, 0x18}, "mov ebx,[eax];", 2},
        DecodeCase{{0x8B, 0x85, 0x34, 0, 0, 0}, "mov eax,dword ptr[ebp+52]", 6},
        DecodeCase{{0x8B, 0xBC, 0x85, 0x08, 0, 0, 0}, "mov edi,dword ptr[ebp+eax*4+8];", 7},
        DecodeCase{{0x8B, 0xC1}, "mov eax,ecx;", 2}, DecodeCase{{0x8B, 0xC8}, "mov ecx,eax;", 2},
        DecodeCase{{0x8B, 0xD8}, "mov ebx,eax;", 2}, DecodeCase{{0x8B, 0xE8}, "mov ebp,eax;", 2},
        DecodeCase{{0x8B, 0xEE}, "mov ebp,esi;", 2}, DecodeCase{{0x8B, 0xF8}, "mov edi,eax;", 2},
        DecodeCase{{0xB8, 0xD2, 0x04, 0, 0}, "mov eax,1234;", 5}, DecodeCase{{0xBD, 0x10, 0, 0, 0}, "mov ebp,16;", 5},
        DecodeCase{{0xBE, 0x07, 0, 0, 0}, "mov esi,7;", 5},
        DecodeCase{{0xBF, 0xFC, 0xFF, 0xFF, 0xFF}, "mov edi,-4;", 5},
        DecodeCase{{0xC1, 0xE0, 0x02}, "shl eax,2;", 3}, DecodeCase{{0xC1, 0xE0, 0xFF}, "shl eax,255;", 3},
        DecodeCase{{0xC7, 0x00, 0x07, 0, 0, 0}, "mov [eax],7;", 6}, DecodeCase{{0xFE, 0x00}, "inc [eax];", 2},
        DecodeCase{{0xFF, 0x00}, "inc dword ptr[eax];", 2}, DecodeCase{{0xFF, 0x10}, "call [eax];", 2},
        DecodeCase{{0xFF, 0xD0}, "call eax;", 2}, DecodeCase{{0xFF, 0xD6}, "call esi;", 2},
        // SSE2 forms.
        DecodeCase{{0x66, 0x0F, 0x5B, 0x85, 0x10, 0, 0, 0}, "cvtps2dq xmm0,dword ptr[ebp+16]", 8},
        DecodeCase{{0x66, 0x0F, 0x5B, 0xC1}, "cvtps2dq xmm0,xmm1", 4},
        DecodeCase{{0x66, 0x0F, 0x72, 0xF3, 0x05}, "pslld xmm3,5;", 5},
        DecodeCase{{0x66, 0x0F, 0x72, 0xF0, 0xFF}, "pslld xmm0,255;", 5},
        DecodeCase{{0x66, 0x0F, 0x7E, 0xC8}, "movd eax,xmm1;", 4},
        DecodeCase{{0x66, 0x0F, 0xDB, 0x85, 0x10, 0, 0, 0}, "pand xmm0,dword ptr[ebp+16]", 8},
        DecodeCase{{0x66, 0x0F, 0xDB, 0xCA}, "pand xmm1,xmm2", 4},
        DecodeCase{{0x66, 0x0F, 0xFE, 0x8D, 0x20, 0, 0, 0}, "paddd xmm1,dword ptr[ebp+32]", 8},
        DecodeCase{{0x66, 0x0F, 0xFE, 0xC1}, "paddd xmm0,xmm1", 4},
        // x87.
        DecodeCase{{0xD8, 0x85, 0x34, 0, 0, 0}, "fadd dword ptr[ebp+52];", 6},
        DecodeCase{{0xD9, 0x00}, "fld dword ptr[eax]", 2}, DecodeCase{{0xD9, 0x18}, "fstp dword ptr[eax]", 2},
        DecodeCase{{0xD9, 0x84, 0x05, 0x10, 0, 0, 0}, "fld dword ptr[ebp+16+eax]", 7},
        DecodeCase{{0xD9, 0x9C, 0x05, 0x10, 0, 0, 0}, "fstp dword ptr[ebp+16+eax]", 7},
        DecodeCase{{0xD9, 0x85, 0x30, 0, 0, 0}, "fld dword ptr[ebp+48]", 6},
        DecodeCase{{0xD9, 0x95, 0x34, 0, 0, 0}, "fst dword ptr[ebp+52]", 6},
        DecodeCase{{0xD9, 0x9D, 0x3C, 0, 0, 0}, "fstp dword ptr[ebp+60]", 6},
        DecodeCase{{0xD9, 0xC3}, "fld st(3)", 2}, DecodeCase{{0xD9, 0xC9}, "fxch", 2},
        DecodeCase{{0xD9, 0xE8}, "fld1", 2}, DecodeCase{{0xD9, 0xF0}, "f2xm1", 2},
        DecodeCase{{0xD9, 0xFC}, "frndint", 2}, DecodeCase{{0xD9, 0xFD}, "fscale", 2},
        DecodeCase{{0xDB, 0x85, 0x30, 0, 0, 0}, "fild dword ptr[ebp+48]", 6},
        DecodeCase{{0xDB, 0x95, 0x30, 0, 0, 0}, "fist dword ptr[ebp+48]", 6},
        DecodeCase{{0xDB, 0x9D, 0x38, 0, 0, 0}, "fistp dword ptr[ebp+56]", 6},
        DecodeCase{{0xDD, 0xDA}, "fstp st(2)", 2}, DecodeCase{{0xDD, 0xE0}, "", 0},
        DecodeCase{{0xDE, 0xC1}, "fadd", 2}, DecodeCase{{0xDE, 0xC9}, "fmul", 2}, DecodeCase{{0xDE, 0xE9}, "fsub", 2},
        // Not in the table.
        DecodeCase{{0xFF, 0xD7}, "", 0}, DecodeCase{{0x00}, "", 0}, DecodeCase{{0x03, 0x00}, "", 0},
        DecodeCase{{0x0F, 0x31}, "", 0}, DecodeCase{{0x66, 0x90}, "", 0}, DecodeCase{{0xD9, 0xF5}, "", 0}),
    [](const testing::TestParamInfo<DecodeCase>& info) {
        // The index keeps the names unique, which GoogleTest demands, since several cases have no
        // text and share the word "none".
        return std::to_string(info.index) + "_" + test::CaseName(*info.param.text ? info.param.text : "none");
    });

TEST(CodeListingTest, AListingEndsAtTheFirstUnknownInstruction)
{
    // FF D7 is not in the table. An unknown instruction does not move the position, so the listing
    // has to stop there, and the ret behind it stays unlisted although the given size of 4
    // includes it.
    const std::vector<std::uint8_t> call = Padded({0x55, 0xFF, 0xD7, 0xC3});
    EXPECT_EQ("push ebp;\r\n", DisassembleCode(call.data(), 4));
    // Code followed by zeros ends at the first zero byte.
    const std::vector<std::uint8_t> framed = Padded({0x55, 0x8B, 0xEF, 0x5D, 0xC3});
    // The size of 100 is far beyond the five bytes of code, so here the first zero byte ends the
    // listing and not the size.
    EXPECT_EQ("push ebp;\r\nmov ebp,edi;\r\npop ebp\r\nret;\r\n", DisassembleCode(framed.data(), 100));
    // The mod-00 form without text advances, so the listing goes on behind it.
    const std::vector<std::uint8_t> empty = Padded({0x0F, 0x28, 0x01, 0xC3});
    // No blank line stands in for the skipped instruction: its empty text adds nothing to the
    // result.
    EXPECT_EQ("ret;\r\n", DisassembleCode(empty.data(), 100));
}

// Guards the fixed limit on the number of instructions, which applies even when the bytes are all
// valid and the size allows more.
TEST(CodeListingTest, AListingHoldsAtMostFourHundredInstructions)
{
    // One-byte instructions make the count easy to follow: 400 of them use 400 bytes. The size
    // passed below is larger than this buffer, so it is the limit that keeps the reading inside
    // the 1000 bytes.
    const std::vector<std::uint8_t> code(1000, 0x48);
    const std::string listing = DisassembleCode(code.data(), 20000);
    std::string expected;
    for (int i = 0; i < 400; ++i)
        expected += "dec eax;\r\n";
    EXPECT_EQ(expected, listing);
}

// Encodes a text and lists the result, so that encoder and decoder are checked against each other.
// The listing is not the source again: names come back as offsets from ebp, and some lines lose
// their semicolon.
TEST(CodeListingTest, TheEncodersFramingAndLoopListAsWritten)
{
    // Both arrays are matched by index: poly lies at 4160 and mono at 4176. A lane adds four bytes
    // each, so mono[1] lists as 4180 and mono[2] as 4184.
    const CStringArray names{"poly", "mono"};
    const CArray<std::int32_t> offsets{4160, 4176};
    std::vector<std::uint8_t> code(4096, 0);
    // The encoder moves this on past the bytes it writes. Starting from 0, it ends as the code
    // length, which is then the size given to the listing.
    std::int32_t position = 0;
    EncodeGeneratedText("push ebp; mov ebp,edi; xorps xmm0,xmm0; mov eax,2; dec eax;"
                        "mov edi,dword ptr[ebp+eax*4+128]; push ebp; mov ebp,edi; addps xmm0,poly; pop ebp;"
                        "cmp eax,0; jg -28; movaps mono,xmm0; fld mono[1]; fstp mono[2]; pop ebp; ret;",
                        names, offsets, code.data(), &position);
    EXPECT_EQ("push ebp;\r\nmov ebp,edi;\r\nxorps xmm0,xmm0;\r\nmov eax,2;\r\ndec eax;\r\n"
              "mov edi,dword ptr[ebp+eax*4+128];\r\npush ebp;\r\nmov ebp,edi;\r\n"
              "addps xmm0,dword ptr [ebp+4160]\r\npop ebp\r\ncmp eax,0;\r\njg -28\r\n"
              "movaps dword ptr[ebp+4176],xmm0\r\nfld dword ptr[ebp+4180]\r\nfstp dword ptr[ebp+4184]\r\n"
              "pop ebp\r\nret;\r\n",
              DisassembleCode(code.data(), position));
}

// Does the same for the other assembler, whose code carries no usable offsets until it is bound.
TEST(CodeListingTest, AnAssembledStageListsWithItsBoundOffsets)
{
    // No stage statement appears, so all the code goes to stage 1. The name n is not declared, yet
    // it becomes a variable that can be looked up like the others.
    std::unique_ptr<CCode> code = AssembleCode(
        "streamin in0; streamout out0; float g=0.5; movaps xmm0,in0; mulps xmm0,g; cmpps xmm0,g,2;"
        "fld g[1]; fistp n[3]; movaps out0,xmm0;");
    test::CodeRunner runner;
    // Binding gives the variables their data offsets and patches the operands. It must come before
    // the stage is copied below, or the copy would keep the unbound operands.
    runner.Bind(*code);
    // Reads the offset when called instead of assuming a number, so the test does not depend on
    // where the runner places the variables.
    const auto offset = [&](const char* name) { return std::to_string(code->FindVar(name)->GetDataOffset()); };
    std::vector<std::uint8_t> stage = test::StageBytes(*code, 1);
    // A copy is enlarged because the decoder may read beyond the end of the code. The listing
    // still gets the true stage length as its size.
    stage.resize(4096, 0);
    const std::string g = offset("g");
    // The lanes show up as byte distances: g[1] is the offset of g plus 4, and n[3] is the offset
    // of n plus 12. The last operand of cmpps is the comparison number as written, here 2.
    EXPECT_EQ("movaps xmm0,dword ptr[ebp+" + offset("in0") + "]\r\nmulps xmm0,dword ptr [ebp+" + g +
                  "]\r\ncmpps xmm0,dword ptr [ebp+" + g + "],2\r\nfld dword ptr[ebp+" +
                  std::to_string(std::stoi(g) + 4) + "]\r\nfistp dword ptr[ebp+" +
                  std::to_string(std::stoi(offset("n")) + 12) + "]\r\nmovaps dword ptr[ebp+" + offset("out0") +
                  "],xmm0\r\n",
              DisassembleCode(stage.data(), code->GetStageLength(1)));
}

} // namespace
} // namespace korvane
