// The dialect as both passes read it: statements, declarations, labels, stages, and where a text stops.
#include "AssemblerTestHelpers.h"

#include "runtime/SharedTables.h"
#include "runtime/WaveTables.h"
#include "platform/MessageBox.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace korvane {
namespace {

using test::SizeText;
using test::StageBytes;
using test::VarNames;
using Bytes = std::vector<std::uint8_t>;

// Keeps the low 32 bits of the pointer, the width in which int variables and instruction operands
// hold a table address.
std::uint32_t Address(const float* table)
{
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(table));
}

// Copied with memcpy because an operand can start at any byte offset, aligned or not.
std::uint32_t DwordAt(const CCode& code, int stage, int offset)
{
    std::uint32_t value = 0;
    std::memcpy(&value, code.GetStageCode(stage) + offset, 4);
    return value;
}

TEST(AssemblerPassesTest, EmptyTextsAssembleToNothing)
{
    // Blanks, line ends and both comment forms count as nothing, also when mixed and when the text
    // ends inside a line comment.
    for (const char* text : {"", "  \r\n\t", "// only a comment", "/* block */ // line\n /**/"}) {
        SCOPED_TRACE(text);
        const test::SizeResult size = SizeText(text);
        EXPECT_EQ((std::array<std::int32_t, 4>{0, 0, 0, 0}), size.sizes);
        EXPECT_EQ(0, size.labelNames.GetSize());
        std::unique_ptr<CCode> code = AssembleCode(text);
        for (int stage = 0; stage < 4; ++stage)
            EXPECT_EQ(0, code->GetStageLength(stage));
        EXPECT_EQ(0, code->GetVarCount());
    }
}

// Follows one small program through its whole result: connector lists, variables, code bytes and
// the places to patch once variables have offsets.
TEST(AssemblerPassesTest, ProgramGivesConnectorsVariablesBytesAndReferences)
{
    std::unique_ptr<CCode> code = AssembleCode("polyin in0; streamout out0; float half=0.5; movaps xmm0,in0; "
                                               "mulps xmm0,half; movaps out0,xmm0;");
    EXPECT_EQ(std::vector<std::string>{"in0"}, code->GetInputNames().Items());
    EXPECT_EQ(std::vector<std::uint16_t>{5}, code->GetInputKinds().Items());
    EXPECT_EQ(std::vector<std::string>{"out0"}, code->GetOutputNames().Items());
    EXPECT_EQ(std::vector<std::uint16_t>{39}, code->GetOutputKinds().Items());
    // The connector declarations make no variables; in0 and out0 appear when an operand first uses
    // them, which puts them after the declared half.
    EXPECT_EQ((std::vector<std::string>{"half", "in0", "out0"}), VarNames(*code));
    EXPECT_EQ(0.5f, static_cast<CFloatVar*>(code->FindVar("half"))->GetValue());
    EXPECT_EQ(0.0f, static_cast<CFloatVar*>(code->FindVar("in0"))->GetValue());
    // Three instructions of 7 bytes: two opcode bytes, the addressing byte 0x85 and a 32-bit
    // displacement, still 0 because no variable has an offset yet.
    EXPECT_EQ((Bytes{0x0F, 0x28, 0x85, 0, 0, 0, 0, 0x0F, 0x59, 0x85, 0, 0, 0, 0, 0x0F, 0x29, 0x85, 0, 0, 0, 0}),
              StageBytes(*code, 1));
    const struct {
        const char* name;
        int offset;
    } refs[] = {{"in0", 3}, {"half", 10}, {"out0", 17}};
    // A reference points at the displacement, 3 bytes into its instruction: 0 + 3, 7 + 3 and 14 +
    // 3.
    for (const auto& ref : refs) {
        const CVar* var = code->FindVar(ref.name);
        ASSERT_EQ(1, var->GetRefCount());
        EXPECT_EQ(ref.offset, var->GetRefCodeOffset(0));
        EXPECT_EQ(0, var->GetRefElement(0));
        EXPECT_EQ(1, var->GetRefStage(0));
    }
}

// The operand creates an x of value 0, and the later declaration adds a second x instead of
// filling the first. FindVar answers the first one, which also holds the reference.
TEST(AssemblerPassesTest, DeclarationsCreateVariablesWithoutLookingUp)
{
    std::unique_ptr<CCode> code = AssembleCode("movaps xmm0,x; float x=2.0;");
    ASSERT_EQ((std::vector<std::string>{"x", "x"}), VarNames(*code));
    EXPECT_EQ(0.0f, static_cast<CFloatVar*>(code->FindVar("x"))->GetValue());
    EXPECT_EQ(1, code->GetVar(0)->GetRefCount());
    EXPECT_EQ(2.0f, static_cast<CFloatVar*>(code->GetVar(1))->GetValue());
    EXPECT_EQ(0, code->GetVar(1)->GetRefCount());
}

// An initialiser must not carry over to the next array: b follows a random array and is still
// zero-filled.
TEST(AssemblerPassesTest, ArrayInitialisersBelongToTheirOwnDeclaration)
{
    std::unique_ptr<CCode> code = AssembleCode("float a[4]=rand(0,1); float b[4]; float c[3]=2.5; float d[2]=rand(-1,.5);");
    const auto array = [&](const char* name) { return static_cast<CArrayVar*>(code->FindVar(name)); };
    EXPECT_EQ(CArrayVar::kRandom, array("a")->GetMode());
    EXPECT_EQ(0.0f, array("a")->GetLow());
    EXPECT_EQ(1.0f, array("a")->GetHigh());
    EXPECT_EQ(CArrayVar::kZero, array("b")->GetMode());
    EXPECT_EQ(4, array("b")->GetElementCount());
    EXPECT_EQ(CArrayVar::kConstant, array("c")->GetMode());
    EXPECT_EQ(2.5f, array("c")->GetConstant());
    // An element takes a 16-byte cell, so three elements need 48 bytes.
    EXPECT_EQ(3 * 16, array("c")->GetCellSize());
    EXPECT_EQ(-1.0f, array("d")->GetLow());
    EXPECT_EQ(0.5f, array("d")->GetHigh());
}

// A table name is turned into its address at once, held in a signed int and cast back here for
// comparison.
TEST(AssemblerPassesTest, IntDeclarationsTakeIntegersOrTableAddresses)
{
    std::unique_ptr<CCode> code = AssembleCode("int p=-5; int t=sine; int s=sawtooth;");
    EXPECT_EQ(-5, static_cast<CIntVar*>(code->FindVar("p"))->GetValue());
    EXPECT_EQ(Address(SineTable), static_cast<std::uint32_t>(static_cast<CIntVar*>(code->FindVar("t"))->GetValue()));
    EXPECT_EQ(Address(SawTable), static_cast<std::uint32_t>(static_cast<CIntVar*>(code->FindVar("s"))->GetValue()));
    // Table names in declarations leave no fixup, unlike table names used as instruction operands.
    EXPECT_EQ(0, code->GetWaveFixupKinds().GetSize());
}

// The values are compared exactly, so 0.1 must round to the same float as the compiler's literal.
TEST(AssemblerPassesTest, RealsAreReadInEveryNotation)
{
    const struct {
        const char* text;
        float value;
    } cases[] = {{"1.5", 1.5f}, {".5", 0.5f}, {"5.", 5.0f}, {"3", 3.0f}, {"-2.5E-1", -0.25f}, {"+1e3", 1000.0f},
                 {"0.1", 0.1f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<CCode> code = AssembleCode(std::string("float x=") + c.text + ";");
        ASSERT_EQ(1, code->GetVarCount());
        EXPECT_EQ(c.value, static_cast<CFloatVar*>(code->GetVar(0))->GetValue());
    }
}

// Switches LC_NUMERIC to a locale with a decimal comma for its lifetime: an installed one, or one built with
// localedef in a temporary folder.
class CommaLocale {
public:
    // Tries the installed locales first and builds one only when none can be set. If building
    // fails too, the locale stays as it was and Active() tells the test to skip.
    CommaLocale()
    {
        const char* current = std::setlocale(LC_NUMERIC, nullptr);
        // Copied into a string because a later setlocale call may overwrite the text behind the
        // returned pointer.
        m_saved = current != nullptr ? current : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
            if (std::setlocale(LC_NUMERIC, name) != nullptr)
                return;
        // The output directory bears the locale's name, since setlocale looks for that name below
        // LOCPATH.
        const std::string build = "localedef -i de_DE -f UTF-8 '" + (m_folder / "de_DE.UTF-8") + "' >/dev/null 2>&1";
        if (std::system(build.c_str()) != 0)
            return;
        ::setenv("LOCPATH", m_folder.Path().c_str(), 1);
        // Tells the destructor that LOCPATH was set here and has to be removed again.
        m_changedPath = true;
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    }
    // The body runs before the members are destroyed, so the locale is switched back while the
    // temporary folder still exists.
    ~CommaLocale()
    {
        std::setlocale(LC_NUMERIC, m_saved.c_str());
        if (m_changedPath)
            ::unsetenv("LOCPATH");
    }
    // Tests the effect itself by printing 1.5, so it holds for an installed locale and a built one
    // alike.
    bool Active() const
    {
        char text[16];
        std::snprintf(text, sizeof text, "%.1f", 1.5);
        return std::string(text) == "1,5";
    }

private:
    test::TempFolder m_folder;
    std::string m_saved;
    bool m_changedPath = false;
};

// With a decimal comma in force, a locale-dependent parser would stop at the point and read 1.5 as
// 1. The listing is checked as well, since printing depends on the locale in the same way.
TEST(AssemblerPassesTest, RealsIgnoreTheProcessLocale)
{
    const CommaLocale locale;
    if (!locale.Active())
        GTEST_SKIP() << "no locale with a decimal comma can be set";
    std::unique_ptr<CCode> code = AssembleCode("float x=1.5; float y[2]=rand(-0.5,2.25);");
    EXPECT_EQ(1.5f, static_cast<CFloatVar*>(code->GetVar(0))->GetValue());
    EXPECT_EQ(-0.5f, static_cast<CArrayVar*>(code->GetVar(1))->GetLow());
    const std::string listing = code->GetListing();
    EXPECT_NE(std::string::npos, listing.find("x=1.500000\r\n"));
    EXPECT_NE(std::string::npos, listing.find("y[2]=rand(-0.500000,2.250000)\r\n"));
}

// Keywords are matched as literal text: "floatx" is float followed by the name x, and "stage2"
// equals "stage 2". The second stage statement goes on in the same buffer, so fsin follows fld1.
TEST(AssemblerPassesTest, LiteralTokensNeedNoSeparator)
{
    std::unique_ptr<CCode> code = AssembleCode("floatx=1; stage2; fld1; stage 2; fsin;");
    EXPECT_EQ(std::vector<std::string>{"x"}, VarNames(*code));
    EXPECT_EQ((Bytes{0xD9, 0xE8, 0xD9, 0xFE}), StageBytes(*code, 2));
}

// A text begins in stage 1. Coming back to a stage appends to it: stage 1 gets fld1 and fxch,
// stage 3 gets fsin and fsub, and the size pass must count the same 2, 4, 0 and 4 bytes.
TEST(AssemblerPassesTest, StagesContinueWhereTheyLeftOff)
{
    std::unique_ptr<CCode> code = AssembleCode("fld1; stage 3; fsin; stage 0; fcos; stage 1; fxch; stage 3; fsub;");
    EXPECT_EQ((Bytes{0xD9, 0xFF}), StageBytes(*code, 0));
    EXPECT_EQ((Bytes{0xD9, 0xE8, 0xD9, 0xC9}), StageBytes(*code, 1));
    EXPECT_EQ(Bytes{}, StageBytes(*code, 2));
    EXPECT_EQ((Bytes{0xD9, 0xFE, 0xDE, 0xE9}), StageBytes(*code, 3));
    const test::SizeResult size = SizeText("fld1; stage 3; fsin; stage 0; fcos; stage 1; fxch; stage 3; fsub;");
    EXPECT_EQ((std::array<std::int32_t, 4>{2, 4, 0, 4}), size.sizes);
}

TEST(AssemblerPassesTest, StageZeroAndOneAreSeparateBuffers)
{
    std::unique_ptr<CCode> code = AssembleCode("stage 0; fld1; stage 1; fsin;");
    EXPECT_EQ((Bytes{0xD9, 0xE8}), StageBytes(*code, 0));
    EXPECT_EQ((Bytes{0xD9, 0xFE}), StageBytes(*code, 1));
}

// A label's offset counts from the start of the stage it stands in. Here lp follows the 7-byte
// movaps of stage 2, while stage 1 holds 3 bytes of addps and 2 of fsin.
TEST(AssemblerPassesTest, SizePassRecordsLabelsPerStage)
{
    const test::SizeResult size = SizeText("addps xmm0,xmm1; stage 2; movaps xmm2,x; lp: stage 1; fsin;");
    EXPECT_EQ(5, size.sizes[1]);
    EXPECT_EQ(7, size.sizes[2]);
    EXPECT_EQ(std::vector<std::string>{"lp"}, size.labelNames.Items());
    EXPECT_EQ(std::vector<std::uint16_t>{7}, size.labelOffsets.Items());

    // Labels of the same name are all recorded, in text order.
    const test::SizeResult first = SizeText("end: fld1; end: fsin; end:");
    EXPECT_EQ((std::vector<std::string>{"end", "end", "end"}), first.labelNames.Items());
    EXPECT_EQ((std::vector<std::uint16_t>{0, 2, 4}), first.labelOffsets.Items());

    // Even a jump over nothing takes the 6-byte form with a 32-bit distance, so the size does not
    // depend on where the label lies.
    const test::SizeResult forward = SizeText("jnz later; later:");
    EXPECT_EQ(6, forward.sizes[1]);
    EXPECT_EQ(std::vector<std::uint16_t>{6}, forward.labelOffsets.Items());
}

// The pass adds to the counts it is given, and label offsets start from them too: 100 plus the 2
// bytes of fld1 puts lp at 102.
TEST(AssemblerPassesTest, SizePassStartsStageOneAtTheCallersCount)
{
    CStringArray names;
    CArray<std::uint16_t> offsets;
    std::int32_t sizes[4] = {0, 100, 0, 0};
    SizeAssemblerText("fld1; lp:", sizes[0], sizes[1], sizes[2], sizes[3], names, offsets);
    EXPECT_EQ(102, sizes[1]);
    EXPECT_EQ(std::vector<std::uint16_t>{102}, offsets.Items());
}

// The 2 bytes are those of fld1; connectors, values and arrays add no code.
TEST(AssemblerPassesTest, DeclarationsCountNothing)
{
    const test::SizeResult size = SizeText("memin m; polyin a; float f=1.0; int p=sine; float q[2]=rand(1,2); fld1;");
    EXPECT_EQ(2, size.sizes[1]);
}

// Blanks before a label are skipped, but what stands between its first character and the colon
// belongs to the name, including a trailing blank or a comment. A lone colon gives an empty name.
TEST(AssemblerPassesTest, LabelsAreTheirTextUpToTheColon)
{
    const test::SizeResult size = SizeText("loop : fld1; my/*x*/lp: 7: :");
    EXPECT_EQ((std::vector<std::string>{"loop ", "my/*x*/lp", "7", ""}), size.labelNames.Items());
    // "jnz loop" names no recorded label: it jumps to the next statement.
    std::unique_ptr<CCode> code = AssembleCode("loop : fld1; jnz loop;");
    EXPECT_EQ((Bytes{0xD9, 0xE8, 0x0F, 0x85, 0, 0, 0, 0}), StageBytes(*code, 1));
}

// Distances count from the end of the 6-byte jump.
TEST(AssemblerPassesTest, JumpsResolveFromTheLabelList)
{
    // The label is at 0 and the jump ends at 3 + 6 = 9, so the distance is -9, stored as 0xF7 and
    // three 0xFF bytes.
    EXPECT_EQ((Bytes{0x0F, 0x58, 0xC1, 0x0F, 0x85, 0xF7, 0xFF, 0xFF, 0xFF}),
              StageBytes(*AssembleCode("lp: addps xmm0,xmm1; jnz lp;"), 1));
    // The jump ends at 6 and the label lies behind fld1 at 8, which gives +2. A forward jump needs
    // the label list of the size pass.
    EXPECT_EQ((Bytes{0x0F, 0x84, 0x02, 0, 0, 0, 0xD9, 0xE8}), StageBytes(*AssembleCode("jz end; fld1; end:"), 1));
    // A label ten bytes before the jump: rel32 = -16.
    const Bytes back = StageBytes(*AssembleCode("fsub; back: fld1; fld1; fld1; fld1; fld1; jl back;"), 1);
    // One fsub and five fld1 make 12 bytes before the jump; it ends at 18 and the label is at 2.
    EXPECT_EQ((Bytes{0x0F, 0x8C, 0xF0, 0xFF, 0xFF, 0xFF}), Bytes(back.begin() + 12, back.end()));
    // The first of two labels of the same name is the target.
    const Bytes twice = StageBytes(*AssembleCode("a: fld1; a: fld1; jz a;"), 1);
    // The jump ends at 10 and the first label is at 0, so -10; the second label would have given
    // -8.
    EXPECT_EQ((Bytes{0x0F, 0x84, 0xF6, 0xFF, 0xFF, 0xFF}), Bytes(twice.begin() + 4, twice.end()));
}

// An unresolved jump still takes its 6 bytes, with distance 0. If it were left out, done would lie
// 6 bytes earlier than the size pass recorded; here jz ends at 14 and done is at 16, giving 2.
TEST(AssemblerPassesTest, JumpToAnUndefinedLabelKeepsLaterLabels)
{
    const std::string text = "jnz nowhere; fld1; jz done; fsin; done:";
    const test::SizeResult size = SizeText(text);
    std::unique_ptr<CCode> code = AssembleCode(text);
    EXPECT_EQ(size.sizes[1], code->GetStageLength(1));
    EXPECT_EQ((Bytes{0x0F, 0x85, 0, 0, 0, 0, 0xD9, 0xE8, 0x0F, 0x84, 0x02, 0, 0, 0, 0xD9, 0xFE}), StageBytes(*code, 1));
}

TEST(AssemblerPassesTest, RegistersComeBeforeVariablesOfTheSameMnemonic)
{
    // Were the variable form tried first, xmm1 would become a variable here and the instruction
    // would grow from 3 to 7 bytes.
    std::unique_ptr<CCode> moved = AssembleCode("movaps xmm0,xmm1;");
    EXPECT_EQ((Bytes{0x0F, 0x28, 0xC1}), StageBytes(*moved, 1));
    EXPECT_EQ(0, moved->GetVarCount());
    // maxps has only a variable form: "xmm1" is a variable's name there.
    std::unique_ptr<CCode> maxed = AssembleCode("maxps xmm0,xmm1;");
    EXPECT_EQ(std::vector<std::string>{"xmm1"}, VarNames(*maxed));
    EXPECT_EQ((Bytes{0x0F, 0x5F, 0x85, 0, 0, 0, 0}), StageBytes(*maxed, 1));
}

// Blanks and comments inside a name stay part of it, while those after it are dropped: the name
// before "//x" ends at b, and z loses its blank.
TEST(AssemblerPassesTest, NamesMayHoldSkippedText)
{
    std::unique_ptr<CCode> code = AssembleCode("movaps xmm0,my var; movaps xmm1,a/*c*/b //x\n ; float z = 1.0 ;");
    EXPECT_EQ((std::vector<std::string>{"my var", "a/*c*/b", "z"}), VarNames(*code));
}

// Inputs and outputs go to separate lists, each in text order. The kind does not depend on
// direction: polyin and polyout both give 5, streamin and streamout both 39.
TEST(AssemblerPassesTest, ConnectorDeclarationsKeepTheirOrderAndKinds)
{
    std::unique_ptr<CCode> code =
        AssembleCode("polyin in0; monoin in1; polyboolin g; memin m; streamin s; streamout out0; polyout p; "
                     "monoout mo; polyboolout b;");
    EXPECT_EQ((std::vector<std::string>{"in0", "in1", "g", "m", "s"}), code->GetInputNames().Items());
    EXPECT_EQ((std::vector<std::uint16_t>{5, 6, 25, 35, 39}), code->GetInputKinds().Items());
    EXPECT_EQ((std::vector<std::string>{"out0", "p", "mo", "b"}), code->GetOutputNames().Items());
    EXPECT_EQ((std::vector<std::uint16_t>{39, 5, 6, 25}), code->GetOutputKinds().Items());
    // No operand uses a connector in this text, so no variable is made.
    EXPECT_EQ(0, code->GetVarCount());
}

// A lane is 4 bytes wide, so x[3] with x at offset 64 is patched to 64 + 3 * 4 = 76. The
// displacement starts at byte 2, after the opcode and the addressing byte.
TEST(AssemblerPassesTest, LaneOperandsRecordTheirElement)
{
    std::unique_ptr<CCode> code = AssembleCode("fld x[3];");
    EXPECT_EQ((Bytes{0xD9, 0x85, 0, 0, 0, 0}), StageBytes(*code, 1));
    const CVar* x = code->FindVar("x");
    ASSERT_EQ(1, x->GetRefCount());
    EXPECT_EQ(2, x->GetRefCodeOffset(0));
    EXPECT_EQ(3, x->GetRefElement(0));
    code->SetVarOffset("x", 64);
    EXPECT_EQ(76u, DwordAt(*code, 1, 2));
}

// Indexing by eax needs an additional addressing byte, which moves the displacement to byte 4 for
// movaps. In the second text both instructions take 7 bytes, 14 together.
TEST(AssemblerPassesTest, IndexedOperandsUseExistingVariables)
{
    std::unique_ptr<CCode> code = AssembleCode("float x[4]; movaps xmm0,x[eax];");
    EXPECT_EQ((Bytes{0x0F, 0x28, 0x84, 0x05, 0, 0, 0, 0}), StageBytes(*code, 1));
    const CVar* x = code->FindVar("x");
    ASSERT_EQ(1, x->GetRefCount());
    EXPECT_EQ(4, x->GetRefCodeOffset(0));
    EXPECT_EQ(0, x->GetRefElement(0));
    // A variable made by an earlier operand counts as existing too.
    EXPECT_EQ(14, AssembleCode("movaps xmm0,y; fld y[eax];")->GetStageLength(1));
}

// These statements are accepted, so the text goes on to fld1 although they leave no bytes. Without
// bytes there is no displacement to patch, hence x exists with no reference.
TEST(AssemblerPassesTest, UnencodedRegistersWriteNothingButCreateVariables)
{
    std::unique_ptr<CCode> code = AssembleCode("mov ebx,x[0]; mov ecx,5; push edx; fld1;");
    EXPECT_EQ((Bytes{0xD9, 0xE8}), StageBytes(*code, 1));
    ASSERT_EQ(std::vector<std::string>{"x"}, VarNames(*code));
    EXPECT_EQ(0, code->FindVar("x")->GetRefCount());
}

// A table address needs a fixup with its kind and its offset inside its own stage; the plain 5
// leaves none.
TEST(AssemblerPassesTest, TableOperandsRecordFixupsAndIntegersDoNot)
{
    std::unique_ptr<CCode> code = AssembleCode("mov eax,5; mov eax,triangle; stage 2; add eax,sine; mov [eax],sawtooth;");
    EXPECT_EQ(Address(TriangleTable), DwordAt(*code, 1, 6));
    EXPECT_EQ((std::vector<std::uint16_t>{3, 1, 2}), code->GetWaveFixupKinds().Items());
    // The first mov takes 5 bytes, so the second one's operand is at 5 + 1 = 6. In stage 2 add has
    // its operand at 1 and ends at 5, and the store has two bytes before its operand, giving 7.
    EXPECT_EQ((std::vector<std::uint16_t>{6, 1, 7}), code->GetWaveFixupOffsets().Items());
    EXPECT_EQ(Address(SineTable), DwordAt(*code, 2, 1));
    EXPECT_EQ(Address(SawTable), DwordAt(*code, 2, 7));
}

// The text has a backward jump, an implicit variable and two stages, so state left over from the
// first run would show in the bytes or the listing.
TEST(AssemblerPassesTest, TheSameTextAssemblesToTheSameCode)
{
    const std::string text = "float a=1; lp: movaps xmm0,a; addps xmm0,b; movaps b,xmm0; jnz lp; stage 0; fld1;";
    std::unique_ptr<CCode> first = AssembleCode(text);
    std::unique_ptr<CCode> second = AssembleCode(text);
    for (int stage = 0; stage < 4; ++stage)
        EXPECT_EQ(StageBytes(*first, stage), StageBytes(*second, stage));
    EXPECT_EQ(first->GetListing(), second->GetListing());
}

// A text stops silently at its first statement that matches no form: what came before is kept, both passes stop
// at the same place, and the rest is ignored.
TEST(AssemblerPassesTest, TextsStopAtTheFirstStatementThatMatchesNothing)
{
    const char* bad[] = {
        "frobnicate;",              // a mnemonic not in the table
        "rcpps xmm0,x;",            // an operand form the mnemonic does not have
        "fsin",                     // missing ";" (the next statement follows)
        "float x;",                 // a float without its value
        "floatin a;",               // a connector keyword not in the tables
        "mov eax,2147483648;",      // more than 32 bits
        "fld x;",                   // a lane operand without its lane
        "fld x[4];",                // lane out of range
        "stage 4;",                 // only stages 0 to 3
        "stage -1;",
        "float a[0];",              // arrays have at least one element
        "movaps xmm0,nope[eax];",   // an indexed operand needs an existing variable
        "movaps xmm 3,v;",          // a register split by a blank
        "cmpps xmm0,v,8;",          // predicates are 0 to 7
        "fld st(8);",
        "mov esi,5;",               // a register the dialect does not name
        "/* unclosed fld1;",
    };
    // Each statement stands between a label and more code. The 2 bytes of fld1 and the label lp
    // must survive, while fsin and end must be missing from the results.
    for (const char* statement : bad) {
        SCOPED_TRACE(statement);
        const std::string text = std::string("fld1; lp: ") + statement + " fsin; end:";
        const test::SizeResult size = SizeText(text);
        EXPECT_EQ(2, size.sizes[1]);
        EXPECT_EQ(std::vector<std::string>{"lp"}, size.labelNames.Items());
        std::unique_ptr<CCode> code = AssembleCode(text);
        EXPECT_EQ((Bytes{0xD9, 0xE8}), StageBytes(*code, 1));
        // A statement that fails halfway must not leave the variable it named behind, as with v in
        // the split register case.
        EXPECT_EQ(0, code->GetVarCount());
    }
    // The same text without the bad statement assembles completely.
    EXPECT_EQ((Bytes{0xD9, 0xE8, 0xD9, 0xFE}), StageBytes(*AssembleCode("fld1; lp: fsin; end:"), 1));
}

// Operands are signed 32-bit numbers stored low byte first, so 0x80000000 has to be written as
// -2147483648; its positive form is refused in the test above.
TEST(AssemblerPassesTest, AddressesAboveTwoGigabytesAreNegativeIntegers)
{
    std::unique_ptr<CCode> code = AssembleCode("mov eax,-2147483648; mov eax,-1; and eax,+16;");
    EXPECT_EQ((Bytes{0xB8, 0, 0, 0, 0x80, 0xB8, 0xFF, 0xFF, 0xFF, 0xFF, 0x25, 0x10, 0, 0, 0}), StageBytes(*code, 1));
}

TEST(AssemblerPassesTest, EncodingStopsBeforeItWouldOverrunAStage)
{
    SetMessageEcho(false);
    // Throws away messages left from earlier tests, so the count below covers this run alone.
    TakeShownMessages();
    const std::string text = "fld1; fsin; fcos; stage 2; fld1;";
    const test::SizeResult size = SizeText(text);
    // Stage 1 gets room for 5 bytes: fld1 and fsin fill 4, and fcos would need 6. The size pass is
    // used here for its label lists, not for the capacity.
    CCode code(nullptr, 0, 5, 0, 0);
    code.GetStageCode(1)[5] = 0xAB; // the byte after the capacity
    AssembleText(text, code, size.labelNames, size.labelOffsets);
    EXPECT_EQ((Bytes{0xD9, 0xE8, 0xD9, 0xFE}), StageBytes(code, 1));
    EXPECT_EQ(0xAB, code.GetStageCode(1)[5]);
    // Assembling ends at the instruction that does not fit, so the later stage is not reached.
    EXPECT_EQ(0, code.GetStageLength(2));
    const std::vector<ShownMessage> messages = TakeShownMessages();
    // The failure is reported once, not again for the statements after it.
    ASSERT_EQ(1u, messages.size());
    EXPECT_NE(std::string::npos, messages[0].text.find("CAssCode::Instruction>"));
    SetMessageEcho(true);
}

// A pass that cut names out of the text in place would show up as a difference from the copy.
TEST(AssemblerPassesTest, ACallersStringIsNotChanged)
{
    const std::string text = "float x=1; fld x[0];";
    const std::string copy = text;
    SizeText(text);
    AssembleCode(text);
    EXPECT_EQ(copy, text);
}

} // namespace
} // namespace korvane
