// Switching a module's panels: ToggleProperties of a module holding a Float with the edit control ("MODULE"
// resource 184) attached, opened and closed again per iteration. Opening builds the control module from its
// resource, replaces its pins and applies the saved layout, and relinks the wireless links; closing captures the
// layout and releases the module. Once without the animation, once animated (no window to redraw).
#include "components/data/ValueComponents.h"
#include "engine/CSynth.h"
#include "model/SchematicContainer.h"
#include "model/modules/CInstModule.h"
#include "platform/EditorSettings.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace korvane::bench {
namespace {

constexpr int kFloatType = 11;

void BM_TogglePropertiesWithEditControl(benchmark::State& state)
{
    EditorSettings& settings = GetEditorSettings();
    const EditorSettings saved = settings;
    settings.m_animateModules = state.range(0) != 0;
    settings.m_moduleAnimationSpeed = 3;
    CSynth synth;
    CInstModule* root = synth.GetRootModule();
    auto* module = static_cast<CInstModule*>(root->ComponentFactory(&synth, root, kModuleTypeId, 10, 10));
    root->GetContainer()->AddComponent(std::unique_ptr<CInstCustom>(module));
    auto* value = static_cast<CInstFloat*>(module->ComponentFactory(&synth, module, kFloatType, 2, 2));
    module->GetContainer()->AddComponent(std::unique_ptr<CInstCustom>(value));
    value->ToggleAttachedModule();
    module->ShowPropertiesRecord();
    module->ToggleFrontPanelRecord();
    for (auto _ : state) {
        module->ToggleProperties();
        module->ToggleProperties();
        benchmark::DoNotOptimize(module->GetShownPanel());
    }
    settings = saved;
}
BENCHMARK(BM_TogglePropertiesWithEditControl)->Arg(0)->Arg(1)->ArgName("animated")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace korvane::bench
