#pragma once
// The factory slice of the sound-card family: Direct Sound Out, ASIO Out, ASIO In and Settings.
#include "registry/ComponentFactoryTable.h"

namespace korvane {

ComponentFactorySlice DeviceCreators();

} // namespace korvane
