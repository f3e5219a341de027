#pragma once
// The process-wide plug-in mode flag: clear at load and in the design environment; the plug-in shell sets it
// when the file runs as an exported plug-in inside a host, before the top module is loaded.
#include <atomic>

namespace korvane {

extern std::atomic<bool> g_pluginMode;

} // namespace korvane
