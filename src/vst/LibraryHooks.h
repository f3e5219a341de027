#pragma once
// What the lower layers reach through hooks that the top fills: the component families the registry's lookup
// creates from, and the plug-in shell's exporters behind the editor's export commands. Every program built on the
// library (the plug-in entry, the command-line tools, the test and benchmark programs) registers them at start,
// before it creates a component.
namespace korvane {

// Registers both, once per process; safe to call from several threads and again.
void RegisterLibraryHooks();

} // namespace korvane
