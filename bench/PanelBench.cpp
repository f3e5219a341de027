// A front panel of 200 View components (100 GUI Objects and 100 Mouse Areas under one Module GUI): a cached and a
// direct draw of the whole panel, and one mouse press through it.
#include "BenchSchematic.h"
#include "components/gui/CInstModuleGui.h"
#include "drawing/MouseMessage.h"
#include "platform/graphics/Graphics.h"

#include <benchmark/benchmark.h>

namespace korvane {
namespace {

class BenchPanel : public bench::BenchPanelModule {
public:
    BenchPanel() : BenchPanelModule(44, 34)
    {
        CInstCustom* area = Place(54);
        for (int i = 0; i < 100; ++i) {
            CInstCustom* object = Place(146);
            Link(&Gui(), 0, object, 0);
            Link(area, 0, object, 1);
            CInstCustom* mouseArea = Place(65);
            Link(&Gui(), 0, mouseArea, 0);
            Link(area, 0, mouseArea, 1);
        }
    }
};

void DrawPanel(benchmark::State& state, bool cached)
{
    BenchPanel panel;
    panel.DrawRepeatedly(state, cached);
}

void CachedPanelDraw(benchmark::State& state)
{
    DrawPanel(state, true);
}
BENCHMARK(CachedPanelDraw);

void DirectPanelDraw(benchmark::State& state)
{
    DrawPanel(state, false);
}
BENCHMARK(DirectPanelDraw);

void MousePressThroughPanel(benchmark::State& state)
{
    BenchPanel panel;
    for (auto _ : state) {
        MouseMessage message;
        message.m_x = message.m_untransformedX = 2.0f;
        message.m_y = message.m_untransformedY = 2.0f;
        panel.Module().OnMouse(message);
        benchmark::DoNotOptimize(message.m_handled);
    }
}
BENCHMARK(MousePressThroughPanel);

} // namespace
} // namespace korvane
