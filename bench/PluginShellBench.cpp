// The exported plug-in under a host's calls: the bundled example (examples/poly-saw.kvs) built as a plug-in object
// the way the library's entry builds it, holding sixteen notes for sixty seconds at 44.1 kHz in blocks of 512
// through processReplacing; and single blocks with 0, 16 or 64 host MIDI events, which cut the block at their
// offsets, while the sixteen notes sound.
//
// The CPU time per iteration of BM_ExampleHolds16NotesFor60Seconds is the processor time for 60 s of audio.
#include "engine/CSynth.h"
#include "model/modules/CInstModule.h"
#include "model/persistence/LoadingArchive.h"
#include "model/persistence/SchematicStream.h"
#include "platform/DiskFile.h"
#include "platform/MemFile.h"
#include "vst/CPluginEffect.h"
#include "vst/PluginExport.h"
#include "vst/PluginMain.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace korvane;

namespace {

constexpr int kSampleRate = 44100;
constexpr int kBlock = 512;
constexpr int kSeconds = 60;
constexpr int kNotes = 16;

vst::VstTimeInfo g_time{};

vst::VstIntPtr Host(vst::AEffect*, std::int32_t opcode, std::int32_t, vst::VstIntPtr, void*, float)
{
    switch (opcode) {
    case vst::audioMasterVersion:
        return vst::kVstVersion;
    case vst::audioMasterGetTime:
        return reinterpret_cast<vst::VstIntPtr>(&g_time);
    case vst::audioMasterCanDo:
        return 1;
    default:
        return 0;
    }
}

// The example's plug-in entry bytes, made once.
const std::vector<std::uint8_t>& ExampleEntry()
{
    static const std::vector<std::uint8_t> entry = [] {
        const auto bytes = CDiskFile::ReadAll(KORVANE_SOURCE_DIR "/examples/poly-saw.kvs");
        CMemFile file(bytes.data(), bytes.size());
        CSynth synth;
        LoadingArchive archive(&file);
        CInstModule* module = LoadSchematicStream(synth, archive.GetArchive(), GetFileVersion());
        return BuildPluginEntry(*module, {"Poly Saw", "Korvane", "PSaw", "1", "", true, true}, false);
    }();
    return entry;
}

class ExamplePlugin {
public:
    ExamplePlugin() : m_left(kBlock), m_right(kBlock)
    {
        const std::vector<std::uint8_t>& entry = ExampleEntry();
        CMemFile stream(entry.data(), entry.size());
        const auto [programs, parameters] = ReadHostCounts(stream);
        g_time = {};
        g_time.sampleRate = kSampleRate;
        g_time.tempo = 120.0;
        g_time.flags = vst::kVstTransportChanged | vst::kVstTransportPlaying | vst::kVstTempoValid;
        m_plugin = std::make_unique<CPluginEffect>(&Host, programs, parameters, stream, "");
        vst::AEffect* effect = m_plugin->getAeffect();
        effect->dispatcher(effect, vst::effSetSampleRate, 0, 0, nullptr, static_cast<float>(kSampleRate));
        effect->dispatcher(effect, vst::effMainsChanged, 0, 1, nullptr, 0.0f);
        std::vector<vst::VstMidiEvent> notes;
        for (int i = 0; i < kNotes; ++i)
            notes.push_back(vst::MakeMidiEvent(0x90, 36 + 3 * i, 100, 0));
        Send(notes);
    }

    void Send(const std::vector<vst::VstMidiEvent>& events)
    {
        m_block.Assign(events);
        m_plugin->processEvents(m_block.Get());
    }

    void Block()
    {
        float* outputs[2] = {m_left.data(), m_right.data()};
        m_plugin->getAeffect()->processReplacing(m_plugin->getAeffect(), nullptr, outputs, kBlock);
        g_time.flags = vst::kVstTransportPlaying | vst::kVstTempoValid;
        g_time.samplePos += kBlock;
    }

    float Left(int i) const { return m_left[static_cast<std::size_t>(i)]; }

private:
    std::unique_ptr<CPluginEffect> m_plugin;
    vst::VstEventBlock m_block;
    std::vector<float> m_left;
    std::vector<float> m_right;
};

void BM_ExampleHolds16NotesFor60Seconds(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        ExamplePlugin plugin;
        state.ResumeTiming();
        for (int done = 0; done < kSampleRate * kSeconds; done += kBlock)
            plugin.Block();
        benchmark::DoNotOptimize(plugin.Left(0));
    }
}
BENCHMARK(BM_ExampleHolds16NotesFor60Seconds)->Unit(benchmark::kMillisecond);

// Per block: n events at evenly spaced offsets, note ons and offs of one more key in turn.
void BM_BlockWithEvents(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    ExamplePlugin plugin;
    std::vector<vst::VstMidiEvent> events;
    for (int i = 0; i < n; ++i)
        events.push_back(vst::MakeMidiEvent(i % 2 ? 0x80 : 0x90, 96, i % 2 ? 0 : 100, i * kBlock / n));
    for (auto _ : state) {
        if (n > 0)
            plugin.Send(events);
        plugin.Block();
        benchmark::DoNotOptimize(plugin.Left(kBlock - 1));
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_BlockWithEvents)->Arg(0)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

} // namespace
