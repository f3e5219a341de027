// The code editor: one keystroke in a 200-line Code component (translation, assembly, colouring of both windows,
// connectors), re-colouring a 1000-line text, typing 10,000 characters and undoing them, and painting 50 lines of
// coloured text without a window.
#include "BenchSchematic.h"
#include "components/code/CInstCode.h"
#include "platform/graphics/Graphics.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace korvane;

namespace {

// The declaration counts as the first line, so 200 lines are the declaration and 199 statements.
// The loop starts at 1, so the first statement is the second shape, and the first shape comes at i
// = 4.
std::string CodeLines(int lines)
{
    std::string text = "streamin in; streamout out; float a, b = 1, t[16];\r\n";
    static const char* const kShapes[] = {"a = in*0.5 + b;", "out = (a>b)&a + (a<=b)&b;", "t[a*4] = sin1(in) * 2;",
                                          "b = max(a, in) - log10(b+2);"};
    for (int i = 1; i < lines; ++i) {
        text += kShapes[i % 4];
        text += "\r\n";
    }
    return text;
}

// Passes alternate between typing a space at the end of the text and deleting it again, so the
// text is at most one character longer than at the start however many passes run. One item is one
// keystroke, either an insertion or a deletion.
void BM_KeystrokeIn200LineCode(benchmark::State& state)
{
    bench::StartTables();
    bench::BenchSchematic schematic;
    auto* code = static_cast<CInstCode*>(schematic.Place(154));
    code->Initialise();
    code->SetSourceText(CodeLines(200));
    CKVRichEdit& view = code->EditWindow().View();
    view.AttachToBuffer();
    view.ExecuteCommand(ID_EDIT_TEXT_END);
    bool type = true;
    for (auto _ : state) {
        if (type)
            view.OnChar(' ');
        else
            view.ExecuteCommand(ID_EDIT_DELETE_BACK);
        type = !type;
    }
    // The view belongs to the component and outlives the loop, so it is detached here, before the
    // schematic goes.
    view.DetachFromBuffer();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeystrokeIn200LineCode)->Unit(benchmark::kMillisecond);

void BM_Recolour1000Lines(benchmark::State& state)
{
    bench::BenchSchematic schematic;
    auto* code = static_cast<CInstCode*>(schematic.Place(154));
    code->DisplayWindow().SetText(CodeLines(1000));
    for (auto _ : state)
        code->DisplayWindow().RefreshColours();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Recolour1000Lines)->Unit(benchmark::kMillisecond);

// Each pass types into an empty buffer and then undoes until nothing is left to undo. The rate
// counts the 10,000 typed characters, though the time includes the undoing.
void BM_Type10000CharactersAndUndo(benchmark::State& state)
{
    for (auto _ : state) {
        CCrystalEditView view;
        CCrystalTextBuffer buffer;
        buffer.InitNew();
        view.AttachToBuffer(&buffer);
        // The line break is tested first: i = 63 is also a multiple of 7 but gives a break, i = 7
        // gives a space and i = 8 gives 'i'.
        for (int i = 0; i < 10000; ++i)
            view.OnChar(i % 64 == 63 ? '\r' : (i % 7 == 0 ? ' ' : 'a' + i % 26));
        while (buffer.CanUndo())
            view.ExecuteCommand(ID_EDIT_UNDO);
        // The buffer is declared after the view and so destroyed before it; the view has to let go
        // of it first.
        view.DetachFromBuffer();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Type10000CharactersAndUndo)->Unit(benchmark::kMillisecond);

void BM_Paint50Lines(benchmark::State& state)
{
    bench::BenchSchematic schematic;
    auto* code = static_cast<CInstCode*>(schematic.Place(154));
    code->DisplayWindow().SetText(CodeLines(50));
    graphics::Bitmap picture(640, 800);
    graphics::Graphics graphics(picture);
    // The text is set once above and painted over the same picture in each pass, so only the
    // painting is timed.
    for (auto _ : state)
        code->DisplayWindow().PaintText(graphics, {0, 0, 640, 800}, 8.0f);
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_Paint50Lines)->Unit(benchmark::kMillisecond);

} // namespace
