/*
 * Sets up a schematic and a window whose controller edits it, then gives tests helpers to place
 * components, choose the selection and take stored bytes, which can be compared before and after
 * an edit.
 */
#include "support/UndoBench.h"

#include "model/persistence/SchematicStream.h"

namespace korvane::test {

UndoBench::UndoBench()
    : m_window(std::make_unique<CSchematicWnd>())
{
    Controller().SetSynth(&Synth());
    Controller().SetZoomAndOrigin(0.0f, 0.0f, 8.0f);
}

TestComponent& UndoBench::Add(std::vector<int> inputKinds, std::vector<int> outputKinds, int x, int y,
                              CInstModule* module)
{
    std::vector<PinSpec> inputs;
    std::vector<PinSpec> outputs;
    for (int kind : inputKinds)
        inputs.push_back({kind});
    for (int kind : outputKinds)
        outputs.push_back({kind});
    ComponentTypeRecord* record = m_schematic.Record(500, std::move(inputs), std::move(outputs));
    return m_schematic.PlaceIn(module ? *module : Root(), record, x, y);
}

int UndoBench::OutputIndex(CInstCustom& component, int i)
{
    // Inputs are numbered first: with 3 inputs, output 1 has index 4.
    return component.GetInputCount() + i;
}

void UndoBench::Select(std::initializer_list<CInstCustom*> components)
{
    // Clearing first drops whatever was selected before, so an empty list leaves nothing selected.
    Controller().ClearSelection(false);
    for (CInstCustom* component : components)
        Controller().SetSelected(ComponentHandle(component), true);
}

Bytes UndoBench::Save()
{
    return StoredBytes([&](CArchive& ar) { SaveSchematicStream(Synth(), Root(), ar); });
}

Bytes UndoBench::SaveContents(CInstModule& module)
{
    return StoredBytes([&](CArchive& ar) { module.GetContainer()->SaveBin(ar); });
}

} // namespace korvane::test
