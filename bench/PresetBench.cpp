// Presets and voices: a program change, and a bank's GetChunk and SetChunk, with 1,000 VST Parameters over 128
// programs; a 16-note chord allocated and released by MidiToVoices.
#include "components/host/CInstMidiToVoices.h"
#include "components/host/CInstPresetManager.h"
#include "components/host/VstParameters.h"
#include "engine/CSynth.h"
#include "model/SchematicContainer.h"
#include "model/modules/CInstModule.h"
#include "registry/ComponentTypeRecord.h"
#include "registry/ConnectionKind.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace korvane;

namespace {

// Answers a fixed integer on its one Int output.
class IntSource : public CInstCustom {
public:
    IntSource(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int value)
        : CInstCustom(synth, parent, type, 0, 0), m_value(value)
    {
    }
    int R2L_GetInt(int, int) override { return m_value; }

private:
    int m_value;
};

class Schematic {
public:
    // The one record describes a single Int output and is shared by every IntSource that Int()
    // places.
    Schematic() : m_synth(std::make_unique<CSynth>()) { m_intRecord.AddOutputPin(kKindInt, 6, 0, ""); }
    // Members are destroyed in reverse order, so m_intRecord would go before m_synth. Resetting
    // the synth here takes down the components built with a pointer to that record while the
    // record still exists.
    ~Schematic() { m_synth.reset(); }

    // Builds T with the synth and root module ahead of the caller's arguments, then hands
    // ownership to the root's container. The reference is taken before the move, because the
    // unique_ptr is empty afterwards.
    template <typename T, typename... Args>
    T& Place(Args&&... args)
    {
        auto component = std::make_unique<T>(m_synth.get(), Root(), std::forward<Args>(args)...);
        T& placed = *component;
        Root()->GetContainer()->AddComponent(std::move(component));
        return placed;
    }
    CInstCustom& Int(int value) { return Place<IntSource>(&m_intRecord, value); }
    CInstModule* Root() { return m_synth->GetRootModule(); }
    void Link(CInstCustom& from, int output, CInstCustom& to, int input) { Root()->AddLink(&from, &to, output, input); }
    CSynth& Synth() { return *m_synth; }

private:
    std::unique_ptr<CSynth> m_synth;
    ComponentTypeRecord m_intRecord;
};

// A Preset Manager with the parameters over the programs, every stored value distinct.
struct PresetBank {
    PresetBank(int parameters, int programs)
    {
        manager = &schematic.Place<CInstPresetManager>(GetComponentTypeRecord(190), 0, 0);
        schematic.Link(schematic.Int(programs), 0, *manager, 0);
        for (int i = 0; i < parameters; ++i) {
            auto& parameter = schematic.Place<CInstVstParameter>(GetComponentTypeRecord(189), 0, 0);
            parameter.SetOrder(i);
            schematic.Link(*manager, 0, parameter, 0);
        }
        // The trigger and the collection come after all links are made and before GetParameterList
        // is indexed below, which needs one entry for each parameter.
        manager->L2R_TriggerId(schematic.Synth().NewUniqueId(), 0);
        manager->CollectParameters();
        // With 1000 parameters, program 2 and parameter 5 store 2 * 1000 + 5 = 2005. The largest
        // value for 128 programs is 127999, which a float still holds exactly, so no two values
        // round to the same number.
        for (int p = 0; p < programs; ++p)
            for (int i = 0; i < parameters; ++i)
                static_cast<CVstParameterBase*>(manager->GetParameterList()[static_cast<std::size_t>(i)])
                    ->SetStoredValue(p, i, static_cast<float>(p * parameters + i));
    }

    Schematic schematic;
    CInstPresetManager* manager = nullptr;
};

void BM_ProgramChange(benchmark::State& state)
{
    PresetBank bank(1000, 128);
    int program = 0;
    for (auto _ : state) {
        // A non-zero benchmark argument passes true, the run labelled "notify"; zero passes false,
        // the "quiet" one.
        bank.manager->SetCurrentProgram(program, state.range(0) != 0);
        // Wraps from 127 back to 0, so successive iterations ask for different programs and the
        // index stays within the 128 stored.
        program = (program + 1) % 128;
    }
    state.SetLabel(state.range(0) ? "notify" : "quiet");
}
BENCHMARK(BM_ProgramChange)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_BankGetChunk(benchmark::State& state)
{
    PresetBank bank(1000, 128);
    void* data = nullptr;
    for (auto _ : state)
        benchmark::DoNotOptimize(bank.manager->GetChunk(false, &data));
    // Counts the stored floats alone, 1000 * 128 * 4 = 512000 bytes an iteration, whereas the
    // SetChunk benchmark counts the size that GetChunk returned.
    state.SetBytesProcessed(state.iterations() * 1000 * 128 * 4);
}
BENCHMARK(BM_BankGetChunk)->Unit(benchmark::kMicrosecond);

void BM_BankSetChunk(benchmark::State& state)
{
    PresetBank bank(1000, 128);
    void* data = nullptr;
    const int size = bank.manager->GetChunk(false, &data);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Copies the bytes, so the loop's input does not depend on the buffer behind GetChunk's
    // pointer while SetChunk changes the manager.
    const std::vector<std::uint8_t> chunk(bytes, bytes + size);
    for (auto _ : state)
        benchmark::DoNotOptimize(bank.manager->SetChunk(chunk.data(), size, false));
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_BankSetChunk)->Unit(benchmark::kMicrosecond);

void BM_ChordAllocatedAndReleased(benchmark::State& state)
{
    Schematic schematic;
    auto& voices = schematic.Place<CInstMidiToVoices>(GetComponentTypeRecord(365), 0, 0);
    schematic.Link(schematic.Int(16), 0, voices, 1);
    for (auto _ : state) {
        // Sixteen note-ons (status 144) for notes 60 to 75, matching the 16 linked to input 1
        // above; the next loop sends the note-offs (status 128) for the same notes.
        for (int note = 60; note < 76; ++note)
            voices.L2R_MidiEvent(1, 144, 1, note, 100, 0);
        for (int note = 60; note < 76; ++note)
            voices.L2R_MidiEvent(1, 128, 1, note, 0, 0);
        // Walks a copy of the voice list, so ReleaseVoice may change the component's own list
        // without upsetting the iteration.
        for (const auto& voice : std::vector<CInstMidiToVoices::Voice>(voices.GetVoices()))
            voices.ReleaseVoice(voice.id);
    }
    // One item is one note taken through note-on, note-off and release.
    state.SetItemsProcessed(state.iterations() * 16);
}
BENCHMARK(BM_ChordAllocatedAndReleased)->Unit(benchmark::kMicrosecond);

} // namespace
