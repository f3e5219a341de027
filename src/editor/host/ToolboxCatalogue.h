#pragma once
// The component types the toolbox offers: every registered type the factory can create, by toolbox group.
#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

class ComponentTypeRecord;

struct ToolboxEntry {
    std::int16_t typeId = 0;
    // What the item shows: the type's caption, else its class name without the "CInst" prefix; where types share
    // that label, the kinds their pins carry follow it ("Add (Float)", "Add (Poly)"), and where those are the same
    // too, the type id ("#214").
    std::string label;
};

struct ToolboxGroup {
    std::string name;
    std::vector<ToolboxEntry> entries;
};

// The record's toolbox group: its last tag unless that is a status tag or "low"/"high"; "Other" without one.
std::string GetToolboxGroup(const ComponentTypeRecord& record);

// The types with a type record and a creator in the factory, except those of status "sup" (module inputs and
// outputs, which modules make themselves, and superseded types). Groups by name, entries by label, then type id.
std::vector<ToolboxGroup> BuildToolboxCatalogue();

} // namespace korvane
