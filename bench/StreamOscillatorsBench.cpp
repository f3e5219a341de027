// One second of audio (44100 samples, host blocks of 512) from a schematic of 64 oscillators of one type, fed by one
// host input channel and summed into one host output. The time per iteration is the time per second of audio; the
// realtime counter says how many seconds of audio one second of processor time renders.
#include "BenchSchematic.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace korvane;
using bench::StartTables;

namespace {

constexpr int kOscillators = 64;
constexpr int kSampleRate = 44100;
constexpr int kBlock = 512;
constexpr int kVstInputId = 207;
constexpr int kMonoOutId = 332;

class Schematic : public bench::BenchSchematic {
public:
    explicit Schematic(int oscillatorTypeId)
    {
        CInstCustom* input = Place(kVstInputId);
        CInstCustom* output = Place(kMonoOutId);
        for (int i = 0; i < kOscillators; ++i) {
            CInstCustom* oscillator = Place(oscillatorTypeId);
            Link(input, 0, oscillator, 0);
            Link(oscillator, 0, output, 0);
        }
        Synth().CompilePlugin(true);
    }

    // One second of audio in host blocks; answers the last sample, so the work cannot be dropped.
    float RenderSecond(const std::vector<float>& frequency, std::vector<float>& out)
    {
        for (int done = 0; done < kSampleRate; done += kBlock) {
            const int count = std::min(kBlock, kSampleRate - done);
            float* inputs[] = {const_cast<float*>(frequency.data())};
            float* outputs[] = {out.data()};
            Synth().ProcessBlock(inputs, outputs, count, 0, true, true);
        }
        return out[0];
    }
};

void RenderOneSecond(benchmark::State& state)
{
    StartTables();
    Schematic schematic(static_cast<int>(state.range(0)));
    // 440 Hz in units of half the sample rate.
    const std::vector<float> frequency(kBlock, 440.0f / (kSampleRate / 2.0f));
    std::vector<float> out(kBlock);
    for (auto _ : state)
        benchmark::DoNotOptimize(schematic.RenderSecond(frequency, out));
    state.counters["realtime"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

// 33 Sine, 32 Ramp, 27 Sawtooth, 72 Sawtooth NI. (64 Triangles, which have no SSE2 variant, need more code than
// the per-sample routine of a plug-in holds: the compile refuses them.)
BENCHMARK(RenderOneSecond)->ArgName("type")->Arg(33)->Arg(32)->Arg(27)->Arg(72)->Unit(benchmark::kMillisecond);
