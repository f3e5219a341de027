// Both assembler passes over a large generated program, in statements per second.
#include "assembler/CAssCode.h"
#include "assembler/CAssCodeSize.h"
#include "assembler/CCode.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace korvane;

namespace {

constexpr int kBlocks = 1000;
// The statements in the text of one block, with the label lp counted as one of its own: 2 + 5 + 3
// + 5 + 3 + 5 + 4 = 27. A change to the block must change this number too, or the reported rates
// no longer fit the text.
constexpr int kStatementsPerBlock = 27;

// A program in the style of the stream components: connector declarations, cells, packed arithmetic, a table lookup
// per lane on the x87 stack, a compare-and-mask phase wrap and a loop, repeated with fresh names per block.
std::string LargeProgram()
{
    std::string text = "polyin in0; polyin in1; streamout out0; float one=1.0; float half=0.5;\n";
    for (int b = 0; b < kBlocks; ++b) {
        const std::string n = std::to_string(b);
        // The block number keeps the names apart: block 7 declares gain7 and buf7 and jumps to
        // lp7. The text is only sized and encoded here, not run.
        text += "float gain" + n + "=0.25; float buf" + n + "[4]=rand(-1,1);\n"
                "movaps xmm0,in0; mulps xmm0,gain" + n + "; addps xmm0,in1; movaps xmm1,xmm0; cmpps xmm1,one,5;\n"
                "andps xmm1,one; subps xmm0,xmm1; movaps phase" + n + ",xmm0;\n"
                "fld phase" + n + "[0]; fistp idx" + n + "[0]; mov eax,idx" + n + "[0]; and eax,65535; shl eax,2;\n"
                "add eax,sine; fld [eax]; fstp out0[0]; // lane 0 lookup\n"
                "mov eax,0; lp" + n + ": add eax,16; cmp eax,64; jnz lp" + n + ";\n"
                "stage 0; fld1; fstp state" + n + "[1]; stage 1;\n";
    }
    return text;
}

const std::string& Program()
{
    // Built on the first call, which both benchmarks make before their timed loops, so generating
    // the text is not measured.
    static const std::string text = LargeProgram();
    return text;
}

void SizePass(benchmark::State& state)
{
    CStringArray labelNames;
    CArray<std::uint16_t> labelOffsets;
    // A result other than the text's length counts as a program not fully assembled; the error
    // then keeps the timed loop from running.
    if (CAssCodeSize(0, labelNames, labelOffsets).Run(Program().c_str()) != Program().size())
        state.SkipWithError("the generated program does not assemble completely");
    for (auto _ : state) {
        // Fresh lists and zeroed sizes, so no pass starts from the labels or lengths of the one
        // before; making them is part of the measured time.
        CStringArray names;
        CArray<std::uint16_t> offsets;
        std::int32_t sizes[4] = {0, 0, 0, 0};
        SizeAssemblerText(Program(), sizes[0], sizes[1], sizes[2], sizes[3], names, offsets);
        benchmark::DoNotOptimize(sizes[1]);
    }
    state.SetItemsProcessed(state.iterations() * kBlocks * kStatementsPerBlock);
    state.counters["statements"] = kBlocks * kStatementsPerBlock;
}
BENCHMARK(SizePass)->Unit(benchmark::kMillisecond);

void EncodingPass(benchmark::State& state)
{
    CStringArray names;
    CArray<std::uint16_t> offsets;
    std::int32_t sizes[4] = {0, 0, 0, 0};
    // The encoding needs the sizes and labels of the size pass, which runs once here, outside the
    // timing.
    SizeAssemblerText(Program(), sizes[0], sizes[1], sizes[2], sizes[3], names, offsets);
    for (auto _ : state) {
        // The code object is made anew from the four sizes in each pass, so its construction and
        // destruction are timed with the encoding.
        CCode code(nullptr, sizes[0], sizes[1], sizes[2], sizes[3]);
        AssembleText(Program(), code, names, offsets);
        benchmark::DoNotOptimize(code.GetStageLength(1));
    }
    state.SetItemsProcessed(state.iterations() * kBlocks * kStatementsPerBlock);
    state.counters["statements"] = kBlocks * kStatementsPerBlock;
}
BENCHMARK(EncodingPass)->Unit(benchmark::kMillisecond);

} // namespace
