// A hosted plug-in's cost: the test pass-through (stereo, copying its inputs) in a VST plugin component between two
// host inputs and two host outputs, one host block of 64, 256 and 1024 frames per iteration; and one frame call of
// the test add-on library in an add-on component, one lane active.
#include "BenchSchematic.h"
#include "components/host/CInstAddOnPlugin.h"
#include "components/host/CInstVstPlugin.h"
#include "engine/CFramesBase.h"
#include "engine/CSoundProcess.h"
#include "platform/EditorSettings.h"
#include "platform/FolderFunctions.h"
#include "platform/SettingsStore.h"
#include "runtime/PluginMode.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

using namespace korvane;

namespace {

void HostedPassThroughBlock(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    // Set before the schematic is built, so that its engine is created and compiled in plug-in
    // mode.
    PluginMode = true;
    GetEditorSettings().m_pluginsFolder = KORVANE_FIXTURE_PLUGINS;
    bench::BenchSchematic schematic;
    auto* plugin = dynamic_cast<CInstVstPlugin*>(schematic.Place(140));
    if (!plugin || !plugin->LoadHostedPlugin("passthrough.so")) {
        state.SkipWithError("the test pass-through does not load");
        return;
    }
    // Each channel gets a host input and a host output of its own, linked to the plug-in pins of
    // the same number.
    for (int channel = 0; channel < 2; ++channel) {
        schematic.Link(schematic.Place(207), 0, plugin, channel);
        schematic.Link(plugin, channel, schematic.Place(332), 0);
    }
    // The channel counts are set before the compile and match the two pointers in each of the
    // arrays handed to ProcessBlock.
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
    // One item is one stereo frame, not one sample per channel: a block of 256 counts as 256
    // items. This makes the rates of the three block sizes comparable.
    state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(HostedPassThroughBlock)->Arg(64)->Arg(256)->Arg(1024);

// A settings folder of its own whose install folder holds the test add-on in "KVPlugins"; removed afterwards.
class AddOnInstall {
public:
    AddOnInstall()
    {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array.
        // If it fails, m_folder stays empty and the destructor removes nothing.
        char pattern[] = "/tmp/korvane-bench-XXXXXX";
        if (!::mkdtemp(pattern))
            return;
        m_folder = pattern;
        ::setenv("KORVANE_CONFIG_DIR", (m_folder / "config").c_str(), 1);
        std::filesystem::create_directories(m_folder / "install" / "KVPlugins");
        std::filesystem::copy_file(std::filesystem::path(KORVANE_FIXTURE_PLUGINS) / "addon.so",
                                   m_folder / "install" / "KVPlugins" / "addon.so");
        // Written after the configuration variable is set, so that the install folder is recorded
        // in the temporary settings.
        SettingsStore::SetValue(HKEY_LOCAL_MACHINE, kInstallKey, kInstallFolderValue,
                                SettingsValue::String((m_folder / "install").string()));
    }
    ~AddOnInstall()
    {
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder);
    }
    // A copy would share the folder, and the first of the two to be destroyed would delete it
    // under the other.
    AddOnInstall(const AddOnInstall&) = delete;
    AddOnInstall& operator=(const AddOnInstall&) = delete;

private:
    std::filesystem::path m_folder;
};

void AddOnFrame(benchmark::State& state)
{
    // Declared before the schematic for two reasons: the add-on's folder must exist when the
    // library is loaded, and locals are destroyed in reverse order, so the folder is removed only
    // after the schematic is gone.
    AddOnInstall install;
    bench::BenchSchematic schematic;
    auto* addOn = dynamic_cast<CInstAddOnPlugin*>(schematic.Place(150));
    if (!addOn || !addOn->LoadAddOnPlugin("addon.so")) {
        state.SkipWithError("the test add-on does not load");
        return;
    }
    // Static storage starts zeroed, so apart from the mask written below the first frame sees
    // zeros. The 16-byte alignment suits aligned SSE access.
    alignas(16) static std::uint8_t data[8192];
    // One 32-bit word per lane: all bits set in the first makes it active, and zero leaves the
    // other three inactive.
    const std::uint32_t mask[4] = {0xFFFFFFFF, 0, 0, 0};
    std::memcpy(data + CSoundProcess::kActiveMaskOffset, mask, sizeof mask);
    // FrameDataBase is shared by the whole process, so the previous value is put back after the
    // loop for whatever runs next.
    std::uint8_t* saved = FrameDataBase;
    FrameDataBase = data;
    for (auto _ : state) {
        // Called directly rather than through ProcessBlock, which keeps the engine's run loop out
        // of the measured time.
        addOn->ProcessFrame();
        benchmark::DoNotOptimize(data);
    }
    FrameDataBase = saved;
}
BENCHMARK(AddOnFrame);


} // namespace
