// The Code language's translation compared with assembly-dialect texts written out by hand: operators and
// functions, declarations and the constant and array tables, array elements in both index forms, blocks, and where
// a translation stops. Every translation of a complete program assembles.
#include "assembler/CAssCodeSize.h"
#include "assembler/LanguageEntryPoints.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace korvane {
namespace {

// The text of lines written one per "\n": every line ends "\r\n". A line holding "#" (or starting with "~")
// stands for the group of its lines up to the next blank line, written for lanes 0 to 3 with the lane digit in place of "#"; "@" in such a
// group is the lane's byte offset 4, 8 or 12 and its line is left out for lane 0.
std::string Text(const std::string& lines)
{
    // Lines are taken one at a time until one opens a group. A plain line gains "\r\n" even when
    // it is the last and has no "\n", so expected texts may be written with or without a final
    // newline. An empty text gives an empty result.
    std::string result;
    std::size_t at = 0;
    while (at < lines.size()) {
        std::size_t end = lines.find('\n', at);
        if (end == std::string::npos)
            end = lines.size();
        const std::string line = lines.substr(at, end - at);
        // Only the first line of a group is tested here, so a group begins at the first line with
        // "#", not at the lines before it. A "push eax;" ahead of "mov eax,arrayindex[#];" is
        // therefore written once, to match the single "pop eax;". The "~" serves groups whose
        // first line has no "#", such as the one starting with "fldlg2;".
        if (line.find('#') == std::string::npos && !line.starts_with('~')) {
            if (!line.empty())
                result += line + "\r\n";
            at = end + 1;
            continue;
        }
        // Without a closing blank line the group runs to the end of the text, and whatever follows
        // would be repeated for all four lanes.
        std::size_t groupEnd = lines.find("\n\n", at);
        if (groupEnd == std::string::npos)
            groupEnd = lines.size();
        const std::size_t skip = line.starts_with('~') ? 1 : 0;
        // The "\n" added here ends the last line of the group. The inner loop relies on it: a
        // failed find would give npos, and e + 1 would wrap g to 0 and start the group again
        // without end.
        const std::string group = lines.substr(at + skip, groupEnd - at - skip) + "\n";
        for (int lane = 0; lane < 4; ++lane) {
            for (std::size_t g = 0; g < group.size();) {
                const std::size_t e = group.find('\n', g);
                std::string groupLine = group.substr(g, e - g);
                // g moves on before the lane 0 test below, so that the continue there skips just
                // this line. Element 0 of the lanes needs no "add eax,0;".
                g = e + 1;
                if (groupLine.find('@') != std::string::npos) {
                    if (lane == 0)
                        continue;
                    // For lane 2, "add eax,@;" becomes "add eax,8;". One "@" in a line is
                    // replaced, while the loop below replaces each "#".
                    groupLine.replace(groupLine.find('@'), 1, std::to_string(4 * lane));
                }
                for (std::size_t p; (p = groupLine.find('#')) != std::string::npos;)
                    groupLine.replace(p, 1, std::to_string(lane));
                result += groupLine + "\r\n";
            }
        }
        // This lands on the second "\n" of the blank line, which the next pass reads as an empty
        // line and drops.
        at = groupEnd + 1;
    }
    return result;
}

// The pointers own nothing. Many cases pass c_str() of a temporary string, which lives only until
// the end of the full expression, so the list has to be built inside the ExpectTranslations call.
// Kept in a variable first, those pointers would dangle.
struct Case {
    const char* what;
    const char* source;
    const char* expected; // through Text()
    bool sse2 = true;
};

void ExpectTranslations(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The source goes to the translator as written and only the expectation is expanded. A
        // mismatch does not end the loop, so the remaining cases still run and each failure
        // carries its own trace.
        EXPECT_EQ(Text(c.expected), CompileCodeSource(c.source, c.sse2));
    }
}

// Four stream inputs and a stream output.
const char* const kDecl = "streamin a;streamin b;streamin c;streamin d;streamout out;";

// Connector declarations come out first, copied with no line end between or after them, then
// scalars, then number constants, then arrays. A constant's name is its value to ten decimals with
// "P" for the point and "M" for the minus: -1 gives FM1P0000000000. An array of n elements adds a
// scalar named after it plus "max" holding n - 1, so b[4] gives bmax=3, placed among the scalars.
// e[3] has no initialiser and takes the 0.5 of d before it.
TEST(CodeLanguageTextTest, DeclarationsScalarsAndConstants)
{
    ExpectTranslations({
        {"the first edge case", "streamin in; streamout out; out = in*0.5;",
         "streamin in;streamout out;float F0P5000000000=0.5000000000;\n"
         "movaps xmm0,in;\nmulps xmm0,F0P5000000000;\n//Assignment> sLeft=xmm0\nmovaps out,xmm0;"},
        {"a constant alone", "streamout out; out = 1;",
         "streamout out;float F1P0000000000=1.0000000000;\n"
         "//Assignment> sLeft=F1P0000000000\nmovaps xmm0,F1P0000000000;\nmovaps out,xmm0;"},
        {"declarations copied as written, one number once, the 32-bit float of 0.1, a signed factor",
         "polyin  p ;monoin m; polyboolin q; polyout o; monoout n; polyboolout r;\n"
         "o = 0.1; o = 0.1*-1; o = +2e0;",
         "polyin  p ;monoin m;polyboolin q;polyout o;monoout n;polyboolout r;"
         "float F0P1000000015=0.1000000015;\nfloat FM1P0000000000=-1.0000000000;\nfloat F2P0000000000=2.0000000000;\n"
         "//Assignment> sLeft=F0P1000000015\nmovaps xmm0,F0P1000000015;\nmovaps o,xmm0;\n"
         "movaps xmm0,F0P1000000015;\nmulps xmm0,FM1P0000000000;\n//Assignment> sLeft=xmm0\nmovaps o,xmm0;\n"
         "//Assignment> sLeft=F2P0000000000\nmovaps xmm0,F2P0000000000;\nmovaps o,xmm0;"},
        {"scalars with and without value, arrays with rand, value and the last initialiser, before constants",
         "float a, b[4] = rand(0,1), c = 2; float d[2] = 0.5, e[3]; streamout out; out = c;",
         "streamout out;float a=0.0000000000;\nfloat bmax=3.0000000000;\nfloat c=2.0000000000;\n"
         "float dmax=1.0000000000;\nfloat emax=2.0000000000;\n"
         "float b[4]=rand(0.0000000000,1.0000000000);\nfloat d[2]=0.5000000000;\nfloat e[3]=0.5000000000;\n"
         "//Assignment> sLeft=c\nmovaps xmm0,c;\nmovaps out,xmm0;"},
        {"an array alone declares its max scalar first", "float b[8];",
         "float bmax=7.0000000000;\nfloat b[8];"},
        {"a variable's name may be a float's", "float x = 3; x = x;",
         "float x=3.0000000000;\n//Assignment> sLeft=x\nmovaps xmm0,x;\nmovaps x,xmm0;"},
        {"comments skipped everywhere", "streamout /* the */ out; // line\r\nout = 1 /* x */ ;",
         "streamout /* the */ out;float F1P0000000000=1.0000000000;\n"
         "//Assignment> sLeft=F1P0000000000\nmovaps xmm0,F1P0000000000;\nmovaps out,xmm0;"},
    });
}

TEST(CodeLanguageTextTest, BinaryOperatorsOnRegistersAndCells)
{
    const std::string decl = kDecl;
    // "%s" marks where the operands go, because a comparison has its predicate number after them:
    // "cmpps %s,1" becomes "cmpps xmm0,b,1". In cmpps, 5 is not-less-than and 6 is
    // not-less-or-equal, which serve for ">=" and ">".
    const struct {
        const char* op;
        const char* mnemonic;
    } ops[] = {{"+", "addps %s"},       {"-", "subps %s"},       {"*", "mulps %s"},       {"/", "divps %s"},
               {"&", "andps %s"},       {"|", "orps %s"},        {"==", "cmpps %s,0"},    {"<", "cmpps %s,1"},
               {"<=", "cmpps %s,2"},    {"!=", "cmpps %s,4"},    {">=", "cmpps %s,5"},    {">", "cmpps %s,6"}};
    for (const auto& op : ops) {
        SCOPED_TRACE(op.op);
        const auto with = [&op](const std::string& operands) {
            std::string text = op.mnemonic;
            return text.replace(text.find("%s"), 2, operands);
        };
        // Cells: a new register. Two registers: into the left one. "+"/"-" join terms; the others join factors.
        const bool termLevel = std::string(op.op) == "+" || std::string(op.op) == "-";
        // The second statement puts a product on the left and a bracketed pair on the right, so
        // that both operands are already registers. For "+" this reads "out = a+b; out =
        // (a*b)+(c*d);" and for "<" it reads "out = a<b; out = (a*b)<(c+d);".
        const std::string source = std::string("out = a") + op.op + "b; out = (a*b)" + op.op + "(c" +
                                   (termLevel ? "*" : "+") + "d);";
        // Register numbering starts again at xmm0 in the second statement. The two-register form
        // ends in xmm0, the left operand, with no copy made.
        const std::string expected = "movaps xmm0,a;\n" + with("xmm0,b") + ";\n//Assignment> sLeft=xmm0\n" +
                                     "movaps out,xmm0;\nmovaps xmm0,a;\nmulps xmm0,b;\nmovaps xmm1,c;\n" +
                                     (termLevel ? "mulps" : "addps") + " xmm1,d;\n" + with("xmm0,xmm1") +
                                     ";\n//Assignment> sLeft=xmm0\nmovaps out,xmm0;";
        // The connector declarations carry no line end, so they are put directly in front of the
        // first expected line.
        EXPECT_EQ(decl + Text(expected), CompileCodeSource(decl + source, true));
    }
}

// When either operand is a cell the result takes a new register, and the left operand is moved
// there first because subps and cmpps are not commutative. In a+b*c the product sits in xmm0, then
// a is loaded into xmm1 and xmm0 is added to it. In a*b+c the product in xmm0 is copied to xmm1
// before c is added, and xmm0 is not reused within the statement.
TEST(CodeLanguageTextTest, PrecedenceAndRegisterUse)
{
    const std::string decl = kDecl;
    ExpectTranslations({
        {"a+b*c multiplies first; a register left operand stays in use beside the new one",
         "streamin a;streamin b;streamin c;streamin d;streamout out; out = a+b*c; out = a*b+c;",
         "streamin a;streamin b;streamin c;streamin d;streamout out;"
         "movaps xmm0,b;\nmulps xmm0,c;\nmovaps xmm1,a;\naddps xmm1,xmm0;\n//Assignment> sLeft=xmm1\nmovaps out,xmm1;\n"
         "movaps xmm0,a;\nmulps xmm0,b;\nmovaps xmm1,xmm0;\naddps xmm1,c;\n//Assignment> sLeft=xmm1\nmovaps out,xmm1;"},
        {"a-b-c is (a-b)-c; a<b&c is (a<b)&c",
         "streamin a;streamin b;streamin c;streamin d;streamout out; out = a-b-c; out = a<b&c;",
         "streamin a;streamin b;streamin c;streamin d;streamout out;"
         "movaps xmm0,a;\nsubps xmm0,b;\nmovaps xmm1,xmm0;\nsubps xmm1,c;\n//Assignment> sLeft=xmm1\nmovaps out,xmm1;\n"
         "movaps xmm0,a;\ncmpps xmm0,b,1;\nmovaps xmm1,xmm0;\nandps xmm1,c;\n//Assignment> sLeft=xmm1\n"
         "movaps out,xmm1;"},
        {"a<=b between names", "streamin a;streamin b;streamin c;streamin d;streamout out; out = a<=b;",
         "streamin a;streamin b;streamin c;streamin d;streamout out;"
         "movaps xmm0,a;\ncmpps xmm0,b,2;\n//Assignment> sLeft=xmm0\nmovaps out,xmm0;"},
    });
}

TEST(CodeLanguageTextTest, RemainderAndFunctions)
{
    const std::string d = kDecl;
    // One lane of the sine lookup. The argument arrives multiplied by 65536, so 1.0 is a full
    // period. The mask wraps it: 1.25 gives 81920, and 81920 & 65535 is 16384, a quarter period;
    // -0.25 gives 49152. The shift by 2 turns the index into the byte offset of a 4-byte float in
    // the table.
    const std::string sine = "fld temp[#];\nfistp temp[#];\nmov eax,temp[#];\nand eax,65535;\nshl eax,2;\n"
                             "add eax,sine;\nfld [eax];\nfstp temp[#];\n\n";
    // Both constants are expected as soon as one of these functions is used, even for sin1 alone,
    // which never adds 16384. That value is a quarter of 65536, the phase that turns the sine into
    // the cosine.
    const std::string tables = "float F65536P0000000000=65536.0000000000;\nfloat F16384P0000000000=16384.0000000000;\n";
    // Fits only results left in xmm0; cases ending in xmm1 or xmm2 spell out their own store. It
    // has no final "\n", so text joined after it must begin with one.
    const std::string store = "//Assignment> sLeft=xmm0\nmovaps out,xmm0;";
    // Order on the x87 stack matters in these groups. For "%" the divisor is loaded first, leaving
    // the dividend on top for fprem; the result keeps the dividend's sign, and "fstp st(0);" then
    // drops the divisor so the stack is empty for the next lane. For log10, fldlg2 goes below the
    // argument because fyl2x multiplies it by the base-2 logarithm of the top. For tan1 the cosine
    // is computed first into xmm0, so the sine in xmm1 can be the destination of divps.
    ExpectTranslations({
        {"remainder of two registers still lane by lane", (d + "out = (a+b)%(c+d);").c_str(),
         (d + "float temp=0.0;\nfloat temp2=0.0;\n"
              "movaps xmm0,a;\naddps xmm0,b;\nmovaps xmm1,c;\naddps xmm1,d;\n"
              "movaps xmm2,xmm0;\nmovaps temp,xmm2;\nmovaps xmm2,xmm1;\nmovaps temp2,xmm2;\n"
              "fld temp2[#];\nfld temp[#];\nfprem;\nfstp temp[#];\nfstp st(0);\n\n"
              "movaps xmm2,temp;\n//Assignment> sLeft=xmm2\nmovaps out,xmm2;")
             .c_str()},
        {"min and max", (d + "out = min(a,b); out = max(a,b);").c_str(),
         (d + "movaps xmm0,b;\nminps xmm0,b;\nminps xmm0,a;\n" + store + "\nmovaps xmm0,b;\nmaxps xmm0,b;\n"
              "maxps xmm0,a;\n" + store).c_str()},
        {"min and max of registers go through the scratch cell", (d + "out = min(a*b,c+d);").c_str(),
         (d + "float temp=0.0;\nmovaps xmm0,a;\nmulps xmm0,b;\nmovaps xmm1,c;\naddps xmm1,d;\n"
              "movaps xmm2,xmm1;\nmovaps temp,xmm1;\nminps xmm2,temp;\nmovaps temp,xmm0;\nminps xmm2,temp;\n"
              "//Assignment> sLeft=xmm2\nmovaps out,xmm2;").c_str()},
        {"sin1 and cos1 of a cell", (d + "out = sin1(a); out = cos1(a);").c_str(),
         (d + "float temp=0.0;\n" + tables + "movaps xmm0,a;\nmulps xmm0,F65536P0000000000;\nmovaps temp,xmm0;\n" +
          sine + "movaps xmm0,temp;\n" + store +
          "\nmovaps xmm0,a;\nmulps xmm0,F65536P0000000000;\naddps xmm0,F16384P0000000000;\nmovaps temp,xmm0;\n" +
          sine + "movaps xmm0,temp;\n" + store)
             .c_str()},
        {"sin1 of a register goes back into it; its scratch register stays in use", (d + "out = sin1(a*b)+c;").c_str(),
         (d + "float temp=0.0;\n" + tables + "movaps xmm0,a;\nmulps xmm0,b;\n"
              "movaps xmm1,xmm0;\nmulps xmm1,F65536P0000000000;\nmovaps temp,xmm1;\n" + sine +
          "movaps xmm0,temp;\nmovaps xmm2,xmm0;\naddps xmm2,c;\n//Assignment> sLeft=xmm2\nmovaps out,xmm2;")
             .c_str()},
        {"tan1 divides the sine by the cosine", (d + "out = tan1(a);").c_str(),
         (d + "float temp=0.0;\n" + tables +
          "movaps xmm0,a;\nmulps xmm0,F65536P0000000000;\naddps xmm0,F16384P0000000000;\nmovaps temp,xmm0;\n" +
          sine + "movaps xmm0,temp;\nmovaps xmm1,a;\nmulps xmm1,F65536P0000000000;\nmovaps temp,xmm1;\n" + sine +
          "movaps xmm1,temp;\ndivps xmm1,xmm0;\n//Assignment> sLeft=xmm1\nmovaps out,xmm1;")
             .c_str()},
        {"log10 of a cell and of a register", (d + "out = log10(a); out = log10(a*b);").c_str(),
         (d + "float temp=0.0;\nmovaps xmm0,a;\nmovaps temp,xmm0;\n~fldlg2;\nfld temp[#];\nfyl2x;\nfstp temp[#];\n\n"
              "movaps xmm0,temp;\n" + store +
          "\nmovaps xmm0,a;\nmulps xmm0,b;\nmovaps temp,xmm0;\n~fldlg2;\nfld temp[#];\nfyl2x;\nfstp temp[#];\n\n"
          "movaps xmm0,temp;\n" + store)
             .c_str()},
        {"rndint and int", (d + "out = rndint(a); out = int(a);").c_str(),
         (d + "float temp=0.0;\nmovaps xmm0,a;\nmovaps temp,xmm0;\nfld temp[#];\nfrndint;\nfstp temp[#];\n\n"
              "movaps xmm0,temp;\n" + store +
          "\nmovaps xmm0,a;\nmovaps temp,xmm0;\nfld temp[#];\nfistp temp[#];\nfild temp[#];\nfstp temp[#];\n\n"
          "movaps xmm0,temp;\n" + store)
             .c_str()},
    });
}

TEST(CodeLanguageTextTest, ArrayElementsInBothIndexForms)
{
    // An element is 16 bytes, four float lanes, and each lane has its own index. The address is
    // index * 16 + lane * 4: index 2 in lane 1 reads byte 36 of b. The loaded lanes gather in
    // temp, from which the register is filled afterwards.
    const std::string read = "push eax;\nmov eax,arrayindex[#];\nshl eax,4;\nadd eax,@;\nfld b[eax];\n"
                             "fstp temp[#];\n\n";
    // The mirror of the read, with the value taken from temp and stored in the element. Here "pop
    // eax;" follows the group at once, since no register has to be reloaded.
    const std::string write = "push eax;\nmov eax,arrayindex[#];\nshl eax,4;\nadd eax,@;\nfld temp[#];\n"
                              "fstp b[eax];\n\npop eax;";
    // The scratch cells come before the array's own limit. bmax and kvzero bound the index while
    // it is still a float, so for b[4] an index of 7 becomes 3 and -1 becomes 0 before the
    // conversion to an integer.
    const std::string decl = "streamin a;streamout out;float temp=0.0;\nint arrayindex=0;\nfloat kvzero=0;\n"
                             "float bmax=3.0000000000;\n";
    const std::string source = "streamin a; streamout out; float b[4]; out = b[a]; b[a] = a*a;";
    const std::string readSse2 = "//ArrayIndexFrom> sLeft=a\nmovaps xmm0,a;\nmaxps xmm0,kvzero;\nminps xmm0,bmax;\n"
                                 "cvtps2dq xmm0,xmm0;\nmovaps arrayindex,xmm0;\n";
    // cvtps2dq belongs to SSE2. Without it the clamped index goes through temp and fistp converts
    // it lane by lane, leaving the same integer cell arrayindex for the access that follows.
    const std::string readX87 = "//ArrayIndexFrom> sLeft=a\nmovaps xmm0,a;\nmaxps xmm0,kvzero;\nminps xmm0,bmax;\n"
                                "movaps temp,xmm0;\nfld temp[#];\nfistp arrayindex[#];\n\n";
    // The index of an assigned element is converted before the right side is evaluated, and the
    // store comes last. arrayindex must therefore stay untouched in between.
    const std::string targetSse2 = "//ArrayIndex> sLeft=a\n//ArrayIndex> m_sAssignVar=b\nmovaps xmm0,a;\n"
                                   "maxps xmm0,kvzero;\nminps xmm0,bmax;\ncvtps2dq xmm0,xmm0;\nmovaps arrayindex,xmm0;\n";
    const std::string targetX87 = "//ArrayIndex> sLeft=a\n//ArrayIndex> m_sAssignVar=b\nmovaps xmm0,a;\n"
                                  "maxps xmm0,kvzero;\nminps xmm0,bmax;\nmovaps temp,xmm0;\n"
                                  "fld temp[#];\nfistp arrayindex[#];\n\n";
    const std::string rest = "movaps xmm0,temp;\npop eax;\n//Assignment> sLeft=xmm0\nmovaps out,xmm0;\n";
    // A value held in a register is first written to temp, because the x87 store loads its lanes
    // from memory. A right side that is already a cell skips this, as the last case shows by
    // loading F2P0000000000 directly.
    const std::string square = "movaps xmm0,a;\nmulps xmm0,a;\n//AssignmentArray> sLeft=xmm0\nmovaps temp,xmm0;\n";
    ExpectTranslations({
        {"with SSE2", source.c_str(),
         (decl + "float b[4];\n" + readSse2 + read + rest + targetSse2 + square + write).c_str(), true},
        {"without SSE2", source.c_str(),
         (decl + "float b[4];\n" + readX87 + read + rest + targetX87 + square + write).c_str(), false},
        {"a cell stored lane by lane", "float b[4]; b[1] = 2;",
         "float temp=0.0;\nint arrayindex=0;\nfloat kvzero=0;\nfloat bmax=3.0000000000;\nfloat F1P0000000000=1.0000000000;\n"
         "float F2P0000000000=2.0000000000;\nfloat b[4];\n"
         "//ArrayIndex> sLeft=F1P0000000000\n//ArrayIndex> m_sAssignVar=b\nmovaps xmm0,F1P0000000000;\n"
         "maxps xmm0,kvzero;\nminps xmm0,bmax;\ncvtps2dq xmm0,xmm0;\nmovaps arrayindex,xmm0;\n"
         "//AssignmentArray> sLeft=F2P0000000000\n"
         "push eax;\nmov eax,arrayindex[#];\nshl eax,4;\nadd eax,@;\nfld F2P0000000000[#];\nfstp b[eax];\n\npop eax;",
         true},
    });
}

TEST(CodeLanguageTextTest, ElementReadsOnTheRightOfAnElementAssignmentUseTheSecondIndexCell)
{
    // The target's index stays in arrayindex for the store; the right side's read converts into arrayindex2.
    const std::string expected =
        "float temp=0.0;\nint arrayindex=0;\nint arrayindex2=0;\nfloat kvzero=0;\nfloat bmax=3.0000000000;\n"
        "float F1P0000000000=1.0000000000;\nfloat F2P0000000000=2.0000000000;\nfloat b[4];\n"
        "//ArrayIndex> sLeft=F1P0000000000\n//ArrayIndex> m_sAssignVar=b\nmovaps xmm0,F1P0000000000;\n"
        "maxps xmm0,kvzero;\nminps xmm0,bmax;\ncvtps2dq xmm0,xmm0;\nmovaps arrayindex,xmm0;\n"
        "//ArrayIndexFrom> sLeft=F2P0000000000\nmovaps xmm0,F2P0000000000;\nmaxps xmm0,kvzero;\nminps xmm0,bmax;\n"
        "cvtps2dq xmm0,xmm0;\nmovaps arrayindex2,xmm0;\n"
        "push eax;\nmov eax,arrayindex2[#];\nshl eax,4;\nadd eax,@;\nfld b[eax];\nfstp temp[#];\n\n"
        "movaps xmm0,temp;\npop eax;\n//AssignmentArray> sLeft=xmm0\nmovaps temp,xmm0;\n"
        "push eax;\nmov eax,arrayindex[#];\nshl eax,4;\nadd eax,@;\nfld temp[#];\nfstp b[eax];\n\npop eax;";
    // With a single index cell, reading b[2] would overwrite the 1 kept for the target and the
    // store would go to b[2]. temp can be shared: the read has moved its value into xmm0 before
    // temp is filled again for the store.
    EXPECT_EQ(Text(expected), CompileCodeSource("float b[4]; b[1] = b[2];", true));
}

TEST(CodeLanguageTextTest, StagesHopsAndLoops)
{
    const std::string one = "float F1P0000000000=1.0000000000;\n";
    // What each "x = 1;" in the cases below translates to. The constant it uses is declared once
    // in front, however many times the statement occurs.
    const std::string set = "//Assignment> sLeft=F1P0000000000\nmovaps xmm0,F1P0000000000;\nmovaps x,xmm0;\n";
    // A stage block switches back to stage1 on leaving, even if nothing follows. hop(4) masks ecx
    // with 3 and jumps over its body unless the result is 0; counts 3 and 8192 compare ecx itself
    // with 0. hop(1) and loop(1) write the bare body and use up no label number, so hop(4096)
    // after hop(1) gets end2. A loop keeps its counter on the stack around the body, which leaves
    // eax free for the body, and counts down: 3, 2, 1, then 0 ends it.
    ExpectTranslations({
        {"a stage block", "float x; stage(0){ x = 1; } x = 1;",
         ("float x=0.0000000000;\n" + one + "stage0;\n" + set + "stage1;\n" + set).c_str()},
        {"hop by a power of two, by another count, by one; labels end, end1",
         "float x; hop(4){ x = 1; } hop(3){ x = 1; } hop(1){ x = 1; } hop(4096){ x = 1; } hop(8192){ x = 1; }",
         ("float x=0.0000000000;\n" + one + "mov eax,ecx;\nand eax,3;\ncmp eax,0;\njnz end;\n" + set + "end:\n" +
          "mov eax,ecx;\ncmp eax,0;\njnz end1;\n" + set + "end1:\n" + set +
          "mov eax,ecx;\nand eax,4095;\ncmp eax,0;\njnz end2;\n" + set + "end2:\n" +
          "mov eax,ecx;\ncmp eax,0;\njnz end3;\n" + set + "end3:\n")
             .c_str()},
        {"two loops, and a loop of one", "float x; x = 1; loop(3){ x = 1; } loop(1){ x = 1; } loop(2){ x = 1; x = 1; }",
         ("float x=0.0000000000;\n" + one + set + "push eax;\nmov eax,3;\nstart0:\npush eax;\n" + set +
          "pop eax;\nadd eax,-1;\ncmp eax,0;\njnz start0;\npop eax;\n" + set +
          "push eax;\nmov eax,2;\nstart1:\npush eax;\n" + set + set +
          "pop eax;\nadd eax,-1;\ncmp eax,0;\njnz start1;\npop eax;\n")
             .c_str()},
        {"blocks inside a stage", "float x; stage(2){ hop(2){ x = 1; } loop(2){ x = 1; } }",
         ("float x=0.0000000000;\n" + one + "stage2;\nmov eax,ecx;\nand eax,1;\ncmp eax,0;\njnz end;\n" + set +
          "end:\npush eax;\nmov eax,2;\nstart0:\npush eax;\n" + set +
          "pop eax;\nadd eax,-1;\ncmp eax,0;\njnz start0;\npop eax;\nstage1;\n")
             .c_str()},
    });
}

TEST(CodeLanguageTextTest, TheTranslationStopsAtTheFirstTextNoRuleAccepts)
{
    const std::string one = "float F1P0000000000=1.0000000000;\n";
    const std::string set = "//Assignment> sLeft=F1P0000000000\nmovaps xmm0,F1P0000000000;\nmovaps x,xmm0;\n";
    // Whatever was translated before the stop remains, and later statements are not tried, even if
    // they would parse. Blocks differ: a hop writes its head before its body, so the head remains
    // without its end label, while a loop that cannot be finished leaves nothing, not even its
    // first good statement. An empty expectation means that not even a declaration was accepted.
    ExpectTranslations({
        {"without its declarations the statement does not parse", "out = in*0.5;", ""},
        {"a declaration after the first statement", "float x; x = 1; float y; x = 1;",
         ("float x=0.0000000000;\n" + one + set).c_str()},
        {"a longer word than the variable: x matches, '=' is missing", "float x; xy = 1; x = 1;",
         "float x=0.0000000000;\n"},
        {"a statement that fails half-way keeps its steps", "float x; x = 1; x = 1+;",
         ("float x=0.0000000000;\n" + one + set).c_str()},
        {"a loop inside a hop ends the translation, keeping the hop's head",
         "float x; x = 1; hop(4){ loop(2){ x = 1; } }",
         ("float x=0.0000000000;\n" + one + set + "mov eax,ecx;\nand eax,3;\ncmp eax,0;\njnz end;\n").c_str()},
        {"a stop inside a loop keeps what came before the loop", "float x; x = 1; loop(2){ x = 1; x = ; }",
         ("float x=0.0000000000;\n" + one + set).c_str()},
        {"upper case is no keyword", "FLOAT x; x = 1;", ""},
    });
}

TEST(CodeLanguageTextTest, AnExpressionNeedingANinthRegisterStopsTheTranslation)
{
    // Eight products of two cells each take eight registers; the sums that follow would need a ninth.
    const std::string eight = "a*a+(a*a+(a*a+(a*a+(a*a+(a*a+(a*a+(a*a+a*a)))))))";
    // Each opening bracket leaves the product to its left waiting in a register, so the products
    // fill xmm0 to xmm7 from left to right and the next a*a finds none free. Unlike a syntax error
    // at the start of a statement, this stop comes after steps were written, and they stay in the
    // text. The plain statements around it show that earlier output survives and later output does
    // not appear.
    const std::string text = CompileCodeSource("streamin a; streamout out; out = 1; out = " + eight + "; out = a;",
                                               true);
    EXPECT_EQ(std::string::npos, text.find("xmm8"));
    EXPECT_NE(std::string::npos, text.find("mulps xmm7,a;"));
    EXPECT_TRUE(text.ends_with("movaps xmm7,a;\r\nmulps xmm7,a;\r\n")) << "nothing after the stop:\n" << text;
    // Seven products still fit.
    const std::string seven = "a*a+(a*a+(a*a+(a*a+(a*a+(a*a+a*a)))))";
    // Seven products occupy xmm0 to xmm6. Each sum of two registers goes into its left one, so no
    // further register is needed and the final store is reached.
    EXPECT_NE(std::string::npos,
              CompileCodeSource("streamin a; streamout out; out = " + seven + ";", true).find("movaps out,"));
}

TEST(CodeLanguageTextTest, TheLineWhereATranslationStopsIsReported)
{
    const std::string eight = "a*a+(a*a+(a*a+(a*a+(a*a+(a*a+(a*a+(a*a+a*a)))))))";
    const struct {
        const char* what;
        std::string source;
        int line;
    } cases[] = {
        {"a whole program", "streamin a; streamout out;\nout = a;\n// done\n", 0},
        {"an empty text", "", 0},
        {"a typo", "streamin a; streamout out;\nout = a;\n  oot = a;\nout = 1;", 3},
        {"an unknown name after comments", "streamout out;\nout = 1;\n/* note\n*/ // more\n\n  x = 2;", 6},
        {"a declaration after a statement", "streamout out; out = 1;\nfloat y;", 2},
        {"the register limit", "streamin a; streamout out;\nout = 1;\nout = " + eight + ";\nout = a;", 3},
        {"a statement in a block", "streamout out;\nhop(4){\n  out = 1;\n  out = 1e39;\n}", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from -1, which no case expects, shows up a call that leaves the line unset; a
        // start of 0 would look like a complete translation.
        int line = -1;
        CompileCodeSource(c.source, true, &line);
        EXPECT_EQ(c.line, line);
    }
    EXPECT_EQ("stopped at line 3", CodeStopText(3));
}

TEST(CodeLanguageTextTest, ANumberBeyondTheFloatRangeEndsTheTranslationBeforeItsStatement)
{
    const std::string one = "float F1P0000000000=1.0000000000;\n";
    const std::string set = "//Assignment> sLeft=F1P0000000000\nmovaps xmm0,F1P0000000000;\nmovaps x,xmm0;\n";
    // The refused statement leaves neither steps nor constants: "x = 2*1e400;" does not even
    // declare the 2. This differs from running out of registers, where the steps written so far
    // remain. 1e39 fits a double but exceeds the largest float, about 3.4e38, while 1e400 exceeds
    // both.
    ExpectTranslations({
        {"in an assignment", "float x; x = 1; x = 1e39; x = 1;", ("float x=0.0000000000;\n" + one + set).c_str()},
        {"beyond the double range", "float x; x = 1; x = 2*1e400;", ("float x=0.0000000000;\n" + one + set).c_str()},
        {"negative, inside an expression", "float x; x = 1; x = x + x*-1e39;",
         ("float x=0.0000000000;\n" + one + set).c_str()},
        {"in a declaration", "float x; float y = 1e39; x = 1;", "float x=0.0000000000;\n"},
        {"in a loop: what came before the loop stays", "float x; x = 1; loop(2){ x = 2e39; }",
         ("float x=0.0000000000;\n" + one + set).c_str()},
    });
    // An out-of-range value must not reach the text as a printed infinity, whether it comes from a
    // statement or from an initialiser.
    for (const char* source : {"float x; x = 1e39;", "float y = -1e39;"})
        EXPECT_EQ(std::string::npos, CompileCodeSource(source, true).find("inf")) << source;
    // The largest float is a number like any other.
    int line = -1;
    EXPECT_NE(std::string::npos, CompileCodeSource("float x; x = 3.4e38;", true, &line).find("movaps x,xmm0;"));
    EXPECT_EQ(0, line);
}

TEST(CodeLanguageTextTest, AnArrayCountPastTheLargestArrayEndsTheTranslationAtItsDeclaration)
{
    // At 16 bytes an element, 134217727 elements take 2^31 - 16 bytes, and one more would reach
    // 2^31. The refused array leaves no max scalar, and names after it are not declared either.
    // The largest array's limit is 134217726, but floats of that size are 8 apart, so it is stored
    // and printed as 134217728.
    ExpectTranslations({
        {"above 2^31-1", "float a; float b[4000000000]; float c;", "float a=0.0000000000;\n"},
        {"just past the largest array", "float a; float b[134217728], c;", "float a=0.0000000000;\n"},
        {"the largest array", "float b[134217727];",
         "float bmax=134217728.0000000000;\nfloat b[134217727];\n"},
    });
    // A connector declaration is copied as it stands.
    int line = 0;
    EXPECT_EQ("streamin a;", CompileCodeSource("streamin a;\nfloat b[4000000000];\n", true, &line));
    EXPECT_EQ(2, line);
}

TEST(CodeLanguageTextTest, EveryTranslationOfACompleteProgramAssembles)
{
    // The second program brings together the operators, the functions, nested element reads such
    // as u[t[1]], an element assignment that also reads elements, and the three kinds of block.
    // New syntax in the translator belongs here as well, so that its output is also put through
    // the assembler.
    const char* const programs[] = {
        "streamin in; streamout out; out = in*0.5;",
        "polyin a; monoin b; polyboolin c; polyout o; float x = 2, t[16] = rand(-1,1), u[2] = 3;\n"
        "o = a%b + log10(x) - int(a)*rndint(b)/sin1(a) & cos1(b) | tan1(x) + min(a,b) + max(x,a);\n"
        "o = (a<b) + (a<=b) + (a>b) + (a>=b) + (a==b) + (a!=b); t[a*2] = t[b] + u[t[1]];\n"
        "stage(0){ x = 1; } stage(3){ o = 0; } hop(4){ x = x+1; } hop(5){ x = 0; } loop(3){ x = x*2; }\n"
        "loop(2){ u[0] = x; }",
    };
    for (const char* program : programs) {
        for (const bool sse2 : {true, false}) {
            SCOPED_TRACE(std::string(program) + (sse2 ? " (SSE2)" : " (x87)"));
            const std::string text = CompileCodeSource(program, sse2);
            CStringArray names;
            CArray<std::uint16_t> offsets;
            CAssCodeSize size(0, names, offsets);
            // Run's result is compared with the length of the text, so a value short of the end
            // fails the case. The comparison is made for both index conversions, since they write
            // different instructions.
            EXPECT_EQ(text.size(), size.Run(text.c_str()));
        }
    }
}

TEST(CodeLanguageTextTest, TranslationsAndColouringsOnSeveralThreadsAtOnceAgree)
{
    // The statement list needs scratch cells, both index cells, constants and the lane-by-lane
    // functions, so state shared between concurrent translations would be likely to show in the
    // text.
    const std::string source = "streamin a; streamout out; float t[4]; t[a] = sin1(a)%2; out = t[a+1] + log10(a);";
    const std::string translation = CompileCodeSource(source, true);
    CColourSpanList spans;
    ColourCodeSource(source, spans);
    // Spans are expanded to one colour per character, so the comparison depends on the colours
    // themselves and not on how the list divides them.
    const std::vector<std::uint32_t> colours = CharacterColours(source.size(), spans);
    // The threads only count mismatches and the single expectation runs on the test's own thread.
    // An iteration adds at most one, even if both text and colours differ, so the count can reach
    // 200.
    std::atomic<int> disagreements = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                // Each iteration fills its own list. Only the source and the two reference results
                // are shared between the threads, and they are just read.
                CColourSpanList own;
                ColourCodeSource(source, own);
                if (CompileCodeSource(source, true) != translation ||
                    CharacterColours(source.size(), own) != colours)
                    ++disagreements;
            }
        });
    // The lambdas hold references to locals of this test, so the threads must finish before those
    // go out of scope and before the count is read. Destroying a thread that was not joined would
    // also end the process through std::terminate.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, disagreements);
}

} // namespace
} // namespace korvane
