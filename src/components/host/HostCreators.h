#pragma once
// The factory slice of the host family: presets and parameters, host information, MIDI components.
#include "registry/ComponentFactoryTable.h"

namespace korvane {

ComponentFactorySlice HostCreators();

} // namespace korvane
