#include "editor/host/ToolboxCatalogue.h"

#include "registry/ComponentFactoryTable.h"
#include "registry/ComponentTypeRecord.h"

#include <algorithm>
#include <array>
#include <map>
#include <string_view>

namespace korvane {

namespace {

constexpr std::array<std::string_view, 8> kNotGroups{"rel", "beta", "alpha", "sup", "dx", "dy", "low", "high"};
constexpr std::string_view kClassPrefix = "CInst";

std::string Label(const ComponentTypeRecord& record, const ComponentClassEntry& entry)
{
    if (!record.GetCaption().empty())
        return record.GetCaption();
    std::string_view name = entry.className;
    if (name.starts_with(kClassPrefix))
        name.remove_prefix(kClassPrefix.size());
    return std::string(name);
}

} // namespace

std::string GetToolboxGroup(const ComponentTypeRecord& record)
{
    if (record.m_tags.IsEmpty())
        return "Other";
    const std::string& last = record.m_tags.GetAt(record.m_tags.GetSize() - 1);
    return std::find(kNotGroups.begin(), kNotGroups.end(), last) == kNotGroups.end() ? last : "Other";
}

std::vector<ToolboxGroup> BuildToolboxCatalogue()
{
    std::map<std::string, std::vector<ToolboxEntry>> groups;
    for (const ComponentClassEntry& entry : GetComponentClassTable()) {
        const ComponentTypeRecord* record = GetComponentTypeRecord(entry.typeId);
        if (!entry.create || !record || record->HasTag("sup"))
            continue;
        groups[GetToolboxGroup(*record)].push_back({entry.typeId, Label(*record, entry)});
    }
    std::vector<ToolboxGroup> catalogue;
    for (auto& [name, entries] : groups) {
        std::sort(entries.begin(), entries.end(), [](const ToolboxEntry& a, const ToolboxEntry& b) {
            return a.label != b.label ? a.label < b.label : a.typeId < b.typeId;
        });
        catalogue.push_back({name, std::move(entries)});
    }
    return catalogue;
}

} // namespace korvane
