#pragma once
// What the engine benchmarks share: the shared tables and wavetables built once in a temporary folder, and an
// engine root whose root module takes components from the factory and links between them.
#include "engine/CSynth.h"
#include "runtime/SharedTables.h"
#include "runtime/WaveTables.h"
#include "model/modules/CInstModule.h"
#include "model/links/CLink.h"
#include "model/SchematicContainer.h"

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

} // namespace korvane::bench
