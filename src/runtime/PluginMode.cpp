/*
 * Defines the plug-in flags, constant-initialised so that they read false even before dynamic
 * initialisers run.
 */
#include "runtime/PluginMode.h"

namespace korvane {

std::atomic<bool> PluginMode{false};
std::atomic<bool> PluginHasEditor{false};

} // namespace korvane
