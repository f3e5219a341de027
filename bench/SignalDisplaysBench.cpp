// The signal displays: one FFT Display update of 4096 values (the graph pulled, rescaled, transformed, turned into
// decibels and normalised), and one FFT Display (logged) update of the same graph.
#include "engine/CSynth.h"
#include "model/CInstCustom.h"
#include "model/SchematicContainer.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/links/CLink.h"
#include "model/modules/CInstModule.h"
#include "registry/ComponentTypeRecord.h"
#include "registry/ConnectionKind.h"
#include "runtime/CFloatBuffer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace korvane;

namespace {

// A graph source: two sines over 4096 values.
class GraphSource : public CInstCustom {
public:
    GraphSource(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type) : CInstCustom(synth, parent, type, 0, 0)
    {
        m_graph.SetSize(4096);
        // The first sine takes about 126 values a cycle, the second about 7 at a tenth of the
        // amplitude, which is 20 dB lower. The buffer is sized first because the loop writes
        // straight through GetData.
        for (int i = 0; i < 4096; ++i)
            m_graph.GetData()[i] = static_cast<float>(std::sin(0.05 * i) + 0.1 * std::sin(0.9 * i));
    }
    // Lends out the member buffer without a copy, so the source keeps ownership and must live as
    // long as a display reads from it.
    CFloatBuffer* R2L_GetGraph(int, int) override { return &m_graph; }

private:
    CFloatBuffer m_graph;
};

// Links a graph source to the display of the given type, and times only the triggers; all the
// setup is done before the loop.
void DisplayUpdate(benchmark::State& state, int typeId)
{
    CSynth synth;
    CInstModule* root = synth.GetRootModule();
    ComponentTypeRecord record;
    record.AddOutputPin(kKindGraph, 6, 0, "");
    auto source = std::make_unique<GraphSource>(&synth, root, &record);
    CInstCustom* display = root->ComponentFactory(&synth, root, static_cast<std::int16_t>(typeId), 8, 0);
    auto link = std::make_unique<CLink>(root);
    // Both link ends are taken before the components are moved into the container, since source is
    // null after its move.
    link->SetStart(source->m_outputs[0].get());
    link->SetEnd(display->m_inputs[0].get());
    root->GetContainer()->AddComponent(std::move(source));
    root->GetContainer()->AddComponent(std::unique_ptr<CInstCustom>(display));
    root->GetContainer()->AddLink(std::move(link));
    // Each pass triggers input 0 with a newly drawn id, so no pass reuses the id of the one
    // before.
    for (auto _ : state)
        display->L2R_TriggerId(display->NewUniqueId(), 0);
}

void FftDisplayUpdate(benchmark::State& state)
{
    DisplayUpdate(state, 26);
}
BENCHMARK(FftDisplayUpdate);

void FftDisplayLoggedUpdate(benchmark::State& state)
{
    DisplayUpdate(state, 48);
}
BENCHMARK(FftDisplayLoggedUpdate);

} // namespace
