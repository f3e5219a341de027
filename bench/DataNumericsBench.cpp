// Numerics of the data components: the FFT magnitude and phase of 16384 points, a mipmap build of 256 tables of
// 2048 samples (five stacked one-pole stages, and the FFT band clearing), and a 1000-point biquad response.
#include "components/data/BiquadResponse.h"
#include "components/data/CInstMemToMemArrayMipmap.h"
#include "components/data/FftRoutines.h"
#include "model/values/MemBuffer.h"
#include "engine/CSynth.h"
#include "model/modules/CInstModule.h"
#include "model/links/CLink.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/SchematicContainer.h"
#include "registry/ComponentTypeRecord.h"
#include "registry/ConnectionKind.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

using namespace korvane;

namespace {

// A component whose outputs answer fixed values: one output per input of the component it feeds.
class Values : public CInstCustom {
public:
    using CInstCustom::CInstCustom;
    // Indexing the map adds a missing entry as zero, so an input left unset reads 0, or false for
    // a boolean. A value put in the map of another type has the same effect: the input reads 0.
    float R2L_GetFloat(int, int connector) override { return m_floats[ConnectorIndex(connector)]; }
    int R2L_GetInt(int, int connector) override { return m_ints[ConnectorIndex(connector)]; }
    bool R2L_GetBoolean(int, int connector) override { return m_booleans[ConnectorIndex(connector)]; }
    // Every memory output answers the same buffer, whichever connector asks. The buffer is not
    // owned and must outlive the pushes.
    MemBuffer* R2L_GetMem(int, int) override { return m_mem; }
    std::map<int, float> m_floats;
    std::map<int, int> m_ints;
    std::map<int, bool> m_booleans;
    MemBuffer* m_mem = nullptr;
};

// An engine holding the factory's component of a type, each input fed by the same output of one Values.
class Rig {
public:
    // The order matters: the component comes first because its inputs decide the pins of m_record,
    // and Values is made from the record once that is filled. Output i then links to input i, so
    // the index used in the maps of Values is the input's index on the component.
    explicit Rig(int typeId) : m_synth(std::make_unique<CSynth>())
    {
        CInstModule* root = m_synth->GetRootModule();
        m_component = root->ComponentFactory(m_synth.get(), root, static_cast<std::int16_t>(typeId), 0, 0);
        // The container takes ownership; m_component stays as a plain pointer, valid as long as
        // the engine.
        root->GetContainer()->AddComponent(std::unique_ptr<CInstCustom>(m_component));
        for (int i = 0; i < m_component->GetInputCount(); ++i)
            m_record.AddOutputPin(m_component->m_inputs[i]->GetType(), 6, 0, "");
        auto values = std::make_unique<Values>(m_synth.get(), root, &m_record, 0, 0);
        m_values = values.get();
        root->GetContainer()->AddComponent(std::move(values));
        for (int i = 0; i < m_component->GetInputCount(); ++i) {
            auto link = std::make_unique<CLink>(root);
            link->SetStart(m_values->m_outputs[i].get());
            link->SetEnd(m_component->m_inputs[i].get());
            root->GetContainer()->AddLink(std::move(link));
        }
    }
    // The engine goes first, and with it the components, while m_record, whose address was given
    // to Values, still exists. The order of the members below keeps to the same rule.
    ~Rig() { m_synth.reset(); }

    Values& Inputs() { return *m_values; }
    // Triggers the component under a newly requested id; the mipmap and biquad benchmarks time
    // this call alone.
    void Push() { m_component->L2R_TriggerId(m_component->NewUniqueId(), 0); }
    CInstCustom& Component() { return *m_component; }

private:
    ComponentTypeRecord m_record;
    std::unique_ptr<CSynth> m_synth;
    CInstCustom* m_component = nullptr;
    Values* m_values = nullptr;
};

void FftMagnitudeAndPhase(benchmark::State& state)
{
    const int n = 16384;
    std::vector<float> signal(n), magnitude(n), phase(n);
    // Two sines of 0.01 and 1.3 radians per sample, which fall near bins 26 and 3390 of the 16384
    // points.
    for (int i = 0; i < n; ++i)
        signal[i] = static_cast<float>(std::sin(0.01 * i) + 0.25 * std::sin(1.3 * i));
    for (auto _ : state) {
        // The transform is handed the magnitude buffer as its input, so the signal is copied in
        // again for each pass; otherwise a pass would work on what the last one left there. The
        // copy is part of the measured time.
        magnitude = signal;
        FftMagnitudePhase(magnitude.data(), phase.data(), n);
        benchmark::DoNotOptimize(phase.data());
    }
}
BENCHMARK(FftMagnitudeAndPhase)->Unit(benchmark::kMillisecond);

void MipmapBuild(benchmark::State& state)
{
    const int tables = 256, count = 2048;
    std::vector<float> samples(static_cast<std::size_t>(tables) * count);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(std::sin(0.003 * static_cast<double>(i)));
    // The size is in bytes: 256 x 2048 samples of 4 bytes are 2,097,152. Samples and buffer are
    // declared before the rig, so they outlive the component that reads them.
    MemBuffer source(samples.data(), static_cast<std::uint32_t>(samples.size() * 4), 0);
    Rig rig(448);
    rig.Inputs().m_mem = &source;
    rig.Inputs().m_ints[1] = count;
    rig.Inputs().m_floats[2] = 18000.0f;
    rig.Inputs().m_floats[3] = 1.0f;
    rig.Inputs().m_ints[4] = 5;
    // Argument 0 measures the five one-pole stages, argument 1 the FFT band clearing; the other
    // inputs stay the same.
    rig.Inputs().m_booleans[5] = state.range(0) != 0;
    for (auto _ : state)
        rig.Push();
    state.SetLabel(state.range(0) ? "FFT band clearing" : "five one-pole stages");
}
BENCHMARK(MipmapBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BiquadResponse(benchmark::State& state)
{
    // The argument is the component type, 356 for the magnitude and 357 for the phase. Both get
    // the same inputs, so the indexes below must suit the input order of both types.
    Rig rig(static_cast<int>(state.range(0)));
    const float coefficients[6] = {0.2f, 0.4f, 0.2f, 1.0f, -0.5f, 0.25f};
    for (int k = 0; k < 6; ++k)
        rig.Inputs().m_floats[k] = coefficients[k];
    rig.Inputs().m_floats[6] = 20.0f;
    rig.Inputs().m_floats[7] = 20000.0f;
    rig.Inputs().m_ints[8] = 1000;
    rig.Inputs().m_floats[9] = 44100.0f;
    rig.Inputs().m_booleans[10] = true;
    rig.Inputs().m_booleans[11] = true;
    for (auto _ : state)
        rig.Push();
    state.SetLabel(state.range(0) == 356 ? "magnitude, dB, log grid" : "phase, log grid");
}
BENCHMARK(BiquadResponse)->Arg(356)->Arg(357)->Unit(benchmark::kMicrosecond);

} // namespace
