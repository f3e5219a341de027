// The generated-code encoder: every form against the bytes written out by hand, the matching order, the stop at an
// unknown statement, sizing, and programs framed and run for real.
#include "assembler/LanguageEntryPoints.h"

#include "runtime/SharedTables.h"
#include "runtime/WaveTables.h"
#include "platform/ExecutableBuffer.h"
#include "platform/GeneratedCodeCall.h"
#include "support/CodeRunner.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace korvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Encodes the text at the given start position of a zeroed buffer; answers the bytes written.
Bytes Encode(const std::string& text, const CStringArray& names = {}, const CArray<std::int32_t>& offsets = {},
             std::int32_t start = 0)
{
    // The encoder gets a bare pointer and no capacity, so the text must encode to at most 4096 -
    // start bytes.
    std::vector<std::uint8_t> buffer(4096, 0);
    std::int32_t position = start;
    EncodeGeneratedText(text, names, offsets, buffer.data(), &position);
    // The encoder has advanced the position to just behind its last byte, so start to position is
    // exactly what this call wrote. A text that writes nothing gives an empty result.
    return Bytes(buffer.begin() + start, buffer.begin() + position);
}

// Splits the value low byte first, the order x86 uses for 32-bit immediates and displacements: 80
// becomes 50 00 00 00 in hex, and -1 becomes four FF bytes.
Bytes Dword(std::uint32_t value)
{
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// Takes the head by value because it is extended in place, while the caller's braces or vector
// stay untouched.
Bytes Join(Bytes head, const Bytes& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// One source text with the bytes it must produce. Empty bytes stand for two outcomes: a text that
// matches no form, and an accepted statement that writes nothing, such as the float declaration.
struct FormCase {
    const char* text;
    Bytes bytes;
};

// "mono" is at offset 48 and "one" at 16 in every case.
const CStringArray kNames{"mono", "one"};
// Belongs to kNames by index. A lane adds 4 bytes per step, so mono[2] is 48 + 2 * 4 = 56, the
// 0x38 in the expected bytes.
const CArray<std::int32_t> kOffsets{48, 16};

// Fixture without state of its own; it only carries the parameter, so the cases do not depend on
// each other or on their order.
class EveryForm : public testing::TestWithParam<FormCase> {};

// Checks the two passes against one expectation. They must agree, because callers compute jump
// distances from the sized length and then encode the same text.
TEST_P(EveryForm, EncodesToItsBytesAndSizesToTheirCount)
{
    const FormCase& c = GetParam();
    EXPECT_EQ(c.bytes, Encode(c.text, kNames, kOffsets));
    // Sizing reads the same forms without the lists; every form has a fixed length.
    EXPECT_EQ(static_cast<std::int32_t>(c.bytes.size()), SizeGeneratedText(c.text));
}

// In a named operand the byte before the displacement is 0x85 plus 8 times the register number,
// which means ebp plus a 32-bit offset: "addps xmm2,mono" gives 0x85 + 16 = 0x95, then 48 as 30 00
// 00 00. In a register pair it is 0xC0 plus 8 times the target plus the source, so "addps
// xmm1,xmm2" gives 0xCA. Shift counts are cut to one byte, so 258 is written as 2. Jump distances
// are 32-bit and signed, so -57 starts with 0xC7.
INSTANTIATE_TEST_SUITE_P(
    CAssGenCodeTest, EveryForm,
    testing::Values(
        FormCase{"add eax,ebx;", {0x03, 0xC3}}, FormCase{"add esi,eax;", {0x03, 0xF0}},
        FormCase{"addps xmm1,xmm2;", {0x0F, 0x58, 0xCA}},
        FormCase{"addps xmm2,mono;", {0x0F, 0x58, 0x95, 0x30, 0, 0, 0}},
        FormCase{"add eax,mono[2];", {0x03, 0x85, 0x38, 0, 0, 0}},
        FormCase{"andps xmm3,xmm4;", {0x0F, 0x54, 0xDC}},
        FormCase{"andps xmm0,mono;", {0x0F, 0x54, 0x85, 0x30, 0, 0, 0}},
        FormCase{"and dword ptr[eax+20],-2;", {0x81, 0xA0, 0x14, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}},
        FormCase{"and eax,255;", {0x25, 0xFF, 0, 0, 0}}, FormCase{"call edi;", {0xFF, 0xD7}},
        FormCase{"call esi;", {0xFF, 0xD6}}, FormCase{"cmp eax,5;", {0x3D, 5, 0, 0, 0}},
        FormCase{"cmp ebx,-1;", {0x81, 0xFB, 0xFF, 0xFF, 0xFF, 0xFF}},
        FormCase{"cmpps xmm1,one,5;", {0x0F, 0xC2, 0x8D, 0x10, 0, 0, 0, 0x05}},
        FormCase{"dec eax;", {0x48}}, FormCase{"dec ebx;", {0x4B}},
        FormCase{"divps xmm7,xmm0;", {0x0F, 0x5E, 0xF8}},
        FormCase{"fadd mono[1];", {0xD8, 0x85, 0x34, 0, 0, 0}},
        FormCase{"fild mono[0];", {0xDB, 0x85, 0x30, 0, 0, 0}}, FormCase{"fld [eax];", {0xD9, 0x00}},
        FormCase{"fld mono[0];", {0xD9, 0x85, 0x30, 0, 0, 0}},
        FormCase{"fst mono[1];", {0xD9, 0x95, 0x34, 0, 0, 0}},
        FormCase{"fstp mono[3];", {0xD9, 0x9D, 0x3C, 0, 0, 0}},
        FormCase{"fistp mono[2];", {0xDB, 0x9D, 0x38, 0, 0, 0}}, FormCase{"inc [eax];", {0xFF, 0x00}},
        FormCase{"jnz -57;", {0x0F, 0x85, 0xC7, 0xFF, 0xFF, 0xFF}},
        FormCase{"jz 6;", {0x0F, 0x84, 0x06, 0, 0, 0}}, FormCase{"jg 13;", {0x0F, 0x8F, 0x0D, 0, 0, 0}},
        FormCase{"maxps xmm1,one;", {0x0F, 0x5F, 0x8D, 0x10, 0, 0, 0}},
        FormCase{"minps xmm0,one;", {0x0F, 0x5D, 0x85, 0x10, 0, 0, 0}},
        FormCase{"mov eax,mono[1];", {0x8B, 0x85, 0x34, 0, 0, 0}},
        FormCase{"mov mono[3],eax;", {0x89, 0x85, 0x3C, 0, 0, 0}}, FormCase{"mov ebx,eax;", {0x8B, 0xD8}},
        FormCase{"mov edi,dword ptr[ebp+eax*4+8];", {0x8B, 0xBC, 0x85, 0x08, 0, 0, 0}},
        FormCase{"mov esi,dword ptr[ebp+eax*4+8];", {}},
        FormCase{"mov edi,dword ptr[ebp+ebx*4+8];", {}},
        FormCase{"movaps dword ptr [ebp + eax*4 +0],xmm0;", {0x0F, 0x29, 0x84, 0x85, 0, 0, 0, 0}},
        FormCase{"movaps dword ptr[ebp+eax*3+16],xmm2;", {0x0F, 0x29, 0x94, 0x05, 0x10, 0, 0, 0}},
        FormCase{"movaps dword ptr[ebp+eax*8+0],xmm0;", {0x0F, 0x29, 0x84, 0xC5, 0, 0, 0, 0}},
        FormCase{"movaps xmm1,xmm0;", {0x0F, 0x28, 0xC8}},
        FormCase{"movaps dword ptr[esi+32],xmm1;", {0x0F, 0x29, 0x8E, 0x20, 0, 0, 0}},
        FormCase{"movaps xmm1,mono;", {0x0F, 0x28, 0x8D, 0x30, 0, 0, 0}},
        FormCase{"movaps mono,xmm1;", {0x0F, 0x29, 0x8D, 0x30, 0, 0, 0}},
        FormCase{"mov eax,[eax];", {0x8B, 0x00}}, FormCase{"mov eax,1234;", {0xB8, 0xD2, 0x04, 0, 0}},
        FormCase{"mov ebp,16;", {0xBD, 0x10, 0, 0, 0}}, FormCase{"mov edi,eax;", {0x8B, 0xF8}},
        FormCase{"mov edi,-4;", {0xBF, 0xFC, 0xFF, 0xFF, 0xFF}}, FormCase{"mov esi,7;", {0xBE, 7, 0, 0, 0}},
        FormCase{"mov ebp,edi;", {0x8B, 0xEF}}, FormCase{"mov ebp,eax;", {0x8B, 0xE8}},
        FormCase{"mov ebp,esi;", {0x8B, 0xEE}}, FormCase{"mulps xmm2,xmm3;", {0x0F, 0x59, 0xD3}},
        FormCase{"mulps xmm2,one;", {0x0F, 0x59, 0x95, 0x10, 0, 0, 0}}, FormCase{"push ebp;", {0x55}},
        FormCase{"push esi;", {0x56}}, FormCase{"push eax;", {0x50}}, FormCase{"push ebx;", {0x53}},
        FormCase{"pop ebp;", {0x5D}}, FormCase{"pop esi;", {0x5E}}, FormCase{"pop eax;", {0x58}},
        FormCase{"pop ebx;", {0x5B}}, FormCase{"rcpps xmm0,xmm1;", {0x0F, 0x53, 0xC1}},
        FormCase{"ret;", {0xC3}}, FormCase{"shl eax,2;", {0xC1, 0xE0, 0x02}},
        FormCase{"shl eax,258;", {0xC1, 0xE0, 0x02}},
        FormCase{"shl mono[1],3;", {0xC1, 0xA5, 0x34, 0, 0, 0, 0x03}},
        FormCase{"subps xmm4,xmm5;", {0x0F, 0x5C, 0xE5}},
        FormCase{"subps xmm4,mono;", {0x0F, 0x5C, 0xA5, 0x30, 0, 0, 0}},
        FormCase{"xorps xmm6,xmm6;", {0x0F, 0x57, 0xF6}}, FormCase{"float one = 1.0;", {}},
        // The framing of every code block.
        FormCase{"push ebp;mov ebp,edi;", {0x55, 0x8B, 0xEF}}, FormCase{"pop ebp;ret;", {0x5D, 0xC3}},
        // Skipped text between statements and between separate tokens changes nothing.
        FormCase{" push ebp ; // frame\r\n mov ebp,edi /* base */ ;\n", {0x55, 0x8B, 0xEF}},
        FormCase{"movaps /* a */ xmm1 , // b\n mono ;", {0x0F, 0x28, 0x8D, 0x30, 0, 0, 0}},
        // A float declaration writes nothing and the next statement is still read.
        FormCase{"float one = -2.5e1; ret;", {0xC3}},
        // A statement that matches no form ends the text; the bytes before it stay.
        FormCase{"push ebp; frobnicate eax; ret;", {0x55}}, FormCase{"push  ebp; ret;", {}},
        FormCase{"dec eax ;", {}}, FormCase{"push ebp", {}}, FormCase{"movaps xmm 1,xmm0;", {}},
        FormCase{"", {}}, FormCase{"  // only a comment", {}},
        // Numbers: a sign, the signed range, and unsigned digits up to 32 bits (an address) as their bits.
        FormCase{"jnz +5;", {0x0F, 0x85, 5, 0, 0, 0}}, FormCase{"mov eax,-2147483648;", {0xB8, 0, 0, 0, 0x80}},
        FormCase{"mov eax,4294967295;", {0xB8, 0xFF, 0xFF, 0xFF, 0xFF}}, FormCase{"mov eax,4294967296;", {}}),
    [](const testing::TestParamInfo<FormCase>& info) {
        // The test framework requires unique case names; the index guarantees that even where two
        // texts reduce to the same readable name.
        return std::to_string(info.index) + "_" + test::CaseName(info.param.text);
    });

// "gain" occurs twice, at 64 and 96, and the lookup must give 64. "Gain" differs only in case and
// must give its own 80.
TEST(CAssGenCodeTest, NamesAreLookedUpExactlyAndFirstEntryWins)
{
    const CStringArray names{"gain", "Gain", "gain"};
    const CArray<std::int32_t> offsets{64, 80, 96};
    EXPECT_EQ(Join({0x0F, 0x28, 0x85}, Dword(64)), Encode("movaps xmm0,gain;", names, offsets));
    EXPECT_EQ(Join({0x0F, 0x28, 0x85}, Dword(80)), Encode("movaps xmm0,Gain;", names, offsets));
    // A name that is not in the list (also with empty lists) encodes as -1, plus the lane's 4 bytes.
    EXPECT_EQ(Join({0x0F, 0x28, 0x85}, Dword(0xFFFFFFFF)), Encode("movaps xmm0,freq;"));
    // The lane offset is added to the -1 of the unknown name as well: -1 + 2 * 4 = 7. The empty
    // name below works the same way: -1 + 4 = 3.
    EXPECT_EQ(Join({0xD9, 0x85}, Dword(7)), Encode("fld freq[2];", names, offsets));
    // An empty name is a name too: not in the list.
    EXPECT_EQ(Join({0xD9, 0x85}, Dword(3)), Encode("fld [1];", names, offsets));
}

// The list holds a variable called "xmm0", so the operand could be read either way. The expected
// three bytes are the register form; read as a name, it would have become the seven-byte form with
// displacement 32.
TEST(CAssGenCodeTest, RegisterFormsComeBeforeNamesThatLookLikeRegisters)
{
    const CStringArray names{"xmm0"};
    const CArray<std::int32_t> offsets{32};
    EXPECT_EQ((Bytes{0x0F, 0x28, 0xC8}), Encode("movaps xmm1,xmm0;", names, offsets));
}

TEST(CAssGenCodeTest, TableOperandsAreTheSharedTablesAddresses)
{
    // The address is embedded as a 32-bit immediate, so the expectation keeps the low 32 bits,
    // which are the whole address in a 32-bit process.
    const auto address = [](const float* table) {
        return Dword(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(table)));
    };
    // 0x05 is the opcode for adding an immediate to eax, so the table address becomes part of the
    // instruction itself and no data offset or name list is involved.
    EXPECT_EQ(Join({0x05}, address(SineTable)), Encode("add eax,table_sine;"));
    EXPECT_EQ(Join({0x05}, address(SawTable)), Encode("add eax , table_saw ;"));
    // One opcode byte and four address bytes; the size does not depend on where the table lies.
    EXPECT_EQ(5, SizeGeneratedText("add eax,table_sine;"));
}

TEST(CAssGenCodeTest, WritesFromThePositionAndLeavesItBehindTheLastByte)
{
    // Filled with 0xAA instead of zeros, so that a write outside the expected range shows up in
    // the final comparison.
    std::vector<std::uint8_t> buffer(16, 0xAA);
    std::int32_t position = 5;
    EncodeGeneratedText("push ebp; mov ebp,edi;", {}, {}, buffer.data(), &position);
    EXPECT_EQ(8, position);
    // Continues at position 8, where the first call stopped. "pop ebp" takes one byte, the unknown
    // statement ends the text, and the position stays at 9 because "ret" is not reached.
    EncodeGeneratedText("pop ebp; nonsense; ret;", {}, {}, buffer.data(), &position);
    EXPECT_EQ(9, position);
    // The five bytes before the start position and the one behind the end must still hold the fill
    // value.
    EXPECT_EQ((Bytes{0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0x55, 0x8B, 0xEF, 0x5D, 0xAA}),
              Bytes(buffer.begin(), buffer.begin() + 10));
}

// The first case is 5 + 4 * 2 = 13 bytes. In the last one the load into edi takes 7 bytes, the
// load into esi is accepted but contributes 0, and "ret" is still counted, which makes 8. An
// unknown statement would have ended the count at 7 instead, as "frobnicate" does in the second
// case.
TEST(CAssGenCodeTest, SizesCountTheStatementsUpToTheFirstUnknownOne)
{
    const struct {
        std::string text;
        std::int32_t size;
    } cases[] = {
        {"mov eax,1234; inc [eax]; inc [eax]; inc [eax]; inc [eax];", 13},
        {"push ebp; frobnicate; ret;", 1},
        {"", 0},
        {"mov edi,dword ptr[ebp+eax*4+8]; mov esi,dword ptr[ebp+eax*4+8]; ret;", 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.size, SizeGeneratedText(c.text)) << c.text;
    // Texts far beyond any code buffer are counted without being stored.
    std::string longText;
    // Each statement has 7 bytes, so the total is 35000, well past the 4096 bytes that Encode
    // provides.
    for (int i = 0; i < 5000; ++i)
        longText += "movaps xmm0,gain;";
    EXPECT_EQ(35000, SizeGeneratedText(longText));
}

TEST(CAssGenCodeTest, TheCallersTextIsNotChanged)
{
    const std::string text = "push ebp; mov ebp,edi; pop ebp; ret;";
    // A separate string to compare with, since the encoder receives the original by reference or
    // copy and a changed character would otherwise go unnoticed.
    const std::string copy = text;
    std::uint8_t buffer[16] = {};
    std::int32_t position = 0;
    EncodeGeneratedText(text, {}, {}, buffer, &position);
    EXPECT_EQ(copy, text);
}

// ---- Programs framed and run for real ----

// Encodes framed programs into bytes that CodeRunner runs on its data block.
class Framed {
public:
    // Adds a cell at a byte offset into the data block and returns the object, so calls can be
    // chained. Both lists must grow together because they are matched by index. Cells used by
    // packed instructions need offsets that are multiples of 16: movaps and packed memory operands
    // fault on an unaligned address. Four floats fill 16 bytes, so neighbouring cells are 16
    // apart.
    Framed& Name(const std::string& name, std::int32_t offset)
    {
        m_names.Add(name);
        m_offsets.Add(offset);
        return *this;
    }
    // Wraps the body in the frame that makes names work: edi arrives with the data block's address
    // and is copied to ebp, the base of each named operand. The body must end in a semicolon and
    // leave the stack balanced, otherwise "pop ebp" and "ret" take the wrong values. It must also
    // contain known statements only, since encoding stops at an unknown one and the closing "pop
    // ebp; ret;" would be missing from the program.
    Bytes Program(const std::string& body) const
    {
        return Encode("push ebp; mov ebp,edi; " + body + " pop ebp; ret;", m_names, m_offsets);
    }
    // Gives the address that a name has inside the running program, so tests can fill inputs
    // before the run and read results after it. The first match wins, as in the encoder. The tests
    // use the result unchecked, so the name must have been added before.
    float* Cell(test::CodeRunner& runner, const std::string& name) const
    {
        for (int i = 0; i < m_names.GetSize(); ++i)
            if (m_names[i] == name)
                return reinterpret_cast<float*>(runner.Data() + m_offsets[i]);
        return nullptr;
    }

private:
    CStringArray m_names;
    CArray<std::int32_t> m_offsets;
};

void SetLanes(float* cell, float a, float b, float c, float d)
{
    // Lane 0 goes to the lowest address, which is where movaps loads the first lane from and where
    // name[0] points.
    cell[0] = a, cell[1] = b, cell[2] = c, cell[3] = d;
}

TEST(CAssGenCodeRunTest, PackedFormsComputeOnAllFourLanes)
{
    test::CodeRunner runner;
    Framed f;
    // Inputs, results and the scratch cell each get 16 bytes of their own, so no store can
    // overwrite a value that is checked later.
    f.Name("a", 16).Name("b", 32).Name("sum", 48).Name("diff", 64).Name("prod", 80).Name("quot", 96).Name("mask", 112)
        .Name("low", 128).Name("high", 144).Name("zero", 160).Name("recip", 176);
    SetLanes(f.Cell(runner, "a"), 1.0f, -2.0f, 3.0f, 8.0f);
    SetLanes(f.Cell(runner, "b"), 4.0f, 2.0f, -1.0f, 2.0f);
    // Starts nonzero, so the zeros found afterwards can only come from the xorps result being
    // stored.
    SetLanes(f.Cell(runner, "zero"), 5.0f, 5.0f, 5.0f, 5.0f);
    // The two-operand forms overwrite their first operand. Each calculation therefore starts from
    // a fresh copy of xmm0, and xmm0 and xmm1 keep a and b to the end, where rcpps still needs b.
    runner.RunBytes(f.Program("movaps xmm0,a; movaps xmm1,b; movaps xmm2,xmm0; addps xmm2,xmm1; movaps sum,xmm2;"
                              "movaps xmm3,xmm0; subps xmm3,b; movaps diff,xmm3;"
                              "movaps xmm4,xmm0; mulps xmm4,xmm1; movaps prod,xmm4;"
                              "movaps xmm5,xmm0; divps xmm5,xmm1; movaps quot,xmm5;"
                              // lanes where a < b (predicate 1): all ones
                              "movaps xmm6,xmm0; cmpps xmm6,b,1; movaps mask,xmm6;"
                              "movaps xmm7,xmm0; minps xmm7,b; movaps low,xmm7;"
                              "movaps xmm7,xmm0; maxps xmm7,b; movaps high,xmm7;"
                              "movaps xmm7,zero; xorps xmm7,xmm7; movaps zero,xmm7;"
                              "rcpps xmm7,xmm1; movaps recip,xmm7;"));
    // Must repeat the values put into the cells above; the expected results are computed from
    // these copies.
    const float a[4] = {1.0f, -2.0f, 3.0f, 8.0f};
    const float b[4] = {4.0f, 2.0f, -1.0f, 2.0f};
    for (int lane = 0; lane < 4; ++lane) {
        EXPECT_EQ(a[lane] + b[lane], f.Cell(runner, "sum")[lane]);
        EXPECT_EQ(a[lane] - b[lane], f.Cell(runner, "diff")[lane]);
        EXPECT_EQ(a[lane] * b[lane], f.Cell(runner, "prod")[lane]);
        EXPECT_EQ(a[lane] / b[lane], f.Cell(runner, "quot")[lane]);
        std::uint32_t mask;
        // Compared as bits, because a lane of all ones is a NaN as a float and would not equal
        // even itself. Here a < b holds in lanes 0 and 1 only.
        std::memcpy(&mask, f.Cell(runner, "mask") + lane, 4);
        EXPECT_EQ(a[lane] < b[lane] ? 0xFFFFFFFFu : 0u, mask);
        EXPECT_EQ(std::min(a[lane], b[lane]), f.Cell(runner, "low")[lane]);
        EXPECT_EQ(std::max(a[lane], b[lane]), f.Cell(runner, "high")[lane]);
        EXPECT_EQ(0.0f, f.Cell(runner, "zero")[lane]);
        EXPECT_NEAR(1.0f / b[lane], f.Cell(runner, "recip")[lane], 0.001f); // an approximation
    }
}

TEST(CAssGenCodeRunTest, MasksAndStackFormsAddressSingleLanes)
{
    test::CodeRunner runner;
    Framed f;
    f.Name("v", 16).Name("m", 32).Name("n", 48).Name("out", 64).Name("count", 80);
    SetLanes(f.Cell(runner, "v"), 1.5f, -1.5f, 2.5f, 4.0f);
    // A lane of all ones keeps its value and a zero lane clears it, so andps turns v into 1.5, 0,
    // 2.5, 0.
    std::uint32_t masks[4] = {0xFFFFFFFF, 0, 0xFFFFFFFF, 0};
    std::memcpy(f.Cell(runner, "m"), masks, 16);
    std::int32_t ints[4] = {3, 5, 7, 9};
    std::memcpy(f.Cell(runner, "n"), ints, 16);
    // Only lanes 1 and 3 of out are overwritten after the andps store: v[0] + v[3] = 1.5 + 4 =
    // 5.5. "fst" stores it without popping, so the second store can be an "fstp", which leaves the
    // floating-point stack empty again. The integer part gives 7 copied through the stack, 5 + 3 =
    // 8, 9 shifted by 2 = 36 and 5 shifted by 3 = 40.
    runner.RunBytes(f.Program("movaps xmm0,v; andps xmm0,m; movaps out,xmm0;"
                              "fld v[0]; fadd v[3]; fst out[1]; fstp out[3];"
                              "fild n[2]; fistp count[0];"
                              "mov eax,n[1]; add eax,n[0]; mov count[1],eax;"
                              "shl n[3],2; mov eax,5; shl eax,3; mov count[2],eax;"));
    const float* out = f.Cell(runner, "out");
    EXPECT_EQ(1.5f, out[0]);
    EXPECT_EQ(5.5f, out[1]);
    EXPECT_EQ(2.5f, out[2]);
    EXPECT_EQ(5.5f, out[3]);
    std::int32_t count[4];
    // The program stored integers in this float cell, so the bits are copied instead of converted.
    std::memcpy(count, f.Cell(runner, "count"), 16);
    EXPECT_EQ(7, count[0]);
    EXPECT_EQ(8, count[1]);
    EXPECT_EQ(40, count[2]);
    std::memcpy(ints, f.Cell(runner, "n"), 16);
    EXPECT_EQ(36, ints[3]);
}

TEST(CAssGenCodeRunTest, ABackwardJumpOfTheSizedBlockRepeatsIt)
{
    // The caller's way to loop: the block ends with the jump, which goes back by the block's size without the
    // jump, minus the jump's own 6 bytes.
    test::CodeRunner runner;
    Framed f;
    f.Name("one", 16).Name("out", 32);
    SetLanes(f.Cell(runner, "one"), 1.0f, 2.0f, 3.0f, 4.0f);
    // "dec eax" sets the zero flag that the jump tests, so it has to stay the last statement in
    // the block that changes the flags.
    const std::string block = "addps xmm0,one; dec eax;";
    // The processor counts the distance from the end of the jump. The block has 7 + 1 = 8 bytes
    // and the jump 6, so -14 leads back to the first byte of addps. With eax starting at 5, the
    // add runs five times.
    const std::int32_t back = -SizeGeneratedText(block) - 6;
    runner.RunBytes(f.Program("xorps xmm0,xmm0; mov eax,5; " + block + " jnz " + std::to_string(back) +
                              "; movaps out,xmm0;"));
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_EQ(5.0f * static_cast<float>(lane + 1), f.Cell(runner, "out")[lane]);
}

// xmm0 starts at 1 and 1 is subtracted at the end, so the result is the number of adds that ran.
// For 0 the first is skipped, for 3 the second, and for -3 neither, which gives 2.
TEST(CAssGenCodeRunTest, ForwardJumpsSkipTheSizedBlockOnTheirCondition)
{
    const struct {
        int eax;
        float expected;
    } cases[] = {{0, 1.0f}, {3, 1.0f}, {-3, 2.0f}};
    for (const auto& c : cases) {
        test::CodeRunner runner;
        Framed f;
        f.Name("one", 16).Name("out", 32);
        SetLanes(f.Cell(runner, "one"), 1.0f, 1.0f, 1.0f, 1.0f);
        const std::string skipped = "addps xmm0,one;";
        // Forward distances need no correction for the jump's own length, since they count from
        // the byte behind it. Here the distance is 7, exactly the one addps.
        const std::string skip = std::to_string(SizeGeneratedText(skipped));
        // jz skips the add when eax is 0; jg skips the second add when eax is above 0.
        runner.RunBytes(f.Program("movaps xmm0,one; mov eax," + std::to_string(c.eax) + "; cmp eax,0; jz " + skip +
                                  "; " + skipped + " cmp eax,0; jg " + skip + "; " + skipped +
                                  " subps xmm0,one; movaps out,xmm0;"));
        EXPECT_EQ(c.expected, f.Cell(runner, "out")[0]) << c.eax;
    }
}

TEST(CAssGenCodeRunTest, TableAdditionReadsTheSharedSineTable)
{
    // Fills the table; without it the program would not read the expected sine values.
    BuildSharedTables();
    test::CodeRunner runner;
    Framed f;
    f.Name("index", 16).Name("out", 32);
    // A quarter of the way through one sine period lies the peak, hence the second check against
    // 1.
    std::int32_t index = kSineTableSize / 4;
    std::memcpy(f.Cell(runner, "index"), &index, 4);
    // The table holds 4-byte floats, so the index is multiplied by 4 before the table's absolute
    // address is added.
    runner.RunBytes(f.Program("mov eax,index[0]; shl eax,2; add eax,table_sine; fld [eax]; fstp out[0];"));
    EXPECT_EQ(SineTable[kSineTableSize / 4], f.Cell(runner, "out")[0]);
    EXPECT_NEAR(1.0f, f.Cell(runner, "out")[0], 1e-6f);
}

TEST(CAssGenCodeRunTest, AbsoluteAddressFormsWriteWhereTheyPoint)
{
    test::CodeRunner runner;
    std::uint8_t* data = runner.Data();
    std::int32_t values[4] = {10, 0x0F0F, 0, 0};
    std::memcpy(data + 16, values, 16);
    // Written in decimal because the number reader takes plain digits. An address with the top bit
    // set still fits, as unsigned values up to 4294967295 are accepted.
    const std::string cell = std::to_string(reinterpret_cast<std::uintptr_t>(data + 16));
    Framed f;
    f.Name("out", 32);
    // eax first holds the cell's address: the value there goes from 10 to 12, and the next
    // integer, 0x0F0F, is masked to 0x0F. Then "mov eax,[eax]" replaces the address by the 12, so
    // the address forms have to come before it. esi is pushed and popped because the caller
    // expects it unchanged. The last store goes to byte 16 + 32 = 48.
    runner.RunBytes(f.Program("mov eax," + cell + "; inc [eax]; inc [eax]; and dword ptr[eax+4],255;"
                              "mov eax,[eax]; mov out[0],eax;"
                              "push esi; mov esi," + cell + "; movaps xmm1,out; movaps dword ptr[esi+32],xmm1;"
                              "pop esi;"));
    std::int32_t read[4];
    // Only the two changed integers are read back; byte 48 is read separately below, where it must
    // hold the copy of out's first lane.
    std::memcpy(read, data + 16, 8);
    EXPECT_EQ(12, read[0]);
    EXPECT_EQ(0x0F, read[1]);
    std::memcpy(read, data + 48, 4);
    EXPECT_EQ(12, read[0]);
}

// The voice loop of a polyphonic section: a table of data blocks, walked backwards; each block's "poly" cell is
// summed into the main block's "mono" cell.
TEST(CAssGenCodeRunTest, AVoiceLoopSumsTheCellsOfEveryBlockInTheTable)
{
    test::CodeRunner main;
    test::CodeRunner voice1(4096);
    test::CodeRunner voice2(4096);
    // The same offset in every voice block: "poly" is encoded as one fixed displacement, and
    // changing ebp selects the block it refers to.
    constexpr std::int32_t kPoly = 64;
    SetLanes(reinterpret_cast<float*>(voice1.Data() + kPoly), 1.0f, 2.0f, 3.0f, 4.0f);
    SetLanes(reinterpret_cast<float*>(voice2.Data() + kPoly), 10.0f, 20.0f, 30.0f, 40.0f);
    // The block table: entry i at byte 128 + 4 * i.
    const std::uint32_t blocks[2] = {static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(voice1.Data())),
                                     static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(voice2.Data()))};
    // Entries are 32-bit addresses, matching the scale of 4 in "ebp+eax*4+128".
    std::memcpy(main.Data() + 128, blocks, 8);
    const CStringArray names{"poly", "mono"};
    const CArray<std::int32_t> offsets{kPoly, 32};
    // Decrementing first turns the count 2 into the indexes 1 and 0. The count must be at least 1,
    // since starting at 0 would load entry -1. ebp points to a voice block only around the add; it
    // has to be restored before the next round, because the table is read relative to the main
    // block.
    const std::string body = "dec eax; mov edi,dword ptr[ebp+eax*4+128]; push ebp; mov ebp,edi; addps xmm0,poly;"
                             "pop ebp; cmp eax,0;";
    // Built without Framed, but with the same frame. "jg" repeats the body while eax is above 0,
    // and its distance goes back over the body and the jump's 6 bytes. xmm0 is cleared once
    // outside the loop, so it collects the sum of all voices.
    const std::string text = "push ebp; mov ebp,edi; xorps xmm0,xmm0; mov eax,2; " + body + " jg " +
                             std::to_string(-SizeGeneratedText(body) - 6) +
                             "; movaps mono,xmm0; pop ebp; ret;";
    main.RunBytes(Encode(text, names, offsets));
    const float* mono = reinterpret_cast<const float*>(main.Data() + 32);
    // Lane 0 is 1 + 10 from the two voices; lanes are not mixed with each other.
    EXPECT_EQ(11.0f, mono[0]);
    EXPECT_EQ(22.0f, mono[1]);
    EXPECT_EQ(33.0f, mono[2]);
    EXPECT_EQ(44.0f, mono[3]);
}

TEST(CAssGenCodeRunTest, IndexedStoresAndCallsThroughRegisters)
{
    // Aligned to 16 because the program reads and writes it with movaps.
    alignas(16) static float data[64] = {};
    ExecutableBuffer buffer(4096);
    // A routine at byte 256 that doubles xmm0 and returns.
    const Bytes routine = Encode("addps xmm0,xmm0; ret;");
    // The absolute address of the routine, needed as an immediate because the calls go through a
    // register. The program in front of it must stay shorter than 256 bytes.
    const std::string at = std::to_string(reinterpret_cast<std::uintptr_t>(buffer.Data() + 256));
    const CStringArray names{"in"};
    const CArray<std::int32_t> offsets{16};
    // Calls the routine twice, so xmm0 leaves as 4 times the input. esi is saved around its use.
    // edi may be overwritten without saving its value first, because the frame has already copied
    // the data address to ebp.
    const Bytes program = Encode("push ebp; mov ebp,edi; movaps xmm0,in; push esi; mov esi," + at +
                                     "; call esi; pop esi; mov edi," + at +
                                     "; call edi; mov eax,8; movaps dword ptr[ebp+eax*4+32],xmm0;"
                                     "pop ebp; ret;",
                                 names, offsets);
    // Both pieces are copied before the buffer is made executable, and the call comes after that.
    std::memcpy(buffer.Data(), program.data(), program.size());
    std::memcpy(buffer.Data() + 256, routine.data(), routine.size());
    buffer.MakeExecutable();
    // Float 4 is byte 16, the offset of "in".
    SetLanes(data + 4, 1.0f, 2.0f, 3.0f, 4.0f);
    CallGeneratedCode(buffer.Data(), data, 0);
    // Stored at 32 + 8 * 4 = 64 bytes: floats 16 to 19.
    EXPECT_EQ(4.0f, data[16]);
    EXPECT_EQ(8.0f, data[17]);
    EXPECT_EQ(12.0f, data[18]);
    EXPECT_EQ(16.0f, data[19]);
}

} // namespace
} // namespace korvane
