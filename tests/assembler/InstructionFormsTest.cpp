// Every instruction form of the dialect with the bytes the table gives for it, variables bound at offset 48 (0x30),
// cross-checked against GNU as in the same run.
#include "assembler/AssemblerGrammar.h"
#include "assembler/CAssCode.h"
#include "assembler/CAssCodeSize.h"
#include "assembler/CCode.h"
#include "assembler/InstructionForms.h"
#include "runtime/SharedTables.h"
#include "runtime/WaveTables.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace korvane {
namespace {

// One row of the case table. The same entry serves the byte check, the size check and the
// comparison with GNU as, so a new form needs only one new entry to be tested in all three.
struct FormCase {
    // Checked separately from the bytes, because a statement that writes nothing must still match
    // its row.
    int row;          // the table row the statement must match
    const char* text; // our statement(s)
    // Multi-byte values stand low byte first: 1000 is 0x3E8 and appears as E8 03 00 00. The empty
    // string marks register choices that a row accepts but has no encoding for, such as "add
    // ebx,eax;" in row 3.
    const char* bytes; // hexadecimal bytes, "@sine" "@saw" "@tri" for a table address; "" writes nothing
    // {disp32} asks for the four-byte displacement, since GNU as would shorten 48 to one byte, and
    // {load} picks the opcode whose destination is the register field. There is no such prefix for
    // "add eax,4", which GNU as writes with a one-byte immediate, so that entry is null.
    const char* gnu;   // the same in GNU as Intel syntax; null where GNU picks another encoding
};

// With v at 48, v[1] is the lane four bytes further on, at 52 or 0x34. Jump distances count from
// the end of the six-byte jump: "lp: jg lp;" needs -6, and with the two bytes of fld1 in between
// the distance is -8, or F8 FF FF FF. An immediate that fills one byte keeps its low eight bits,
// so a shift by 258 is written as 02. The fprem row has the bytes of GNU's fprem1, the remainder
// that rounds its quotient to nearest.
const FormCase kCases[] = {
    {1, "addps xmm2,xmm5;", "0F 58 D5", "addps xmm2,xmm5"},
    {2, "addps xmm2,v;", "0F 58 95 30 00 00 00", "{disp32} addps xmm2,[ebp+48]"},
    {3, "add eax,ebx;", "03 C3", "{load} add eax,ebx"},
    {3, "add ebx,eax;", "", ""},
    {4, "add eax,1000;", "05 E8 03 00 00", "add eax,1000"},
    {4, "add eax,sine;", "05 @sine", "add eax,@sine"},
    {4, "add eax,4;", "05 04 00 00 00", nullptr},
    {4, "add ebx,4;", "", ""},
    {5, "add eax,v[1];", "03 85 34 00 00 00", "{disp32} add eax,[ebp+52]"},
    {6, "andnps xmm1,xmm7;", "0F 55 CF", "andnps xmm1,xmm7"},
    {7, "andps xmm0,xmm3;", "0F 54 C3", "andps xmm0,xmm3"},
    {8, "andps xmm4,v;", "0F 54 A5 30 00 00 00", "{disp32} andps xmm4,[ebp+48]"},
    {9, "and eax,65535;", "25 FF FF 00 00", "and eax,65535"},
    {9, "and eax,sine;", "25 @sine", "and eax,@sine"},
    {10, "call eax;", "FF D0", "call eax"},
    {10, "call ebx;", "", ""},
    {11, "cmp eax,1000;", "3D E8 03 00 00", "cmp eax,1000"},
    {11, "cmp eax,0;", "3D 00 00 00 00", nullptr},
    {12, "cmp eax,ebx;", "3B C3", "{load} cmp eax,ebx"},
    {12, "cmp ebx,eax;", "3B D8", "{load} cmp ebx,eax"},
    {12, "cmp ecx,eax;", "", ""},
    {13, "cmpps xmm1,xmm2,5;", "0F C2 CA 05", "cmpps xmm1,xmm2,5"},
    {14, "cmpps xmm1,v,5;", "0F C2 8D 30 00 00 00 05", "{disp32} cmpps xmm1,[ebp+48],5"},
    {15, "cvtps2dq xmm2,xmm0;", "66 0F 5B D0", "cvtps2dq xmm2,xmm0"},
    {16, "cvtdq2ps xmm0,xmm2;", "0F 5B C2", "cvtdq2ps xmm0,xmm2"},
    {17, "cvtps2dq xmm2,v;", "66 0F 5B 95 30 00 00 00", "{disp32} cvtps2dq xmm2,[ebp+48]"},
    {18, "cvtdq2ps xmm0,v;", "0F 5B 85 30 00 00 00", "{disp32} cvtdq2ps xmm0,[ebp+48]"},
    {19, "divps xmm3,xmm1;", "0F 5E D9", "divps xmm3,xmm1"},
    {20, "divps xmm3,v;", "0F 5E 9D 30 00 00 00", "{disp32} divps xmm3,[ebp+48]"},
    {21, "fld1;", "D9 E8", "fld1"},
    {22, "fstp st(1);", "DD D9", "fstp st(1)"},
    {23, "fld st(3);", "D9 C3", "fld st(3)"},
    {24, "f2xm1;", "D9 F0", "f2xm1"},
    {25, "fscale;", "D9 FD", "fscale"},
    {26, "fyl2x;", "D9 F1", "fyl2x"},
    {27, "fldlg2;", "D9 EC", "fldlg2"},
    {28, "frndint;", "D9 FC", "frndint"},
    {29, "fprem;", "D9 F5", "fprem1"},
    {30, "fcos;", "D9 FF", "fcos"},
    {31, "fild v[1];", "DB 85 34 00 00 00", "{disp32} fild dword ptr [ebp+52]"},
    {32, "fistp v[2];", "DB 9D 38 00 00 00", "{disp32} fistp dword ptr [ebp+56]"},
    {33, "fist v[3];", "DB 95 3C 00 00 00", "{disp32} fist dword ptr [ebp+60]"},
    {34, "fld v[2];", "D9 85 38 00 00 00", "{disp32} fld dword ptr [ebp+56]"},
    {35, "fld [eax];", "D9 00", "fld dword ptr [eax]"},
    {35, "fld [ebx];", "", ""},
    {36, "fstp [eax];", "D9 18", "fstp dword ptr [eax]"},
    {37, "fptan;", "D9 F2", "fptan"},
    {38, "fsin;", "D9 FE", "fsin"},
    {39, "fsincos;", "D9 FB", "fsincos"},
    {40, "fsub;", "DE E9", "fsubp st(1),st"},
    {41, "float v[4]; fstp v[eax];", "D9 9C 05 30 00 00 00", "{disp32} fstp dword ptr [ebp+eax*1+48]"},
    {42, "fstp v[1];", "D9 9D 34 00 00 00", "{disp32} fstp dword ptr [ebp+52]"},
    {43, "fst v[0];", "D9 95 30 00 00 00", "{disp32} fst dword ptr [ebp+48]"},
    {44, "fxch;", "D9 C9", "fxch st(1)"},
    {45, "fmul;", "DE C9", "fmulp st(1),st"},
    {46, "fadd;", "DE C1", "faddp st(1),st"},
    {47, "float v[4]; fld v[eax];", "D9 84 05 30 00 00 00", "{disp32} fld dword ptr [ebp+eax*1+48]"},
    {48, "inc [eax];", "FF 00", "inc dword ptr [eax]"},
    {49, "lp: fld1; jnz lp;", "D9 E8 0F 85 F8 FF FF FF", "1: fld1\n{disp32} jnz 1b"},
    {50, "jz end; fld1; end:", "0F 84 02 00 00 00 D9 E8", "{disp32} jz 1f\nfld1\n1:"},
    {51, "lp: jg lp;", "0F 8F FA FF FF FF", "1: {disp32} jg 1b"},
    {52, "lp: jng lp;", "0F 8E FA FF FF FF", "1: {disp32} jng 1b"},
    {53, "lp: jl lp;", "0F 8C FA FF FF FF", "1: {disp32} jl 1b"},
    {54, "lp: jnl lp;", "0F 8D FA FF FF FF", "1: {disp32} jnl 1b"},
    {55, "jnz -6;", "0F 85 FA FF FF FF", "{disp32} jnz ."},
    {55, "jnz 12;", "0F 85 0C 00 00 00", "{disp32} jnz .+18"},
    {56, "maxps xmm0,v;", "0F 5F 85 30 00 00 00", "{disp32} maxps xmm0,[ebp+48]"},
    {57, "minps xmm6,v;", "0F 5D B5 30 00 00 00", "{disp32} minps xmm6,[ebp+48]"},
    {58, "movd eax,xmm2;", "66 0F 7E D0", "movd eax,xmm2"},
    {58, "movd ebx,xmm2;", "", ""},
    {59, "mov [eax],ebp;", "89 28", "mov [eax],ebp"},
    {59, "mov [ebx],eax;", "89 03", "mov [ebx],eax"},
    {59, "mov [ebx],edx;", "89 13", "mov [ebx],edx"},
    {59, "mov [eax],ebx;", "", ""},
    {60, "mov eax,[ebp+16];", "8B 85 10 00 00 00", "{disp32} mov eax,[ebp+16]"},
    {61, "mov eax,ecx;", "8B C1", "{load} mov eax,ecx"},
    {61, "mov ebx,eax;", "8B D8", "{load} mov ebx,eax"},
    {61, "mov ecx,eax;", "8B C8", "{load} mov ecx,eax"},
    {61, "mov ebx,ecx;", "", ""},
    {62, "mov eax,v[2];", "8B 85 38 00 00 00", "{disp32} mov eax,[ebp+56]"},
    {62, "mov ebx,v[0];", "", ""},
    {63, "mov v[1],eax;", "89 85 34 00 00 00", "{disp32} mov [ebp+52],eax"},
    {64, "mov eax,5;", "B8 05 00 00 00", "mov eax,5"},
    {64, "mov ebx,5;", "BB 05 00 00 00", "mov ebx,5"},
    {64, "mov eax,-2147483648;", "B8 00 00 00 80", "mov eax,-2147483648"},
    {64, "mov eax,triangle;", "B8 @tri", "mov eax,@tri"},
    {64, "mov ecx,5;", "", ""},
    {65, "mov eax,[eax];", "8B 00", "mov eax,[eax]"},
    {65, "mov ebx,[eax];", "8B 18", "mov ebx,[eax]"},
    {65, "mov ecx,[eax];", "8B 08", "mov ecx,[eax]"},
    {65, "mov edx,[eax];", "", ""},
    {66, "mov [eax],1000;", "C7 00 E8 03 00 00", "mov dword ptr [eax],1000"},
    {66, "mov [eax],sawtooth;", "C7 00 @saw", "mov dword ptr [eax],@saw"},
    {67, "minps xmm1,[eax];", "0F 5D 08", "minps xmm1,[eax]"},
    {67, "minps xmm1,[ebx];", "0F 5D 0B", "minps xmm1,[ebx]"},
    {68, "movaps [eax],xmm3;", "0F 29 18", "movaps [eax],xmm3"},
    {68, "movaps [ebx],xmm3;", "0F 29 1B", "movaps [ebx],xmm3"},
    {69, "movaps xmm2,[eax];", "0F 28 10", "movaps xmm2,[eax]"},
    {69, "movaps xmm2,[ebx];", "0F 28 13", "movaps xmm2,[ebx]"},
    {70, "float v[4]; movaps v[eax],xmm5;", "0F 29 AC 05 30 00 00 00", "{disp32} movaps [ebp+eax*1+48],xmm5"},
    {71, "float v[4]; movaps xmm3,v[eax];", "0F 28 9C 05 30 00 00 00", "{disp32} movaps xmm3,[ebp+eax*1+48]"},
    {72, "movaps xmm1,xmm0;", "0F 28 C8", "{load} movaps xmm1,xmm0"},
    {73, "movaps v,xmm3;", "0F 29 9D 30 00 00 00", "{disp32} movaps [ebp+48],xmm3"},
    {74, "movaps xmm1,v;", "0F 28 8D 30 00 00 00", "{disp32} movaps xmm1,[ebp+48]"},
    {75, "paddd xmm2,v;", "66 0F FE 95 30 00 00 00", "{disp32} paddd xmm2,[ebp+48]"},
    {76, "pand xmm2,v;", "66 0F DB 95 30 00 00 00", "{disp32} pand xmm2,[ebp+48]"},
    {77, "pslld xmm2,2;", "66 0F 72 F2 02", "pslld xmm2,2"},
    {78, "mulps xmm0,xmm1;", "0F 59 C1", "mulps xmm0,xmm1"},
    {79, "mulps xmm0,v;", "0F 59 85 30 00 00 00", "{disp32} mulps xmm0,[ebp+48]"},
    {80, "orps xmm5,xmm6;", "0F 56 EE", "orps xmm5,xmm6"},
    {81, "orps xmm5,v;", "0F 56 AD 30 00 00 00", "{disp32} orps xmm5,[ebp+48]"},
    {82, "push eax;", "50", "push eax"},
    {82, "push ecx;", "51", "push ecx"},
    {82, "push ebx;", "53", "push ebx"},
    {82, "push ebp;", "55", "push ebp"},
    {82, "push edx;", "", ""},
    {83, "pop eax;", "58", "pop eax"},
    {83, "pop ecx;", "59", "pop ecx"},
    {83, "pop ebx;", "5B", "pop ebx"},
    {83, "pop ebp;", "5D", "pop ebp"},
    {84, "rcpps xmm0,xmm0;", "0F 53 C0", "rcpps xmm0,xmm0"},
    {85, "rdtsc;", "0F 31", "rdtsc"},
    {86, "shl eax,13;", "C1 E0 0D", "shl eax,13"},
    {86, "shl eax,258;", "C1 E0 02", nullptr},
    {87, "shr eax,3;", "C1 E8 03", "shr eax,3"},
    {88, "subps xmm7,xmm0;", "0F 5C F8", "subps xmm7,xmm0"},
    {89, "sub eax,1000;", "2D E8 03 00 00", "sub eax,1000"},
    {90, "subps xmm7,v;", "0F 5C BD 30 00 00 00", "{disp32} subps xmm7,[ebp+48]"},
    {91, "sqrtps xmm1,xmm2;", "0F 51 CA", "sqrtps xmm1,xmm2"},
    {92, "shufps xmm2,xmm2,57;", "0F C6 D2 39", "shufps xmm2,xmm2,57"},
};

// A token other than @sine and @saw counts as the triangle table, so a new table needs its own
// branch here. The address is cut to the 32 bits an operand can hold.
std::uint32_t TableAddress(const std::string& token)
{
    const float* table = token == "@sine" ? SineTable : token == "@saw" ? SawTable : TriangleTable;
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(table));
}

// Turns the notation of the case table into bytes. An empty text gives an empty vector, which is
// what the cases that write nothing are compared with.
std::vector<std::uint8_t> ExpectedBytes(const std::string& text)
{
    std::vector<std::uint8_t> bytes;
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        if (word[0] == '@') {
            // The address goes out low byte first, as in an x86 immediate: 0x12345678 would become
            // 78 56 34 12.
            const std::uint32_t address = TableAddress(word);
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<std::uint8_t>(address >> (8 * i)));
        } else {
            bytes.push_back(static_cast<std::uint8_t>(std::stoul(word, nullptr, 16)));
        }
    }
    return bytes;
}

// Works on its own copy of the line and puts the decimal address in place of each token. The
// search ends because a decimal number never contains a token again.
std::string GnuLine(std::string line)
{
    for (const char* token : {"@sine", "@saw", "@tri"})
        for (std::size_t at = line.find(token); at != std::string::npos; at = line.find(token))
            line.replace(at, std::strlen(token), std::to_string(TableAddress(token)));
    return line;
}

// Records which table row each instruction statement matched.
class RowRecorder : public CAssemblerListener {
public:
    // The form is read only for instructions, so labels and declarations add no row.
    bool OnStatement(const CStatement& statement) override
    {
        if (statement.kind == CStatement::kInstruction)
            rows.push_back(statement.form->number);
        // True lets the parse go on to later statements. The case for row 49 depends on it,
        // because its jnz comes after an fld1.
        return true;
    }
    std::vector<int> rows;
};

// Only parses the text and writes no code. A case can give several rows, "lp: fld1; jnz lp;" gives
// 21 and 49, so the caller searches the list for its row.
std::vector<int> MatchedRows(const std::string& text)
{
    RowRecorder recorder;
    ParseAssemblerText(text.c_str(), recorder);
    return recorder.rows;
}

// Assembles the case and binds every variable at 48 (the cases have one variable).
std::vector<std::uint8_t> AssembleCase(const FormCase& formCase)
{
    // The displacements depend on the offsets set below, so the bytes are copied only after every
    // variable is bound.
    std::unique_ptr<CCode> code = AssembleCode(formCase.text);
    for (int i = 0; i < code->GetVarCount(); ++i)
        code->SetVarOffset(code->GetVar(i)->GetName(), 48);
    // The cases name no stage, and their code lands in stage 1. The bytes are copied because the
    // code object is destroyed on return.
    return std::vector<std::uint8_t>(code->GetStageCode(1), code->GetStageCode(1) + code->GetStageLength(1));
}

// Row numbers start at 1 and follow the table order, so a row inserted in the middle shifts the
// numbers the cases below refer to. There are fewer mnemonics than rows because one mnemonic can
// have several forms, as add does in rows 3 to 5.
TEST(InstructionFormsTest, TableHasTheFormsInOrder)
{
    const std::vector<CInstructionForm>& forms = GetInstructionForms();
    ASSERT_EQ(92u, forms.size());
    std::set<std::string> mnemonics;
    for (std::size_t i = 0; i < forms.size(); ++i) {
        EXPECT_EQ(static_cast<int>(i) + 1, forms[i].number);
        mnemonics.insert(forms[i].mnemonic);
    }
    EXPECT_EQ(59u, mnemonics.size());
}

TEST(InstructionFormsTest, EveryFormWritesItsBytes)
{
    // Collects the rows that have a case. With row numbers from 1 to 92, a size of 92 means that
    // no form is left untested.
    std::set<int> covered;
    for (const FormCase& formCase : kCases) {
        SCOPED_TRACE(formCase.text);
        const std::vector<int> rows = MatchedRows(formCase.text);
        EXPECT_NE(rows.end(), std::find(rows.begin(), rows.end(), formCase.row));
        covered.insert(formCase.row);
        EXPECT_EQ(ExpectedBytes(formCase.bytes), AssembleCase(formCase));
    }
    EXPECT_EQ(92u, covered.size());
}

// The size pass must agree with the bytes even for statements that write nothing, since its counts
// are what a code object is created with before the encoding pass fills it. Only sizes[1] is
// compared, the stage the cases assemble into.
TEST(InstructionFormsTest, SizePassCountsWhatTheEncodingPassWrites)
{
    for (const FormCase& formCase : kCases) {
        SCOPED_TRACE(formCase.text);
        CStringArray names;
        CArray<std::uint16_t> offsets;
        std::int32_t sizes[4] = {0, 0, 0, 0};
        SizeAssemblerText(formCase.text, sizes[0], sizes[1], sizes[2], sizes[3], names, offsets);
        EXPECT_EQ(static_cast<std::int32_t>(ExpectedBytes(formCase.bytes).size()), sizes[1]);
    }
}

// Both tools must answer: as builds the object file and objcopy extracts the raw code from it.
// Their output is discarded and only the exit status counts.
bool HaveGnuAs()
{
    return std::system("as --version >/dev/null 2>&1 && objcopy --version >/dev/null 2>&1") == 0;
}

TEST(InstructionFormsTest, GnuAsWritesTheSameBytes)
{
    // A machine without the tools skips this comparison; the tests above still check the bytes
    // written in the table.
    if (!HaveGnuAs())
        GTEST_SKIP() << "GNU as is not installed";
    // Each case that writes bytes gets a 32-byte slot, filled with int3 after its bytes.
    const test::TempFolder folder;
    const std::filesystem::path& dir = folder.Path();
    // Keeps the cases in the order in which they go into the source, so the n-th entry here
    // belongs to the n-th slot of the binary.
    std::vector<const FormCase*> checked;
    {
        // The inner block closes the stream before the assembler starts, so the file is complete
        // on disk by then.
        std::ofstream source(dir / "forms.s");
        for (const FormCase& formCase : kCases) {
            // The null test has to come first, as the second condition reads the string.
            if (formCase.gnu == nullptr || *formCase.gnu == 0)
                continue;
            checked.push_back(&formCase);
            source << GnuLine(formCase.gnu) << "\n.balign 32, 0xCC\n";
        }
    }
    // The options select 32-bit code, Intel syntax and register names without a percent sign. The
    // text section is then written without headers, so slot n starts at byte 32*n of the file.
    const std::string command = "cd '" + dir.string() +
                                "' && as --32 -msyntax=intel -mnaked-reg -o forms.o forms.s && "
                                "objcopy -O binary -j .text forms.o forms.bin";
    ASSERT_EQ(0, std::system(command.c_str()));
    std::ifstream binary(dir / "forms.bin", std::ios::binary);
    const std::vector<std::uint8_t> gnu((std::istreambuf_iterator<char>(binary)), std::istreambuf_iterator<char>());

    std::size_t slot = 0;
    for (const FormCase* formCase : checked) {
        SCOPED_TRACE(formCase->text);
        const std::vector<std::uint8_t> ours = AssembleCase(*formCase);
        // Stops the test if the file is too short, because the iterators below would otherwise run
        // past its end.
        ASSERT_LE(slot + 32, gnu.size());
        EXPECT_EQ(ours, std::vector<std::uint8_t>(gnu.begin() + static_cast<std::ptrdiff_t>(slot),
                                                  gnu.begin() + static_cast<std::ptrdiff_t>(slot + ours.size())));
        // Comparing only as many bytes as we wrote would miss a longer GNU encoding. A two-byte
        // instruction must therefore be followed by 30 fill bytes.
        for (std::size_t i = slot + ours.size(); i < slot + 32; ++i)
            EXPECT_EQ(0xCC, gnu[i]) << "GNU as wrote more bytes";
        slot += 32;
    }
    // The file must end with the last slot, so nothing follows the checked cases.
    EXPECT_EQ(gnu.size(), slot);
}

} // namespace
} // namespace korvane
