// Front-panel drawing: a panel of 500 shapes (filled and outlined rectangles, ellipses, round rectangles and lines)
// and 50 texts under one Module GUI, drawn cached and direct; one Colour Matrix parse; an Index Selector of 200
// items drawn on its block.
#include "BenchSchematic.h"
#include "components/gui/CInstIndexSelector.h"
#include "components/gui/CInstModuleGui.h"
#include "components/gui/ColourMatrixComponents.h"
#include "platform/graphics/Graphics.h"

#include <benchmark/benchmark.h>

#include <string>

namespace korvane {
namespace {

// Builds its whole schematic in the constructor. One pen, one fill colour and one text colour are
// shared by everything drawn, while each shape and text gets an area component of its own. Input 0
// takes the Module GUI, input 1 the area, input 2 the pen or colour, and input 3 of a text its
// label.
class ShapePanel : public bench::BenchPanelModule {
public:
    ShapePanel() : BenchPanelModule(44, 34)
    {
        CInstCustom* pen = Place(214);
        Link(PlaceText("BLUE"), 0, pen, 0);
        CInstCustom* colour = PlaceText("(255:40:160:90)");
        const int shapes[] = {218, 219, 220, 221, 53, 98, 62};
        for (int i = 0; i < 500; ++i) {
            // The seven types take turns. As 500 = 71 * 7 + 3, the first three types get 72 shapes
            // each and the other four 71.
            const int typeId = shapes[i % std::size(shapes)];
            CInstCustom* shape = Place(typeId);
            Link(&Gui(), 0, shape, 0);
            Link(Area(i), 0, shape, 1);
            // 218, 220 and 53 take the colour text directly and the other four the pen, which
            // makes 215 shapes with a colour and 285 with a pen.
            Link(typeId == 218 || typeId == 220 || typeId == 53 ? colour : pen, 0, shape, 2);
        }
        CInstCustom* black = PlaceText("BLACK");
        for (int i = 0; i < 50; ++i) {
            CInstCustom* text = Place(96);
            Link(&Gui(), 0, text, 0);
            // The factor 7 spreads the texts over the grid: text 3 uses cell 21, which gives
            // "3,3,3,2".
            Link(Area(i * 7), 0, text, 1);
            Link(black, 0, text, 2);
            Link(PlaceText("Label " + std::to_string(i)), 0, text, 3);
        }
    }

private:
    // Places a new text component on every call. The cells form a grid of 20 columns and 15 rows,
    // two units apart: i = 47 is column 7, row 2, and gives "15,5,3,2". After 300 cells the grid
    // starts again, so shapes 300 to 499 lie on top of the first 200.
    CInstCustom* Area(int i)
    {
        return PlaceText(std::to_string(1 + i % 20 * 2) + "," + std::to_string(1 + i / 20 % 15 * 2) + ",3,2");
    }
};

void DrawShapePanel(benchmark::State& state, bool cached)
{
    ShapePanel panel;
    panel.DrawRepeatedly(state, cached);
}

void CachedShapePanelDraw(benchmark::State& state)
{
    DrawShapePanel(state, true);
}
BENCHMARK(CachedShapePanelDraw)->Unit(benchmark::kMillisecond);

void DirectShapePanelDraw(benchmark::State& state)
{
    DrawShapePanel(state, false);
}
BENCHMARK(DirectShapePanelDraw)->Unit(benchmark::kMillisecond);

void ColourMatrixParse(benchmark::State& state)
{
    // Five groups of five numbers, 25 cells in all. The first three groups weight the colour
    // channels by 0.3, 0.59 and 0.11, which add up to 1: a conversion to grey.
    const std::string text = "0.3,0.3,0.3,0,0, 0.59,0.59,0.59,0,0, 0.11,0.11,0.11,0,0, 0,0,0,1,0, 0,0,0,0,1";
    ColourMatrixCells cells{};
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseColourMatrixText(text, cells));
}
BENCHMARK(ColourMatrixParse);

// Every item is drawn with its text fitted, some of them too long for the block.
void ListSelectorDraw(benchmark::State& state)
{
    bench::BenchSchematic schematic;
    auto* selector = static_cast<CInstIndexSelector*>(schematic.Place(408));
    // Every tenth item, from item 0 on, gets the long text: 20 of the 200.
    for (int i = 0; i < 200; ++i)
        selector->m_items.push_back(i % 10 == 0 ? "A much longer option text " + std::to_string(i)
                                                : "Option " + std::to_string(i));
    // Done after the items are filled in, so that index 7 exists when it is selected.
    selector->SelectQuietly(7);
    graphics::Bitmap target(160, 4100, graphics::PixelFormat::Format32bppPARGB);
    graphics::Graphics graphics(target);
    for (auto _ : state)
        selector->DrawAlternate(&graphics, 0, 0, 10.0f);
}
BENCHMARK(ListSelectorDraw)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvane
