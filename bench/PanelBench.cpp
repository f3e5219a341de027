// A front panel of 200 View components (100 GUI Objects and 100 Mouse Areas under one Module GUI): a cached and a
// direct draw of the whole panel, and one mouse press through it.
#include "components/gui/CInstModuleGui.h"
#include "drawing/MouseMessage.h"
#include "engine/CSynth.h"
#include "model/SchematicContainer.h"
#include "model/links/CLink.h"
#include "model/modules/CInstModule.h"
#include "platform/graphics/Graphics.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace korvane {
namespace {

class BenchPanel {
public:
    BenchPanel()
    {
        CInstModule& root = *m_synth.GetRootModule();
        m_module = static_cast<CInstModule*>(Place(root, 1));
        m_gui = static_cast<CInstModuleGui*>(Place(*m_module, 16));
        m_gui->SetModuleSize(44, 34);
        m_gui->UpdateLayout();
        CInstCustom* area = Place(*m_module, 54);
        for (int i = 0; i < 100; ++i) {
            CInstCustom* object = Place(*m_module, 146);
            Link(m_gui, 0, object, 0);
            Link(area, 0, object, 1);
            CInstCustom* mouseArea = Place(*m_module, 65);
            Link(m_gui, 0, mouseArea, 0);
            Link(area, 0, mouseArea, 1);
        }
    }
    CInstModuleGui& Gui() { return *m_gui; }
    CInstModule& Module() { return *m_module; }

private:
    CInstCustom* Place(CInstModule& module, int typeId)
    {
        CInstCustom* component = module.ComponentFactory(&m_synth, &module, typeId, 1, 1);
        module.GetContainer()->AddComponent(std::unique_ptr<CInstCustom>(component));
        return component;
    }
    void Link(CInstCustom* from, int output, CInstCustom* to, int input)
    {
        auto link = std::make_unique<CLink>(m_module);
        link->SetStart(from->m_outputs[output].get());
        link->SetEnd(to->m_inputs[input].get());
        m_module->GetContainer()->AddLink(std::move(link));
    }

    CSynth m_synth;
    CInstModule* m_module;
    CInstModuleGui* m_gui;
};

void DrawPanel(benchmark::State& state, bool cached)
{
    BenchPanel panel;
    graphics::Bitmap target(400, 320, graphics::PixelFormat::Format32bppPARGB);
    graphics::Graphics graphics(target);
    for (auto _ : state)
        panel.Gui().DrawPanel(&graphics, 0, 0, 10.0f, nullptr, cached);
}

void CachedPanelDraw(benchmark::State& state)
{
    DrawPanel(state, true);
}
BENCHMARK(CachedPanelDraw);

void DirectPanelDraw(benchmark::State& state)
{
    DrawPanel(state, false);
}
BENCHMARK(DirectPanelDraw);

void MousePressThroughPanel(benchmark::State& state)
{
    BenchPanel panel;
    for (auto _ : state) {
        MouseMessage message;
        message.m_x = message.m_untransformedX = 2.0f;
        message.m_y = message.m_untransformedY = 2.0f;
        panel.Module().OnMouse(message);
        benchmark::DoNotOptimize(message.m_handled);
    }
}
BENCHMARK(MousePressThroughPanel);

} // namespace
} // namespace korvane
