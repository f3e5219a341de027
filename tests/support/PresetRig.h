#pragma once
// A Preset Manager with parameter components on its Preset output, sources on their inputs and a recorder of the
// manager's output triggers.
#include "components/host/CInstPresetManager.h"
#include "components/host/VstParameters.h"
#include "registry/ConnectionKind.h"
#include "support/TestComponent.h"

#include <string>
#include <vector>

namespace korvane::test {

struct PresetRig {
    explicit PresetRig(SchematicBuilder& s)
        : schematic(s), manager(dynamic_cast<CInstPresetManager&>(s.Create(190))),
          inputs(s.Add({}, {kKindInt, kKindInt, kKindString, kKindBoolean, kKindTrigger, kKindString})),
          outputs(s.Add({kKindInt, kKindString, kKindString, kKindTrigger, kKindTrigger}, {}))
    {
        for (int output = 1; output <= 5; ++output)
            s.Link(manager, output, outputs, output - 1);
    }

    // A VST Parameter on the manager's Preset output with a Name source and a Value source.
    CInstVstParameter& Parameter(const std::string& name, int order = -1, CInstCustom* from = nullptr)
    {
        auto& parameter = dynamic_cast<CInstVstParameter&>(schematic.Create(189));
        auto& source = schematic.Add({}, {kKindFloat, kKindString, kKindFloat});
        source.m_strings[1] = name;
        schematic.Link(source, 0, parameter, 1);
        schematic.Link(source, 1, parameter, 2);
        schematic.Link(source, 2, parameter, 7);
        schematic.Link(from ? *from : static_cast<CInstCustom&>(manager), 0, parameter, 0);
        parameter.SetOrder(order);
        sources.push_back(&source);
        return parameter;
    }

    // A VST Parameter Array of n elements on the manager's Preset output.
    CInstVstParameterArray& Array(const std::string& name, int n, int order = -1)
    {
        auto& array = dynamic_cast<CInstVstParameterArray&>(schematic.Create(409));
        auto& source = schematic.Add({}, {kKindInt, kKindString, kKindInt});
        source.m_ints[0] = n;
        source.m_strings[1] = name;
        schematic.Link(source, 0, array, 1);
        schematic.Link(source, 1, array, 4);
        schematic.Link(source, 2, array, 2);
        schematic.Link(manager, 0, array, 0);
        array.SetOrder(order);
        array.L2R_TriggerId(schematic.Synth().NewUniqueId(), 1);
        sources.push_back(&source);
        return array;
    }

    // Links the manager input to its source and pushes it.
    void Push(int input)
    {
        if (manager.m_inputs[input]->GetLinkCount() == 0)
            schematic.Link(inputs, input, manager, input);
        manager.L2R_TriggerId(schematic.Synth().NewUniqueId(), input);
    }

    void SetProgramCount(int count)
    {
        inputs.m_ints[0] = count;
        Push(0);
    }

    // The manager outputs triggered since the last call, by output number (1 to 5).
    std::vector<int> Triggered()
    {
        std::vector<int> fired;
        for (const Received& r : outputs.m_received) {
            if (r.operation == "L2R_TriggerId")
                fired.push_back(r.connector + 1);
        }
        outputs.m_received.clear();
        return fired;
    }

    SchematicBuilder& schematic;
    CInstPresetManager& manager;
    TestComponent& inputs;
    TestComponent& outputs;
    std::vector<TestComponent*> sources;
};

} // namespace korvane::test
