#pragma once
// The factory slice of the wireless family: wireless outputs and inputs.
#include "registry/ComponentFactoryTable.h"

namespace korvane {

ComponentFactorySlice WirelessCreators();

} // namespace korvane
