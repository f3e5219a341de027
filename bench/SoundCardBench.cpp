// The sound-card renders against the plug-in run loop on one graph (cos(0) halved six times drives a ramp; the right
// channel is twice the ramp), in time per frame: CSynth::Process into host buffers, Direct Sound Out's 16-bit
// render and ASIO Out's float render, 256 frames a block. Then the ASIO host's conversions of 256 samples each way
// for every converted sample type.
#include "components/stream/CInstMonoOut.h"
#include "engine/AsioSampleConversion.h"
#include "engine/CInstASIOSoundOut.h"
#include "engine/CInstDirectSoundOut.h"
#include "engine/CSynth.h"
#include "model/modules/CInstModule.h"
#include "model/links/CLink.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/SchematicContainer.h"
#include "platform/MemFile.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace korvane;

namespace {

constexpr int kFrames = 256;

// Holds one graph that ends in all three kinds of output. After construction it is compiled for
// the plug-in path; Play recompiles it for a device.
class RampGraph {
public:
    RampGraph()
    {
        // This global flag is set before the synth and its components are made and stays on
        // through Recompile; it is cleared once the plug-in code has been built.
        PluginMode = true;
        m_synth = std::make_unique<CSynth>();
        CInstCustom& one = Create(43);
        CInstCustom& two = Create(15);
        Link(one, 0, two, 0);
        // The same output feeds both inputs of the adder, so 1 + 1 gives the divisor 2 used by
        // each halving stage. The right channel is made the same way, as ramp + ramp.
        Link(one, 0, two, 1);
        CInstCustom* step = &one;
        // Each stage divides the previous result by two: 1, 0.5, 0.25 and so on, down to 1/64 =
        // 0.015625 after the sixth. step always points to the last stage, which then drives the
        // ramp.
        for (int i = 0; i < 6; ++i) {
            CInstCustom& half = Create(294);
            Link(*step, 0, half, 0);
            Link(two, 0, half, 1);
            step = &half;
        }
        CInstCustom& ramp = Create(32);
        Link(*step, 0, ramp, 0);
        CInstCustom& twice = Create(15);
        Link(ramp, 0, twice, 0);
        Link(ramp, 0, twice, 1);
        m_directSound = &static_cast<CInstDirectSoundOut&>(Create(169));
        m_asio = &static_cast<CInstASIOSoundOut&>(Create(160));
        // Has to run before the links below, because Link indexes m_inputs directly and input 1 of
        // this component must exist by then.
        GiveAsioOutTwoInputs();
        for (CInstCustom* output : {static_cast<CInstCustom*>(m_directSound), static_cast<CInstCustom*>(m_asio)}) {
            Link(ramp, 0, *output, 0);
            Link(twice, 0, *output, 1);
        }
        // One Mono Out for each host channel, the ramp first and its double second, to go with the
        // two outputs declared in SetHostChannelCounts.
        Link(ramp, 0, Create(332), 0);
        Link(twice, 0, Create(332), 0);
        m_synth->SetHostChannelCounts(0, 2);
        m_synth->Recompile(true);
        PluginMode = false;
        m_directSound->m_selected = 0;
        m_asio->m_selected = 0;
    }
    ~RampGraph()
    {
        // The driver is a global that outlives this object. Clearing it keeps a device choice from
        // carrying over into the next benchmark's graph.
        ActiveDriver = SoundDriver::None;
        m_synth.reset();
    }

    // The graph compiled for the device path of the driver.
    void Play(SoundDriver driver)
    {
        // The driver is chosen before the compile, so the code is built with that driver active.
        ActiveDriver = driver;
        m_synth->CompileForDevice(true);
    }

    CSynth& Synth() { return *m_synth; }
    CInstDirectSoundOut& DirectSound() { return *m_directSound; }
    CInstASIOSoundOut& Asio() { return *m_asio; }

private:
    // The factory returns a raw pointer that the container takes over at once, so the returned
    // reference is valid only while the synth keeps the component.
    CInstCustom& Create(int typeId)
    {
        CInstModule& root = *m_synth->GetRootModule();
        CInstCustom* component = root.ComponentFactory(m_synth.get(), &root, typeId, 0, 0);
        root.GetContainer()->AddComponent(std::unique_ptr<CInstCustom>(component));
        return *component;
    }
    // Neither pin index is checked, so both pins must already exist on their components.
    void Link(CInstCustom& from, int output, CInstCustom& to, int input)
    {
        CInstModule* root = m_synth->GetRootModule();
        auto link = std::make_unique<CLink>(root);
        link->SetStart(from.m_outputs[output].get());
        link->SetEnd(to.m_inputs[input].get());
        root->GetContainer()->AddLink(std::move(link));
    }
    // Without a driver ASIO Out has no channel inputs; a stored input count gives it two, as a load does.
    void GiveAsioOutTwoInputs()
    {
        CMemFile file;
        {
            CArchive store(&file, CArchive::store);
            // The order and widths must match what LoadData reads: two floats, then two 32-bit
            // integers, the last being the input count of two.
            store << 12.0f << 8.0f << std::int32_t{-1} << std::int32_t{2};
            // Closing flushes the archive's buffer into the file; the Seek that follows rewinds
            // it, as loading starts at the current position.
            store.Close();
        }
        file.Seek(0);
        CArchive load(&file, CArchive::load);
        m_asio->LoadData(load, GetFileVersion());
    }

    std::unique_ptr<CSynth> m_synth;
    CInstDirectSoundOut* m_directSound = nullptr;
    CInstASIOSoundOut* m_asio = nullptr;
};

void PerFrame(benchmark::State& state)
{
    // The rate would be frames per second, and kInvert turns it into seconds per frame: 1000
    // iterations in 0.256 s are 256000 frames, or one microsecond each. Call it after the loop,
    // when the iteration count is final.
    state.counters["time/frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrames,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PluginProcess(benchmark::State& state)
{
    RampGraph graph;
    std::vector<float> left(kFrames), right(kFrames);
    float* outputs[2] = {left.data(), right.data()};
    for (auto _ : state) {
        graph.Synth().Process(kFrames, outputs, 0, true, true);
        benchmark::DoNotOptimize(left.data());
    }
    PerFrame(state);
}
BENCHMARK(BM_PluginProcess);

void BM_DirectSoundRender(benchmark::State& state)
{
    RampGraph graph;
    graph.Play(SoundDriver::DirectSound);
    // A single block holds both channels, so it has 512 values, and FillOutputBlock is given that
    // total rather than the frame count.
    std::vector<std::int16_t> block(2 * kFrames);
    for (auto _ : state) {
        graph.DirectSound().FillOutputBlock(2 * kFrames, block.data());
        benchmark::DoNotOptimize(block.data());
    }
    PerFrame(state);
}
BENCHMARK(BM_DirectSoundRender);

void BM_AsioRender(benchmark::State& state)
{
    RampGraph graph;
    graph.Play(SoundDriver::Asio);
    // Unlike the Direct Sound block, each channel has its own float array of 256 frames, passed as
    // a table of two pointers.
    std::vector<float> left(kFrames), right(kFrames);
    float* outputs[2] = {left.data(), right.data()};
    for (auto _ : state) {
        graph.Asio().FillAsioBuffers(nullptr, outputs, 0, 2, kFrames, 0);
        benchmark::DoNotOptimize(left.data());
    }
    PerFrame(state);
}
BENCHMARK(BM_AsioRender);

void BM_FloatToAsioOutput(benchmark::State& state)
{
    const int type = static_cast<int>(state.range(0));
    std::vector<float> in(kFrames);
    // Runs from -1.28 to 1.27 in steps of 0.01, so 28 values lie below -1 and 27 above 1, and the
    // conversions also meet input beyond full scale.
    for (int i = 0; i < kFrames; ++i)
        in[static_cast<std::size_t>(i)] = static_cast<float>(i - 128) / 100.0f;
    std::vector<std::uint8_t> out(4 * kFrames);
    for (auto _ : state) {
        FloatToAsioOutput(type, in.data(), out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kFrames);
}
BENCHMARK(BM_FloatToAsioOutput)->Arg(16)->Arg(17)->Arg(18)->Arg(19);

void BM_AsioInputToFloat(benchmark::State& state)
{
    const int type = static_cast<int>(state.range(0));
    std::vector<std::uint8_t> in(4 * kFrames);
    // As 37 is odd, every 256 consecutive bytes contain each byte value once; index 7, for
    // example, gives 259, which wraps to 3. The 1024 bytes allow four for each sample.
    for (std::size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<std::uint8_t>(i * 37);
    std::vector<float> out(kFrames);
    for (auto _ : state) {
        AsioInputToFloat(type, in.data(), out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kFrames);
}
BENCHMARK(BM_AsioInputToFloat)->Arg(16)->Arg(17)->Arg(18)->Arg(19);

} // namespace
