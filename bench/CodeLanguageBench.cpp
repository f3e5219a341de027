// The Code language from text to machine code (translation, size pass, encoding) for generated programs of 10, 100
// and 1000 statements, in statements per second; and the three colouring grammars over 1000-line texts, in lines
// per second.
#include "assembler/CAssCode.h"
#include "assembler/CAssCodeSize.h"
#include "assembler/CCode.h"
#include "assembler/LanguageEntryPoints.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace korvane;

namespace {

// Statements in the shapes users write: arithmetic, masks, functions, array elements, blocks of hop and loop.
std::string CodeProgram(int statements)
{
    // Each entry counts as one statement in the rates, also the hop, loop and stage blocks with a
    // statement inside.
    static const char* const kShapes[] = {
        "a = in*0.5 + b;",
        "out = (a>b)&a + (a<=b)&b;",
        "t[a*4] = sin1(in) * 2;",
        "b = max(a, in) - log10(b+2);",
        "hop(4){ a = a%3; }",
        "loop(2){ b = t[b] + rndint(a); }",
        "out = cos1(a) / (1 + int(b));",
        "stage(0){ a = 0.25; }",
    };
    std::string text = "streamin in; streamout out; float a, b = 1, t[16] = rand(-1,1);\n";
    // The shapes repeat in order: 10 statements are all eight and then the first two again. The
    // declaration line comes on top of the count, so the text has one line more than it has
    // statements.
    for (int i = 0; i < statements; ++i)
        text += std::string(kShapes[i % std::size(kShapes)]) + "\n";
    return text;
}

// To be called after the timed loop, when the iteration count is final.
void ReportStatements(benchmark::State& state, int statements)
{
    state.SetItemsProcessed(state.iterations() * statements);
    // The flag multiplies the value by the iterations and divides by the elapsed time: 100
    // statements in 50 passes taking 0.01 s give 500,000 per second.
    state.counters["statements/s"] =
        benchmark::Counter(static_cast<double>(statements), benchmark::Counter::kIsIterationInvariantRate);
}

void Translate(benchmark::State& state)
{
    const int statements = static_cast<int>(state.range(0));
    const std::string source = CodeProgram(statements);
    for (auto _ : state)
        benchmark::DoNotOptimize(CompileCodeSource(source, true));
    ReportStatements(state, statements);
}
BENCHMARK(Translate)->Arg(10)->Arg(100)->Arg(1000);

// Times the whole chain in the order it needs: the translation gives assembler text, the size pass
// over that text gives four lengths and the labels, the code object is made from the lengths, and
// the encoding gets the same text and labels. The strings, lists and code object made on the way
// are timed too.
void TextToMachineCode(benchmark::State& state)
{
    const int statements = static_cast<int>(state.range(0));
    const std::string source = CodeProgram(statements);
    {
        // One untimed run checks that the size pass reaches the end of the translated text; if it
        // stops short, the error keeps the timed loop from running.
        const std::string text = CompileCodeSource(source, true);
        CStringArray names;
        CArray<std::uint16_t> offsets;
        if (CAssCodeSize(0, names, offsets).Run(text.c_str()) != text.size())
            state.SkipWithError("the translation does not assemble completely");
    }
    for (auto _ : state) {
        const std::string text = CompileCodeSource(source, true);
        CStringArray names;
        CArray<std::uint16_t> offsets;
        std::int32_t sizes[4] = {0, 0, 0, 0};
        // Sizes, names and offsets have to come from this same text, since the encoding below is
        // handed all of them together.
        SizeAssemblerSource(text, &sizes[0], &sizes[1], &sizes[2], &sizes[3], names, offsets);
        CCode code(nullptr, sizes[0], sizes[1], sizes[2], sizes[3]);
        AssembleSource(text, code, names, offsets);
        benchmark::DoNotOptimize(code.GetStageLength(1));
    }
    ReportStatements(state, statements);
}
BENCHMARK(TextToMachineCode)->Arg(10)->Arg(100)->Arg(1000);

// Both the length the text generators aim at and the number the line rates are worked out from, so
// the two change together.
constexpr int kLines = 1000;

std::string AssemblerText()
{
    static const char* const kLinesOf[] = {"movaps xmm0,in0; mulps xmm0,gain;", "lp: fld phase[0]; fistp idx[1];",
                                           "mov eax,idx[0]; and eax,65535; shl eax,2;", "add eax,sine; fld [eax];",
                                           "cmpps xmm1,one,5; jnz lp; // wrap"};
    std::string text = "polyin in0; streamout out0; float gain=0.5; float buf[4]=rand(0,1);\r\n";
    // Starts at 1 because the declarations above are the first line.
    for (int i = 1; i < kLines; ++i)
        text += std::string(kLinesOf[i % std::size(kLinesOf)]) + "\r\n";
    return text;
}

std::string EventText()
{
    std::string text = "floatin go; monoin keys; floatout level; monoout notes;\r\n";
    // One handler takes four lines, hence the step of 4: i = 1, 5, ... 997 makes 250 handlers.
    for (int i = 1; i < kLines; i += 4)
        text += "go.trigger(){\r\n level = 0.5; x = (1+2)*3;\r\n notes.midievent(noteon); level.trigger();\r\n}\r\n";
    return text;
}

void ReportLines(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kLines);
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(kLines), benchmark::Counter::kIsIterationInvariantRate);
}

void ColourAssembler(benchmark::State& state)
{
    const std::string text = AssemblerText();
    std::int32_t sizes[4] = {0, 0, 0, 0};
    CStringArray names;
    CArray<std::uint16_t> offsets;
    // The assembler colouring takes the label names and offsets as input, so a size pass collects
    // them once before the timing; the lengths are not used further.
    SizeAssemblerSource(text, &sizes[0], &sizes[1], &sizes[2], &sizes[3], names, offsets);
    for (auto _ : state) {
        CColourSpanList spans;
        ColourAssemblerSource(text, spans, names, offsets);
        benchmark::DoNotOptimize(spans.size());
    }
    ReportLines(state);
}
BENCHMARK(ColourAssembler)->Unit(benchmark::kMillisecond);

void ColourCode(benchmark::State& state)
{
    // 999 statements and the declaration line make the 1000 lines reported.
    const std::string text = CodeProgram(kLines - 1);
    for (auto _ : state) {
        CColourSpanList spans;
        ColourCodeSource(text, spans);
        benchmark::DoNotOptimize(spans.size());
    }
    ReportLines(state);
}
BENCHMARK(ColourCode)->Unit(benchmark::kMillisecond);

void ColourEvents(benchmark::State& state)
{
    const std::string text = EventText();
    for (auto _ : state) {
        // A new list in each pass, so spans do not pile up from one pass to the next.
        CColourSpanList spans;
        ColourEventSource(text, spans);
        benchmark::DoNotOptimize(spans.size());
    }
    ReportLines(state);
}
BENCHMARK(ColourEvents)->Unit(benchmark::kMillisecond);

} // namespace
