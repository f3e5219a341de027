#include "resources/StringResources.h"

#include <algorithm>
#include <iterator>

namespace korvane {

namespace {

struct StringEntry {
    std::uint32_t id;
    const char* text;
};

// Sorted by id.
constexpr StringEntry kStrings[] = {
    {32771, "Export the selected module as a stand-alone application\nCreate Standalone"},
    {32781, "Delete the selected components\nDelete"},
    {32795, "Name the selected component\nSet Name"},
    {32797, "Move the selected components into the selected module\nMove Into Module"},
    {32799, "Add the selected modules to the toolbox\nAdd to Toolbox"},
    {32800, "Link each selected component to the next one on its right\nLink Selected"},
    {32802, "Make a module of the selected components\nMake Module"},
    {32829, "Export the selected module as a VST plug-in\nCreate VST"},
    {32830, "Lock or unlock the front-panel layout of the selected modules\nToggle Edit Panel"},
    {32831, "Show or hide the front panels of the selected modules in their parent\nToggle Show in Parent"},
    {32847, "Keep the selected module in step with its synchronised copies, or stop\nToggle Auto Sync"},
    {32873, "Show the front panel of the selected module, or its block\nToggle Front Panel"},
    {32877, "Minimise the selected module to its block, or show its panel again\nToggle Minimize"},
    {32888, "Open or close the properties of the selected module\nProperties"},
    {kIdleMessageString, "Ready"},
};

} // namespace

const char* FindResourceString(std::uint32_t id)
{
    const auto found = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                        [](const StringEntry& entry, std::uint32_t key) { return entry.id < key; });
    return found != std::end(kStrings) && found->id == id ? found->text : nullptr;
}

} // namespace korvane
