// A hosted plug-in's cost: the test pass-through (stereo, copying its inputs) in a VST plugin component between two
// host inputs and two host outputs, one host block of 64, 256 and 1024 frames per iteration.
#include "BenchSchematic.h"
#include "components/host/CInstVstPlugin.h"
#include "platform/EditorSettings.h"
#include "runtime/PluginMode.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace korvane;

namespace {

void HostedPassThroughBlock(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    PluginMode = true;
    GetEditorSettings().m_pluginsFolder = KORVANE_FIXTURE_PLUGINS;
    bench::BenchSchematic schematic;
    auto* plugin = dynamic_cast<CInstVstPlugin*>(schematic.Place(140));
    if (!plugin || !plugin->LoadHostedPlugin("passthrough.so")) {
        state.SkipWithError("the test pass-through does not load");
        return;
    }
    for (int channel = 0; channel < 2; ++channel) {
        schematic.Link(schematic.Place(207), 0, plugin, channel);
        schematic.Link(plugin, channel, schematic.Place(332), 0);
    }
    schematic.Synth().SetHostChannelCounts(2, 2);
    schematic.Synth().Recompile(true);
    std::vector<float> left(static_cast<std::size_t>(frames), 0.25f), right(left);
    std::vector<float> outLeft(left.size()), outRight(left.size());
    float* inputs[] = {left.data(), right.data()};
    float* outputs[] = {outLeft.data(), outRight.data()};
    for (auto _ : state) {
        schematic.Synth().ProcessBlock(inputs, outputs, frames, 0, true, true);
        benchmark::DoNotOptimize(outLeft.data());
    }
    state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(HostedPassThroughBlock)->Arg(64)->Arg(256)->Arg(1024);


} // namespace
