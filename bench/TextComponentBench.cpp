// The Text component: one conversion of its text to a pen (colour, thickness and dash style fields).
#include "BenchSchematic.h"
#include "components/gui/CInstTextData.h"
#include "platform/graphics/Pen.h"

#include <benchmark/benchmark.h>

namespace korvane {
namespace {

void BM_TextToPen(benchmark::State& state)
{
    bench::BenchPanelModule panel(20, 20);
    auto* text = static_cast<CInstTextData*>(panel.Place(236));
    CStringArray values;
    values.Add("(255:40:160:90),2.5,DASHDOT");
    text->ApplyUndoValue(values);
    for (auto _ : state) {
        graphics::Pen* pen = text->R2L_GetPen(0, 8.0f, 0);
        benchmark::DoNotOptimize(pen);
    }
}
BENCHMARK(BM_TextToPen);

} // namespace
} // namespace korvane
