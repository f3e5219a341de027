#pragma once
// The factory slice of the module family: modules and their inputs and outputs.
#include "registry/ComponentFactoryTable.h"

namespace korvane {

ComponentFactorySlice ModuleCreators();

} // namespace korvane
