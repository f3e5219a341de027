// A Rotate over 100 filled rectangles under one Module GUI: the panel drawn cached and direct (the world transform
// set around the drawing below), and one click mapped back through the rotation to the 100 Mouse Areas below it.
#include "BenchSchematic.h"
#include "components/data/ValueComponents.h"
#include "drawing/MouseMessage.h"

#include <benchmark/benchmark.h>

#include <string>

namespace korvane {
namespace {

class RotatedPanel : public bench::BenchPanelModule {
public:
    RotatedPanel() : BenchPanelModule(44, 34)
    {
        CInstCustom* rotate = Place(107);
        Link(&Gui(), 0, rotate, 0);
        auto* angle = static_cast<CInstFloat*>(Place(11));
        angle->SetValue(30.0f);
        Link(angle, 0, rotate, 3);
        CInstCustom* colour = PlaceText("(255:40:160:90)");
        for (int i = 0; i < 100; ++i) {
            const std::string x = std::to_string(1 + i % 10 * 3), y = std::to_string(1 + i / 10 * 3);
            CInstCustom* area = PlaceText(x + "," + y + ",2,2");
            CInstCustom* shape = Place(218);
            Link(rotate, 0, shape, 0);
            Link(area, 0, shape, 1);
            Link(colour, 0, shape, 2);
            CInstCustom* mouseArea = Place(65);
            Link(rotate, 0, mouseArea, 0);
            Link(area, 0, mouseArea, 1);
        }
    }
};

void RotatedShapesDraw(benchmark::State& state, bool cached)
{
    RotatedPanel panel;
    panel.DrawRepeatedly(state, cached);
}

void CachedRotatedShapesDraw(benchmark::State& state)
{
    RotatedShapesDraw(state, true);
}
BENCHMARK(CachedRotatedShapesDraw)->Unit(benchmark::kMicrosecond);

void DirectRotatedShapesDraw(benchmark::State& state)
{
    RotatedShapesDraw(state, false);
}
BENCHMARK(DirectRotatedShapesDraw)->Unit(benchmark::kMicrosecond);

void ClickThroughRotate(benchmark::State& state)
{
    RotatedPanel panel;
    panel.PressRepeatedly(state, MouseMessage::kRightDown, 12.0f, 12.0f);
}
BENCHMARK(ClickThroughRotate)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace korvane
