// Painting schematics: 1,000 components and 1,500 links through the containers' painting into a picture. A module
// holds at most 255 components (the container record counts them in a byte), so the root holds four modules of 250
// components and 375 links each, and one iteration paints the inside of all four, as the editor paints each view.
#include "engine/CSynth.h"
#include "model/SchematicContainer.h"
#include "model/links/CLink.h"
#include "model/modules/CInstModule.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphics.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace korvane::bench {
namespace {

// The Float to String converter: one input and one output.
constexpr int kConverterType = 7;
constexpr int kModules = 4;
constexpr int kComponentsPerModule = 250;
constexpr int kLinksPerModule = 375;

class PaintSchematic {
public:
    PaintSchematic()
    {
        CInstModule* root = m_synth.GetRootModule();
        for (int m = 0; m < kModules; ++m) {
            CInstCustom* made = root->ComponentFactory(&m_synth, root, 1, 10 * m + 2, 2);
            root->GetContainer()->AddComponent(std::unique_ptr<CInstCustom>(made));
            auto* module = static_cast<CInstModule*>(made);
            module->SetZoom(8.0f);
            Fill(*module);
            m_modules.push_back(module);
        }
    }

    void PaintAll(graphics::Graphics& graphics)
    {
        for (CInstModule* module : m_modules)
            module->PaintSchematicAt(&graphics, {}, {}, true, nullptr, false, false, false);
    }

private:
    // 10 columns by 25 rows of converters; each links on to the next one and every second one also to the one
    // seven places further on.
    void Fill(CInstModule& module)
    {
        std::vector<CInstCustom*> components;
        for (int i = 0; i < kComponentsPerModule; ++i) {
            CInstCustom* made = module.ComponentFactory(&m_synth, &module, kConverterType, 2 + (i % 10) * 12,
                                                        2 + (i / 10) * 6);
            module.GetContainer()->AddComponent(std::unique_ptr<CInstCustom>(made));
            components.push_back(made);
        }
        for (int k = 0; k < kLinksPerModule; ++k) {
            const int from = k < kComponentsPerModule ? k : (k - kComponentsPerModule) * 2;
            const int to = (from + (k < kComponentsPerModule ? 1 : 7)) % kComponentsPerModule;
            auto link = std::make_unique<CLink>(&module);
            link->SetStart(components[from]->m_outputs[0].get());
            link->SetEnd(components[to]->m_inputs[0].get());
            module.GetContainer()->AddLink(std::move(link));
        }
    }

    CSynth m_synth;
    std::vector<CInstModule*> m_modules;
};

void BM_PaintAllThousandComponents(benchmark::State& state)
{
    PaintSchematic schematic;
    graphics::Bitmap picture(1000, 1250, graphics::PixelFormat::Format32bppPARGB);
    graphics::Graphics graphics(picture);
    for (auto _ : state) {
        graphics.Clear(0xFFC4C4C4);
        schematic.PaintAll(graphics);
        benchmark::DoNotOptimize(picture.GetWidth());
    }
    state.counters["components"] = kModules * kComponentsPerModule;
    state.counters["links"] = kModules * kLinksPerModule;
}
BENCHMARK(BM_PaintAllThousandComponents)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvane::bench
