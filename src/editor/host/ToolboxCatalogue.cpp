/*
 * Builds the toolbox's list in three passes over the factory's class table. First, each type that
 * can be offered is filed under its group with a plain label. Then labels that occur more than
 * once, in whichever groups, are lengthened until they differ. Last, each group is sorted and
 * moved into the result. Sorting has to come last, because it depends on the final labels and
 * moves the entries that the second pass points at.
 */
#include "editor/host/ToolboxCatalogue.h"

#include "registry/ComponentFactoryTable.h"
#include "registry/ComponentTypeRecord.h"
#include "registry/ConnectionKindName.h"
#include "registry/ConnectionTypeRecord.h"

#include <algorithm>
#include <array>
#include <map>
#include <string_view>

namespace korvane {

namespace {

// A last tag found here is no group name, so such a type falls under "Other".
constexpr std::array<std::string_view, 8> kNotGroups{"rel", "beta", "alpha", "sup", "dx", "dy", "low", "high"};
constexpr std::string_view kClassPrefix = "CInst";

std::string Label(const ComponentTypeRecord& record, const ComponentClassEntry& entry)
{
    // The caption wins when there is one. Otherwise the class name serves, so "CInstAdd" becomes
    // "Add", and a name without the prefix stays whole.
    if (!record.GetCaption().empty())
        return record.GetCaption();
    std::string_view name = entry.className;
    if (name.starts_with(kClassPrefix))
        name.remove_prefix(kClassPrefix.size());
    return std::string(name);
}

// The distinct kinds of one side's pins in pin order, "Float, Int"; "nothing" without pins.
template <typename Pin>
std::string SideKinds(int count, Pin pin)
{
    std::vector<int> kinds;
    for (int i = 0; i < count; ++i) {
        const int kind = pin(i)->GetKind();
        // Keeps the first occurrence only, so pins of kinds Float, Int, Float give "Float, Int".
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
            kinds.push_back(kind);
    }
    std::string text;
    for (const int kind : kinds)
        text += (text.empty() ? "" : ", ") + ConnectionKindName(kind);
    return text.empty() ? "nothing" : text;
}

// What the type's pins carry: "Float" when every pin carries it, else "Float, Int -> String".
std::string PinKinds(const ComponentTypeRecord& record)
{
    const std::string in =
        SideKinds(record.GetInputPinCount(), [&](int i) { return record.GetInputPin(i); });
    const std::string out =
        SideKinds(record.GetOutputPinCount(), [&](int i) { return record.GetOutputPin(i); });
    // The texts are compared, so order counts: "Float, Int" against "Int, Float" shows both sides.
    // A type without inputs reads like "nothing -> Float".
    return in == out ? in : in + " -> " + out;
}

// Entries that share a label get their pins' kinds after it, and when those are the same too, their type id.
void TellApartSharedLabels(std::vector<std::pair<const ComponentTypeRecord*, ToolboxEntry*>>& entries)
{
    const auto relabel = [&](auto suffix) {
        // All labels are counted before the first one changes. Counting while renaming would make
        // the last of several equal labels look unique and leave it bare.
        std::map<std::string, int> counts;
        for (auto& [record, entry] : entries)
            ++counts[entry->label];
        for (auto& [record, entry] : entries)
            if (counts[entry->label] > 1)
                entry->label += suffix(*record, *entry);
    };
    relabel([](const ComponentTypeRecord& record, const ToolboxEntry&) { return " (" + PinKinds(record) + ")"; });
    // The second round counts the lengthened labels afresh. Three types "Add", two with Float pins
    // and one with Poly, become "Add (Float)" twice and "Add (Poly)"; only the first two then get
    // their type ids.
    relabel([](const ComponentTypeRecord&, const ToolboxEntry& entry) {
        return " #" + std::to_string(entry.typeId);
    });
}

} // namespace

std::string GetToolboxGroup(const ComponentTypeRecord& record)
{
    if (record.m_tags.IsEmpty())
        return "Other";
    // Only the last tag decides: tags "Math", "beta" give "Other", while "beta", "Math" give
    // "Math".
    const std::string& last = record.m_tags.GetAt(record.m_tags.GetSize() - 1);
    return std::find(kNotGroups.begin(), kNotGroups.end(), last) == kNotGroups.end() ? last : "Other";
}

std::vector<ToolboxGroup> BuildToolboxCatalogue()
{
    // The map keeps its keys sorted, which gives the catalogue its order of groups by name.
    std::map<std::string, std::vector<ToolboxEntry>> groups;
    for (const ComponentClassEntry& entry : GetComponentClassTable()) {
        const ComponentTypeRecord* record = GetComponentTypeRecord(entry.typeId);
        if (!entry.create || !record || record->HasTag("sup"))
            continue;
        groups[GetToolboxGroup(*record)].push_back({entry.typeId, Label(*record, entry)});
    }
    // The pointers are taken only after every entry has been added, since a growing vector would
    // move its entries and leave them dangling.
    std::vector<std::pair<const ComponentTypeRecord*, ToolboxEntry*>> all;
    for (auto& [name, entries] : groups)
        for (ToolboxEntry& entry : entries)
            all.emplace_back(GetComponentTypeRecord(entry.typeId), &entry);
    TellApartSharedLabels(all);
    std::vector<ToolboxGroup> catalogue;
    for (auto& [name, entries] : groups) {
        std::sort(entries.begin(), entries.end(), [](const ToolboxEntry& a, const ToolboxEntry& b) {
            // Labels compare character by character, so "#10" comes before "#9". The type id
            // settles equal labels and keeps the order the same on every run.
            return a.label != b.label ? a.label < b.label : a.typeId < b.typeId;
        });
        catalogue.push_back({name, std::move(entries)});
    }
    return catalogue;
}

} // namespace korvane
