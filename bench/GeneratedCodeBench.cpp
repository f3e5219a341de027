// The generated-code encoder over a voice-summing text as long as the largest sections write, sized and encoded,
// in statements per second.
#include "assembler/LanguageEntryPoints.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace korvane;

namespace {

constexpr int kBlocks = 500;
// Each block has six statements on either of its two source lines. The two opening and two closing
// statements of the text are left out of the rate: 6,000 of 6,004 are counted.
constexpr int kStatementsPerBlock = 12;

std::string VoiceLoops()
{
    std::string text = "push ebp; mov ebp,edi;\n";
    for (int b = 0; b < kBlocks; ++b)
        text += "xorps xmm0,xmm0; mov eax,4; dec eax; mov edi,dword ptr[ebp+eax*4+128]; push ebp; mov ebp,edi;\n"
                "addps xmm0,poly; pop ebp; cmp eax,0; jg -35; andps xmm0,mask; movaps mono,xmm0; // sum\n";
    return text + "pop ebp; ret;";
}

void BM_SizeGeneratedText(benchmark::State& state)
{
    const std::string text = VoiceLoops();
    for (auto _ : state)
        benchmark::DoNotOptimize(SizeGeneratedText(text));
    state.SetItemsProcessed(state.iterations() * kBlocks * kStatementsPerBlock);
}
BENCHMARK(BM_SizeGeneratedText);

void BM_EncodeGeneratedText(benchmark::State& state)
{
    const std::string text = VoiceLoops();
    // Names and offsets are parallel lists, so poly stands at 4160, mono at 4176 and mask at 4192.
    // They lie 16 bytes apart on multiples of 16, as movaps needs for a memory operand.
    const CStringArray names{"poly", "mono", "mask"};
    const CArray<std::int32_t> offsets{4160, 4176, 4192};
    // The encoder gets a bare pointer without a length, so the buffer must be sized from the very
    // same text.
    std::vector<std::uint8_t> code(static_cast<std::size_t>(SizeGeneratedText(text)));
    for (auto _ : state) {
        // Set back on each pass, so that every encoding begins at the start of the buffer.
        std::int32_t position = 0;
        EncodeGeneratedText(text, names, offsets, code.data(), &position);
        benchmark::DoNotOptimize(code.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlocks * kStatementsPerBlock);
}
BENCHMARK(BM_EncodeGeneratedText);

} // namespace
