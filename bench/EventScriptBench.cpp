// The event script: the interpreter per statement, a trigger's dispatch to its handler, and the pre-scan of a
// script with 100 handlers.
#include "assembler/CCode.h"
#include "assembler/LanguageEntryPoints.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace korvane;

namespace {

// Must stay a multiple of 4, because RunStatements appends four statements per pass and reports
// this constant as the count. 100 gives 25 passes; 102 would give 26 passes and 104 statements.
constexpr int kBodyStatements = 100;

void RunStatements(benchmark::State& state)
{
    std::string body;
    for (int i = 0; i < kBodyStatements; i += 4)
        body += "level = 0.5; x = (1+2)*3/4-5; out.trigger(); note.midievent(noteon);\r\n";
    CCode code; // no owner: the sends find no outputs
    for (auto _ : state)
        RunEventSource(body, code);
    state.SetItemsProcessed(state.iterations() * kBodyStatements);
    // The flag multiplies the per-iteration count by the iterations before dividing by the time,
    // so the plain 100 is passed here.
    state.counters["statements/s"] =
        benchmark::Counter(kBodyStatements, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(RunStatements);

// Handler i leaves its own number in level, so the value found there afterwards tells which
// handler ran last.
std::string HandlerScript(int handlers)
{
    std::string text = "floatin go; monoin keys; floatout level;\r\n";
    for (int i = 0; i < handlers; ++i)
        text += "in" + std::to_string(i) + ".trigger(){ level = " + std::to_string(i) + "; out.trigger(); }\r\n";
    return text;
}

void TriggerDispatch(benchmark::State& state)
{
    CCode code;
    code.SetEventScriptSource(HandlerScript(100));
    // Scanned once before the loop, so that only the dispatch is timed.
    PreScanEventSource(code);
    for (auto _ : state)
        code.OnTrigger("in99"); // the last of 100 handlers
    // 99 is exact in a float, so the plain comparison holds.
    if (code.GetNamedValue("level") != 99.0f)
        state.SkipWithError("the handler did not run");
}
BENCHMARK(TriggerDispatch);

void PreScan(benchmark::State& state)
{
    CCode code;
    code.SetEventScriptSource(HandlerScript(100));
    for (auto _ : state) {
        PreScanEventSource(code);
        benchmark::DoNotOptimize(code.GetHandlerCount());
    }
    // The same object is scanned on every iteration, so exactly 100 also shows that repeated scans
    // do not add up their handlers.
    if (code.GetHandlerCount() != 100)
        state.SkipWithError("the pre-scan did not record every handler");
    state.counters["handlers"] = 100;
}
BENCHMARK(PreScan)->Unit(benchmark::kMicrosecond);

} // namespace
