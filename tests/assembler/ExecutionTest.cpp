// Programs of the dialect assembled and run for real on a 16-byte-aligned data block.
#include "AssemblerTestHelpers.h"

#include "runtime/SharedTables.h"
#include "support/AssembledProgram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace korvane {
namespace {

using Program = test::AssembledProgram;

// Computes x*0.5+x in each lane, so lane 2, which starts at 3, ends at 1.5+3=4.5. The single
// initial value of half fills all four lanes. These values are exact in single precision, so the
// test can ask for equality.
TEST(ExecutionTest, PackedArithmeticWorksOnAllFourLanes)
{
    Program p("polyin in0; streamout out0; float half=0.5; movaps xmm0,in0; mulps xmm0,half; addps xmm0,in0; "
              "movaps out0,xmm0;");
    for (int lane = 0; lane < 4; ++lane)
        p.F("in0", lane) = static_cast<float>(lane + 1);
    p.Run();
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_EQ(1.5f * static_cast<float>(lane + 1), p.F("out0", lane));
    // Unlinked inputs read the zero cell at offset 0, which nothing writes.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(0, p.runner.Data()[i]);
}

TEST(ExecutionTest, StackFormsPopIntoTheEntryBelow)
{
    // The arithmetic forms pop, so 7 and 2 are replaced by one result and a single fstp empties
    // the stack. The last group only swaps its two values, so it needs the extra fstp st(0) to
    // drop the 2; entries left behind would use up the eight x87 registers.
    Program p("fld a[0]; fld b[0]; fsub; fstp d[0]; fld a[1]; fld b[1]; fmul; fstp d[1]; "
              "fld a[2]; fld b[2]; fadd; fstp d[2]; fld a[3]; fld b[3]; fxch; fstp d[3]; fstp st(0);");
    for (int lane = 0; lane < 4; ++lane) {
        p.F("a", lane) = 7.0f;
        p.F("b", lane) = 2.0f;
    }
    p.Run();
    EXPECT_EQ(5.0f, p.F("d", 0)); // st(1) - st(0)
    EXPECT_EQ(14.0f, p.F("d", 1));
    EXPECT_EQ(9.0f, p.F("d", 2));
    EXPECT_EQ(7.0f, p.F("d", 3)); // after fxch the first value is on top
}

// fprem divides st(0) by st(1), so the divisor d is loaded first. The remainder replaces st(0) and
// the divisor stays below it, which is why a second pop follows the store.
TEST(ExecutionTest, RemainderRoundsTheQuotientToNearest)
{
    // 7 rem 4: the nearest quotient 2 leaves -1 (a truncating remainder would leave 3).
    Program p("fld d[0]; fld n[0]; fprem; fstp r[0]; fstp st(0);");
    p.F("n") = 7.0f;
    p.F("d") = 4.0f;
    p.Run();
    EXPECT_EQ(-1.0f, p.F("r"));
}

TEST(ExecutionTest, LoopsRunUntilTheirConditionFails)
{
    // The first loop leaves on equality, so its limit has to be a multiple of the step: ten
    // additions of 3 reach exactly 30. The second uses a signed less-than and stops at the first
    // value that is not below 5.
    Program p("int count=0; mov eax,0; lp: add eax,3; cmp eax,30; jnz lp; mov count[0],eax; "
              "mov eax,0; again: add eax,1; cmp eax,5; jl again; mov count[1],eax;");
    p.Run();
    EXPECT_EQ(30, p.I("count", 0));
    EXPECT_EQ(5, p.I("count", 1));
}

TEST(ExecutionTest, CodeSeesTheSampleCounterInEcx)
{
    Program p("int c=0; push ecx; mov eax,ecx; mov c[2],eax; pop ecx;");
    // The first argument picks the stage and the second is the counter the code finds in ecx.
    p.Run(1, 12345);
    EXPECT_EQ(12345, p.I("c", 2));
}

TEST(ExecutionTest, StagesRunSeparately)
{
    // Stage 0 overwrites the 100 with 1 and three runs of stage 1 add 3, giving 4. Any other
    // result would mean that a run also executed the other stage's code, or that acc was not kept
    // between runs.
    Program p("stage 0; fld1; fstp acc[0]; stage 1; fld acc[0]; fld1; fadd; fstp acc[0];");
    p.F("acc") = 100.0f;
    p.Run(0);
    for (int i = 0; i < 3; ++i)
        p.Run(1);
    EXPECT_EQ(4.0f, p.F("acc"));
}

TEST(ExecutionTest, TableLookupReadsTheSharedSine)
{
    // The table has to hold its values before the run, because the code reads it directly through
    // its address.
    BuildSharedTables();
    // The nearest-entry lookup of the stream programs, for lane 0.
    Program p("fld pos[0]; fistp pos[0]; mov eax,pos[0]; and eax,65535; shl eax,2; add eax,sine; fld [eax]; "
              "fstp out0[0]; int base=sine; mov eax,base[0]; add eax,131072; fld [eax]; fstp out0[1];");
    // fistp rounds 16384.2 to 16384 and stores the integer in the same cell. The mask keeps it
    // below 65536, and the shift by 2 turns it into the byte offset 65536 of a four-byte entry a
    // quarter of the way through the period, where the sine is 1.
    p.F("pos") = 16384.2f;
    p.Run();
    EXPECT_FLOAT_EQ(1.0f, p.F("out0", 0));
    EXPECT_NEAR(0.0f, p.F("out0", 1), 1e-6f); // entry 32768: sin(pi)
}

TEST(ExecutionTest, IndexedOperandsAddEaxToTheCell)
{
    // eax is an unscaled byte offset. One array element takes 16 bytes, four lanes of four, so 32
    // selects element 2, 48 selects element 3, and 4 selects lane 1 of element 0. The packed moves
    // need a multiple of 16, or movaps faults; fld has no such limit.
    Program p("float t[4]; float r=0; mov eax,32; movaps xmm0,t[eax]; movaps r,xmm0; mov eax,48; movaps t[eax],xmm0; "
              "mov eax,4; fld t[eax]; fstp t[0];");
    for (int lane = 0; lane < 4; ++lane)
        p.F("t", lane, 2) = static_cast<float>(10 + lane);
    // This is the value that fld t[eax] finds at byte 4 and that fstp then copies to lane 0 of the
    // same element.
    p.F("t", 1, 0) = 99.0f;
    p.Run();
    for (int lane = 0; lane < 4; ++lane) {
        EXPECT_EQ(static_cast<float>(10 + lane), p.F("r", lane));
        EXPECT_EQ(static_cast<float>(10 + lane), p.F("t", lane, 3));
    }
    EXPECT_EQ(99.0f, p.F("t", 0, 0));
}

TEST(ExecutionTest, ComparisonsMaskLanes)
{
    // Predicate 1 is less-than and 5 is not-less-than; each lane becomes all ones or all zeros.
    // andps with 1.0 turns the mask into 1 or 0. andnps inverts its destination first, so b
    // survives where a<b: lane 0 (1 against 2) gives 2, lane 1 (5 against 4) gives 0.
    Program p("float one=1.0; movaps xmm0,a; cmpps xmm0,b,1; andps xmm0,one; movaps r,xmm0; "
              "movaps xmm1,a; movaps xmm2,b; cmpps xmm1,xmm2,5; andnps xmm1,xmm2; movaps s,xmm1;");
    // Lane 2 holds equal values, which tells less-than from less-or-equal: both results must be 0
    // there.
    const float a[4] = {1, 5, 3, -2};
    const float b[4] = {2, 4, 3, -1};
    for (int lane = 0; lane < 4; ++lane) {
        p.F("a", lane) = a[lane];
        p.F("b", lane) = b[lane];
    }
    p.Run();
    for (int lane = 0; lane < 4; ++lane) {
        EXPECT_EQ(a[lane] < b[lane] ? 1.0f : 0.0f, p.F("r", lane));
        EXPECT_EQ(a[lane] >= b[lane] ? 0.0f : b[lane], p.F("s", lane)); // not-less mask cleared b
    }
}

TEST(ExecutionTest, IntegerConversionsRoundToEven)
{
    Program p("movaps xmm0,x; cvtps2dq xmm1,xmm0; movaps i,xmm1; cvtdq2ps xmm2,xmm1; movaps f,xmm2; "
              "fld x[1]; fistp j[1]; fild j[1]; fstp g[1];");
    // The halves show the rounding mode: 2.5 goes down to 2 and 3.5 up to 4, where truncation
    // would give 3. Lane 1 is also sent through fistp and fild, so the x87 path must round the
    // same way.
    const float x[4] = {2.5f, 3.5f, -2.5f, 1.4f};
    for (int lane = 0; lane < 4; ++lane)
        p.F("x", lane) = x[lane];
    p.Run();
    const std::int32_t expected[4] = {2, 4, -2, 1};
    for (int lane = 0; lane < 4; ++lane) {
        EXPECT_EQ(expected[lane], p.I("i", lane));
        EXPECT_EQ(static_cast<float>(expected[lane]), p.F("f", lane));
    }
    EXPECT_EQ(4, p.I("j", 1));
    EXPECT_EQ(4.0f, p.F("g", 1));
}

TEST(ExecutionTest, Sse2IntegerFormsBuildTableAddresses)
{
    BuildSharedTables();
    // The SSE2 lookup: index, mask, times 4, plus a cell holding the base; lanes come to lane 0 by shufps 57.
    Program p("int mask=65535; int psine=sine; movaps xmm0,pos; cvtps2dq xmm2,xmm0; pand xmm2,mask; pslld xmm2,2; "
              "paddd xmm2,psine; movd eax,xmm2; fld [eax]; fstp out0[0]; shufps xmm2,xmm2,57; movd eax,xmm2; "
              "fld [eax]; fstp out0[1]; shufps xmm2,xmm2,57; movd eax,xmm2; fld [eax]; fstp out0[2];");
    // Lane 2 lies one whole period beyond entry 49152: 114688 and 65535 gives 49152, where the
    // sine is -1. Shuffle code 57 moves each lane down by one, so two shuffles bring lanes 1 and 2
    // in turn to lane 0, the one movd copies.
    const float pos[4] = {0.0f, 16384.0f, 49152.0f + 65536.0f, 0.0f};
    for (int lane = 0; lane < 4; ++lane)
        p.F("pos", lane) = pos[lane];
    p.Run();
    EXPECT_EQ(0.0f, p.F("out0", 0));
    EXPECT_FLOAT_EQ(1.0f, p.F("out0", 1));
    EXPECT_FLOAT_EQ(-1.0f, p.F("out0", 2));
}

TEST(ExecutionTest, ArraysStartWithTheirInitialValues)
{
    // The cells are checked before the run, so the initial values must be in place without any
    // code having executed. The run afterwards shows that the code reads those same cells.
    Program p("float c[3]=2.5; float z[2]; float r[5]=rand(-1,1); float h=0.25; int n=7; "
              "movaps xmm0,c; movaps out0,xmm0;");
    for (int lane = 0; lane < 4; ++lane) {
        for (int e = 0; e < 3; ++e)
            EXPECT_EQ(2.5f, p.F("c", lane, e));
        for (int e = 0; e < 2; ++e)
            EXPECT_EQ(0.0f, p.F("z", lane, e));
        for (int e = 0; e < 5; ++e) {
            EXPECT_GE(p.F("r", lane, e), -1.0f);
            EXPECT_LE(p.F("r", lane, e), 1.0f);
        }
        EXPECT_EQ(0.25f, p.F("h", lane));
        EXPECT_EQ(7, p.I("n", lane));
    }
    p.Run();
    EXPECT_EQ(2.5f, p.F("out0", 3));
}

TEST(ExecutionTest, RegisterMemoryFormsReachAbsoluteAddresses)
{
    // Addresses are written into texts as signed decimals; stack addresses of this process lie above 2 GB.
    alignas(16) float block[8] = {1, 2, 3, 4, 0, 0, 0, 0};
    // Changed by the assembled code through its address, so the check after the run reads what inc
    // wrote.
    std::int32_t counter = 41;
    // Keeps the low 32 bits and prints them signed, so an address such as 0xFFFFD000 becomes
    // -12288, which has the same bits once assembled.
    const auto address = [](const void* p) { return std::to_string(static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(p))); };
    // The minimum of a value with itself changes nothing, so out0 repeats the first half of block.
    // The doubled values go 16 bytes further on, to block[4] to block[7]. block must be 16-byte
    // aligned because movaps reads and writes it.
    Program p("mov eax," + address(block) + "; movaps xmm3,[eax]; minps xmm3,[eax]; movaps out0,xmm3; mov ebx,eax; "
              "movaps xmm4,[ebx]; addps xmm4,xmm4; add eax,16; movaps [eax],xmm4; "
              "mov eax," + address(&counter) + "; inc [eax]; mov ecx,[eax]; mov eax,ecx; mov n[0],eax;");
    p.Run();
    for (int lane = 0; lane < 4; ++lane) {
        EXPECT_EQ(static_cast<float>(lane + 1), p.F("out0", lane));
        EXPECT_EQ(2.0f * static_cast<float>(lane + 1), block[4 + lane]);
    }
    EXPECT_EQ(42, counter);
    EXPECT_EQ(42, p.I("n"));
}

int g_calls = 0;
// The attribute realigns the stack on entry, so the function does not depend on how the assembled
// code left esp at the call.
__attribute__((force_align_arg_pointer)) void CountCall()
{
    ++g_calls;
}

TEST(ExecutionTest, CodeCallsOutThroughEax)
{
    // Starting from zero keeps the count right when the test is repeated in one process.
    g_calls = 0;
    // The called function may change eax, so it is loaded before each call.
    const std::string load =
        "mov eax," + std::to_string(static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(&CountCall))) + ";";
    Program p(load + "call eax;" + load + "call eax;");
    p.Run();
    EXPECT_EQ(2, g_calls);
}

TEST(ExecutionTest, ReciprocalSquareRootAndShuffle)
{
    // Shuffle code 57 rotates the lanes, so lane k of rot holds x[k+1] and lane 3 holds x[0].
    // divps then divides the roots by the rotated values: lane 3 gives 0.5/4=0.125. Subtracting
    // xmm0 from itself clears it, and orps with x brings x back unchanged.
    Program p("movaps xmm0,x; sqrtps xmm1,xmm0; movaps s,xmm1; rcpps xmm2,xmm0; movaps r,xmm2; "
              "shufps xmm0,xmm0,57; movaps rot,xmm0; divps xmm1,xmm0; movaps q,xmm1; subps xmm0,xmm0; orps xmm0,x; "
              "movaps o,xmm0;");
    const float x[4] = {4, 16, 64, 0.25f};
    for (int lane = 0; lane < 4; ++lane)
        p.F("x", lane) = x[lane];
    p.Run();
    for (int lane = 0; lane < 4; ++lane) {
        EXPECT_EQ(std::sqrt(x[lane]), p.F("s", lane));
        // rcpps is only an approximation, with a relative error of about 0.0004 at most, so the
        // tolerance scales with the result.
        EXPECT_NEAR(1.0f / x[lane], p.F("r", lane), 1e-3f / x[lane]);
        EXPECT_EQ(x[(lane + 1) % 4], p.F("rot", lane));
        EXPECT_EQ(std::sqrt(x[lane]) / x[(lane + 1) % 4], p.F("q", lane));
        EXPECT_EQ(x[lane], p.F("o", lane));
    }
}

TEST(ExecutionTest, ExponentialsOnTheStack)
{
    // 2^x for x = 3.5 by f2xm1 and fscale: the integer part by frndint, the fraction by f2xm1.
    Program p("fld x[0]; fld st(0); frndint; fxch; fld st(1); fsub; f2xm1; fld1; fadd; fscale; fstp r[0]; fstp st(0); "
              "fldlg2; fld1; fyl2x; fstp l[0]; fld y[0]; fsin; fstp sn[0]; fld y[0]; fcos; fstp cs[0]; "
              "fld y[0]; fsincos; fstp cs[1]; fstp sn[1]; fld y[0]; fptan; fstp st(0); fstp tn[0];");
    // With 3.25, frndint leaves 3 and the subtraction 0.25. f2xm1 and the added 1 make 2^0.25, and
    // fscale multiplies by 2^3. Rounding to nearest keeps the fraction within half of zero, inside
    // the range f2xm1 accepts. The 3 stays below the result and is popped after the store.
    p.F("x") = 3.25f;
    // fsincos leaves the cosine on top, so cs is stored before sn. fptan pushes a 1 above the
    // tangent, which has to be dropped before tn is stored.
    p.F("y") = 0.5f;
    p.Run();
    EXPECT_FLOAT_EQ(std::pow(2.0f, 3.25f), p.F("r"));
    EXPECT_FLOAT_EQ(0.0f, p.F("l")); // log10(2) * log2(1)
    EXPECT_FLOAT_EQ(std::sin(0.5f), p.F("sn", 0));
    EXPECT_FLOAT_EQ(std::cos(0.5f), p.F("cs", 0));
    EXPECT_FLOAT_EQ(std::sin(0.5f), p.F("sn", 1));
    EXPECT_FLOAT_EQ(std::cos(0.5f), p.F("cs", 1));
    EXPECT_FLOAT_EQ(std::tan(0.5f), p.F("tn", 0));
}

} // namespace
} // namespace korvane
