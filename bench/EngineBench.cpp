// The engine's run loop and compile for plug-in graphs of 10, 100 and 1000 stream components: a host input feeds a
// chain of gain stages whose end feeds a host output. The run loop is reported in nanoseconds per sample, the
// compile in time per compilation.
#include "components/stream/CInstMonoOut.h"
#include "components/stream/CInstVstInput.h"
#include "engine/CInstDynBase2.h"
#include "engine/CSynth.h"
#include "model/modules/CInstModule.h"
#include "model/links/CLink.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/SchematicContainer.h"
#include "registry/ComponentTypeRecord.h"
#include "registry/ConnectionKind.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace korvane;

namespace
{

constexpr int kBlock = 256;

class GainStage : public CInstDynBase2
{
public:
    GainStage(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type) : CInstDynBase2(synth, parent, type, 0, 0)
    {
        m_text = "float g=0.999; movaps xmm0,in0; mulps xmm0,g; movaps out0,xmm0;";
        Assemble();
    }
};

// An engine in plug-in mode with the chain; the host buffers of one block.
class ChainGraph
{
public:
    explicit ChainGraph(int stages)
    {
        PluginMode = true;
        m_synth = std::make_unique<CSynth>();
        m_record.AddInputPin(kKindMono, 0, 0, "");
        m_record.AddOutputPin(kKindMono, 6, 0, "");
        CInstCustom* previous =
            Place(std::make_unique<CInstVstInput>(m_synth.get(), Root(), GetComponentTypeRecord(207), 0, 0));
        for (int i = 0; i < stages; ++i) {
            CInstCustom* stage = Place(std::make_unique<GainStage>(m_synth.get(), Root(), &m_record));
            Link(*previous, *stage);
            previous = stage;
        }
        Link(*previous,
             *Place(std::make_unique<CInstMonoOut>(m_synth.get(), Root(), GetComponentTypeRecord(332), 0, 0)));
        m_synth->SetHostChannelCounts(1, 1);
        m_synth->Recompile(true);
    }
    ~ChainGraph() { m_synth.reset(); }

    CSynth& Synth() { return *m_synth; }
    void RunBlock()
    {
        float* in = m_input.data();
        float* out = m_output.data();
        m_synth->ProcessBlock(&in, &out, kBlock, 0, true, true);
    }

private:
    CInstModule* Root() { return m_synth->GetRootModule(); }
    CInstCustom* Place(std::unique_ptr<CInstCustom> component)
    {
        CInstCustom* placed = component.get();
        Root()->GetContainer()->AddComponent(std::move(component));
        return placed;
    }
    void Link(CInstCustom& from, CInstCustom& to)
    {
        auto link = std::make_unique<CLink>(Root());
        link->SetStart(from.m_outputs[0].get());
        link->SetEnd(to.m_inputs[0].get());
        Root()->GetContainer()->AddLink(std::move(link));
    }

    ComponentTypeRecord m_record;
    std::unique_ptr<CSynth> m_synth;
    std::vector<float> m_input = std::vector<float>(kBlock, 0.5f);
    std::vector<float> m_output = std::vector<float>(kBlock);
};

void RunLoop(benchmark::State& state)
{
    ChainGraph graph(static_cast<int>(state.range(0)));
    for (auto _ : state)
        graph.RunBlock();
    // Seconds per sample (shown with a unit prefix, "n" for nanoseconds).
    state.counters["time/sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(RunLoop)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void Compile(benchmark::State& state)
{
    ChainGraph graph(static_cast<int>(state.range(0)));
    for (auto _ : state)
        graph.Synth().CompilePlugin(true);
}
BENCHMARK(Compile)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
