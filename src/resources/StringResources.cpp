/*
 * Looks up the program's short texts by number in one constant table, through FindScript. A number
 * without an entry gives null, as 57643, the Undo command of menu 172, does, so callers must allow
 * for that.
 */
#include "resources/StringResources.h"

#include "resources/ScriptTable.h"

namespace korvane {

namespace {

// These are ordinary literals, so \n is a real line break, parting the prompt from the short name:
// 32781 splits into "Delete the selected components" and "Delete". The idle text 57345 has no
// break and is a single part.
constexpr ScriptEntry kStrings[] = {
    // The status bar's idle text.
    {57345, "Ready"},
    // Prompts of the commands behind the on-canvas action buttons.
    {32771, "Export the selected module as a stand-alone application\nCreate Standalone"},
    {32781, "Delete the selected components\nDelete"},
    {32795, "Give the selected component a name\nSet Name"},
    {32797, "Move the selected components into the module among them\nMove Into Module"},
    {32799, "Add the selected modules to the toolbox\nAdd to Toolbox"},
    {32800, "Link the selected components from left to right\nLink Selected"},
    {32802, "Put the selected components into a new module\nMake Module"},
    {32829, "Export the selected module as a VST plug-in\nCreate VST"},
    {32830, "Switch front-panel editing of the selected modules on or off\nToggle Edit Panel"},
    {32831, "Show the selected items on the parent's front panel, or stop showing them\nToggle Show in Parent"},
    {32847, "Keep the selected modules synchronised with their copies, or stop\nToggle Auto Sync"},
    {32873, "Show or hide the front panel of the selected module\nToggle Front Panel"},
    {32877, "Minimise the selected modules, or show them whole again\nToggle Minimize"},
    {32888, "Show or hide the properties of the selected module\nProperties"},
};

} // namespace

const char* BuiltInStringText(int id)
{
    return FindScript(kStrings, id);
}

} // namespace korvane
