// The exported plug-in's chunk calls and the export itself: a bank's getChunk and setChunk through the plug-in's
// dispatcher with 250 VST Parameters over 128 programs (a module holds at most 255 components); and exporting a
// module of 1,000 components in sub-modules as a plug-in through the export dialog (answered by the headless
// dialog service) into a temporary folder, compressed.
#include "engine/CSynth.h"
#include "model/SchematicContainer.h"
#include "model/modules/CInstModule.h"
#include "platform/EditorSettings.h"
#include "platform/FolderFunctions.h"
#include "platform/MemFile.h"
#include "platform/window/HeadlessDialogService.h"
#include "registry/ComponentTypeRecord.h"
#include "runtime/PluginMode.h"
#include "vst/CPluginEffect.h"
#include "vst/ExportDialogs.h"
#include "vst/ModuleExport.h"
#include "vst/PluginExport.h"
#include "vst/PluginMain.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace korvane;

namespace {

// With the Preset Manager the module holds 251 components, which stays under the limit of 255.
constexpr int kParameters = 250;
constexpr int kPrograms = 128;
constexpr int kComponents = 1000;
// Must divide kComponents without remainder, because the number of sub-modules is an integer
// division: 1000 / 200 gives 5. A remainder would be dropped and fewer components exported.
constexpr int kPerModule = 200;
constexpr int kFloat = 11;
constexpr int kVstParameter = 189;
constexpr int kPresetManager = 190;

// The smallest host that will do here: it reports its version and answers every other request with
// 0.
vst::VstIntPtr Host(vst::AEffect*, std::int32_t opcode, std::int32_t, vst::VstIntPtr, void*, float)
{
    return opcode == vst::audioMasterVersion ? vst::kVstVersion : 0;
}

// The factory hands back a raw pointer and the module's container takes ownership of it. The
// returned reference is therefore valid only while the container keeps the component.
CInstCustom& Place(CInstModule& module, int typeId, int x, int y)
{
    CInstCustom* component = module.ComponentFactory(module.GetSynth(), &module, typeId, x, y);
    module.GetContainer()->AddComponent(std::unique_ptr<CInstCustom>(component));
    return *component;
}

// A component's stored data, as a load gives it.
template <typename Write>
void LoadStored(CInstCustom& component, Write&& write)
{
    // The storing archive lives in an inner scope and is closed there, so that all it has buffered
    // is in the file before the file is rewound and read.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    component.LoadData(ar, GetFileVersion());
}

// A module with a Preset Manager of 128 programs and the parameters, every stored value distinct.
CInstModule& PresetModule(CSynth& synth)
{
    CInstModule& root = *synth.GetRootModule();
    // A cast to a reference throws if the factory returns another type, so a wrong type id stops
    // the run here.
    auto& module = dynamic_cast<CInstModule&>(Place(root, kModuleTypeId, 10, 10));
    CInstCustom& manager = Place(module, kPresetManager, 1, 1);
    // The explicit integer types fix the width of each field: 4, 1 and 4 bytes. Widths and order
    // must agree with what the component's LoadData reads.
    LoadStored(manager, [](CArchive& ar) { ar << std::int32_t{0} << std::uint8_t{0} << std::int32_t{kPrograms}; });
    for (int i = 0; i < kParameters; ++i) {
        CInstCustom& parameter = Place(module, kVstParameter, 10, 1 + i);
        LoadStored(parameter, [i](CArchive& ar) {
            // The value count comes first, then one value per program. p * 250 + i differs for
            // every pair: program 2 of parameter 3 gets 503, and the largest is 127 * 250 + 249 =
            // 31999, which a float still holds exactly.
            ar << std::int32_t{kPrograms};
            for (int p = 0; p < kPrograms; ++p)
                ar << static_cast<float>(p * kParameters + i);
            ar << std::uint8_t{0} << static_cast<float>(i) << std::int32_t{i};
        });
        module.AddLink(&manager, &parameter, 0, 0);
    }
    return module;
}

class BankPlugin {
public:
    BankPlugin()
    {
        // Switched on before the source engine is made, and left on for the plug-in's calls.
        PluginMode = true;
        // The source schematic is needed only to produce the entry bytes. It ends with the
        // constructor, together with the bytes and the stream, while m_plugin lives on.
        CSynth source;
        const std::vector<std::uint8_t> bytes = BuildPluginEntry(PresetModule(source), {}, false);
        CMemFile stream(bytes.data(), bytes.size());
        const auto [programs, parameters] = ReadHostCounts(stream);
        m_plugin = std::make_unique<CPluginEffect>(&Host, programs, parameters, stream, "");
    }
    // Goes through the function pointer in the AEffect, the way a host calls, so the dispatcher's
    // own cost is part of the measurement.
    vst::VstIntPtr Dispatch(std::int32_t opcode, std::int32_t index, vst::VstIntPtr value, void* ptr)
    {
        vst::AEffect* effect = m_plugin->getAeffect();
        return effect->dispatcher(effect, opcode, index, value, ptr, 0.0f);
    }

private:
    std::unique_ptr<CPluginEffect> m_plugin;
};

void BM_BankGetChunk(benchmark::State& state)
{
    BankPlugin plugin;
    for (auto _ : state) {
        // Receives the address of memory that belongs to the plug-in, so it is not freed here.
        void* data = nullptr;
        benchmark::DoNotOptimize(plugin.Dispatch(vst::effGetChunk, 0, 0, &data));
    }
    // Counts the parameter values alone: 250 * 128 floats of 4 bytes are 128,000 bytes.
    // BM_BankSetChunk counts the size of the whole chunk instead, so the two rates do not have
    // quite the same base.
    state.SetBytesProcessed(state.iterations() * kParameters * kPrograms * 4);
}
BENCHMARK(BM_BankGetChunk)->Unit(benchmark::kMicrosecond);

void BM_BankSetChunk(benchmark::State& state)
{
    BankPlugin plugin;
    void* data = nullptr;
    // Index 0 asks for the whole bank; 1 would mean a single program.
    const auto size = plugin.Dispatch(vst::effGetChunk, 0, 0, &data);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Copied out, so that setChunk reads from the caller's memory and not from the buffer getChunk
    // handed out.
    std::vector<std::uint8_t> bank(bytes, bytes + size);
    for (auto _ : state)
        benchmark::DoNotOptimize(plugin.Dispatch(vst::effSetChunk, 0, size, bank.data()));
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_BankSetChunk)->Unit(benchmark::kMicrosecond);

void BM_ExportThousandComponents(benchmark::State& state)
{
    // BankPlugin turns this on and does not turn it off again, so it has to be cleared before the
    // engine for the export is created.
    PluginMode = false;
    ::setenv("KORVANE_WINDOWS", "headless", 1);
    // The process id keeps two runs at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("korvane-export-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "plugins");
    ::setenv("KORVANE_CONFIG_DIR", (folder / "config").c_str(), 1);
    // Lies in the folder that is set as the fallback install folder on the next line. Its 100,000
    // bytes are all the same and compress to very little, so it adds little to the size of the
    // result.
    std::ofstream(folder / "vst.so") << std::string(100000, 'T');
    SetFallbackInstallFolder(folder.string());
    GetEditorSettings().m_pluginsFolder = (folder / "plugins").string();
    CSynth synth;
    CInstModule& root = *synth.GetRootModule();
    auto& module = dynamic_cast<CInstModule&>(Place(root, kModuleTypeId, 10, 10));
    // A module holds at most 255 components: the 1,000 lie in sub-modules of 200.
    for (int m = 0; m < kComponents / kPerModule; ++m) {
        auto& inner = dynamic_cast<CInstModule&>(Place(module, kModuleTypeId, 4, 4 + 6 * m));
        // Twenty to a row, 4 units apart, with rows 3 units apart: component 45 lies at x = 20, y
        // = 6.
        for (int i = 0; i < kPerModule; ++i)
            Place(inner, kFloat, i % 20 * 4, i / 20 * 3);
    }
    auto service = std::make_unique<HeadlessDialogService>();
    // Taken before the pointer is moved away, because answers are still queued on the service
    // later. It may be used only until SetDialogService(nullptr) below.
    HeadlessDialogService& dialogs = *service;
    SetDialogService(std::move(service));
    DialogAnswer answer;
    // A VST plug-in id has four characters, hence "bnch".
    answer.texts = {{CExportDlg::kName, "Bench"}, {CVSTDlg::kId, "bnch"}};
    answer.buttons = {IDOK};
    for (auto _ : state) {
        // Queued anew for each iteration, since every export opens the dialog again.
        dialogs.QueueDialogAnswer(CVSTDlg::kTemplate, answer);
        if (ExportAsPlugin(module) != kPackageSuccess)
            state.SkipWithError("the export failed");
    }
    // The service and the fallback folder are process-wide, so both are reset before the folder
    // they were set up for is deleted.
    SetDialogService(nullptr);
    SetFallbackInstallFolder({});
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ExportThousandComponents)->Unit(benchmark::kMillisecond);

} // namespace
