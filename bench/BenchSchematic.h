#pragma once
// What the engine benchmarks share: the shared tables and wavetables built once in a temporary folder, and an
// engine root whose root module takes components from the factory and links between them, and a front panel of
// factory components under one Module GUI.
#include "components/gui/CInstModuleGui.h"
#include "engine/CSynth.h"
#include "runtime/SharedTables.h"
#include "runtime/WaveTables.h"
#include "model/modules/CInstModule.h"
#include "model/links/CLink.h"
#include "model/SchematicContainer.h"
#include "platform/graphics/Graphics.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace korvane::bench {

inline void StartTables()
{
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / "korvane-bench-tables";
        std::filesystem::create_directories(path);
        return path;
    }();
    BuildSharedTables();
    StartSawTable(folder.string(), true);
    StartTriangleTable(folder.string(), true);
}

class BenchSchematic {
public:
    CSynth& Synth() { return m_synth; }
    CInstModule* Root() { return m_synth.GetRootModule(); }

    // The factory's component of the type, placed in the root module.
    CInstCustom* Place(int typeId)
    {
        CInstCustom* component = Root()->ComponentFactory(&m_synth, Root(), typeId, 0, 0);
        Root()->GetContainer()->AddComponent(std::unique_ptr<CInstCustom>(component));
        return component;
    }
    void Link(CInstCustom* from, int output, CInstCustom* to, int input)
    {
        auto link = std::make_unique<CLink>(Root());
        link->SetStart(from->m_outputs[output].get());
        link->SetEnd(to->m_inputs[input].get());
        Root()->GetContainer()->AddLink(std::move(link));
    }

private:
    CSynth m_synth;
};

// An engine root whose root module holds one module with a Module GUI (type 16) of the given size: the front
// panels of the panel benchmarks, built from the factory's components inside that module.
class BenchPanelModule {
public:
    BenchPanelModule(int width, int height)
    {
        m_module = static_cast<CInstModule*>(PlaceIn(*m_synth.GetRootModule(), 1));
        m_gui = static_cast<CInstModuleGui*>(Place(16));
        m_gui->SetModuleSize(width, height);
        m_gui->UpdateLayout();
    }
    CInstModule& Module() { return *m_module; }
    CInstModuleGui& Gui() { return *m_gui; }
    // Draws the whole panel at zoom 10 into a 400 x 320 picture once per benchmark pass, through the Module GUI's
    // cached bitmap or straight.
    void DrawRepeatedly(benchmark::State& state, bool cached)
    {
        graphics::Bitmap target(400, 320, graphics::PixelFormat::Format32bppPARGB);
        graphics::Graphics graphics(target);
        for (auto _ : state)
            m_gui->DrawPanel(&graphics, 0, 0, 10.0f, nullptr, cached);
    }

    // The factory's component of the type, placed in the panel's module.
    CInstCustom* Place(int typeId) { return PlaceIn(*m_module, typeId); }
    void Link(CInstCustom* from, int output, CInstCustom* to, int input)
    {
        auto link = std::make_unique<CLink>(m_module);
        link->SetStart(from->m_outputs[output].get());
        link->SetEnd(to->m_inputs[input].get());
        m_module->GetContainer()->AddLink(std::move(link));
    }

private:
    CInstCustom* PlaceIn(CInstModule& module, int typeId)
    {
        CInstCustom* component = module.ComponentFactory(&m_synth, &module, typeId, 1, 1);
        module.GetContainer()->AddComponent(std::unique_ptr<CInstCustom>(component));
        return component;
    }

    CSynth m_synth;
    CInstModule* m_module;
    CInstModuleGui* m_gui;
};

} // namespace korvane::bench
