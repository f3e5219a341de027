// Splitting the text of a list into its items (what List, Drop List and Index Selector do with their list input):
// comma-separated items and items one a line, at growing counts, with the fitted complexity.
#include "platform/SplitText.h"

#include <benchmark/benchmark.h>

#include <string>

namespace korvane {
namespace {

std::string ListText(int items, const char* separator)
{
    std::string text;
    for (int i = 0; i < items; ++i) {
        if (i > 0)
            text += separator;
        text += "item " + std::to_string(i);
    }
    return text;
}

void SplitList(benchmark::State& state, const char* separator)
{
    const int items = static_cast<int>(state.range(0));
    const std::string text = ListText(items, separator);
    for (auto _ : state) {
        CStringArray pieces;
        SplitText(text, pieces, ",");
        if (pieces.GetSize() != items)
            state.SkipWithError("wrong item count");
        benchmark::DoNotOptimize(pieces);
    }
    state.SetComplexityN(items);
    state.SetItemsProcessed(state.iterations() * items);
}

void BM_SplitCommaList(benchmark::State& state)
{
    SplitList(state, ", ");
}
BENCHMARK(BM_SplitCommaList)->RangeMultiplier(4)->Range(1250, 80000)->Complexity();

void BM_SplitLineList(benchmark::State& state)
{
    SplitList(state, "\r\n");
}
BENCHMARK(BM_SplitLineList)->RangeMultiplier(4)->Range(1250, 80000)->Complexity();

} // namespace
} // namespace korvane
