#pragma once
// The process-wide plug-in mode flag: clear at load and in the design environment; the plug-in shell sets it when
// the library runs as an exported plug-in inside a host, before the top module is loaded. The engine, the
// components and the model all read this one flag.
#include <atomic>

namespace korvane {

extern std::atomic<bool> PluginMode;
// Set by the plug-in object when its top module has a front panel, and so an editor window for the host.
extern std::atomic<bool> PluginHasEditor;

} // namespace korvane
