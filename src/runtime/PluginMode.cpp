#include "runtime/PluginMode.h"

namespace korvane {

std::atomic<bool> PluginMode{false};

} // namespace korvane
