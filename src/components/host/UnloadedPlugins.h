#pragma once
// The hosted plug-ins of a loaded design that did not load themselves, named for a play: the editor tells of one when
// its component is clicked, while a play of the tool or of an exported application has nothing to click.
#include <string>
#include <vector>

namespace korvane {

class CInstModule;

// One line for each "VST plugin" component inside the module (its submodules and attached modules too, in their
// order) whose plug-in did not load: the plug-in's file and the plug-ins folder it was looked for in.
std::vector<std::string> UnloadedPluginLines(CInstModule& module);

} // namespace korvane
