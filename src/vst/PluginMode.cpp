#include "vst/PluginMode.h"

namespace korvane {

std::atomic<bool> g_pluginMode{false};

} // namespace korvane
