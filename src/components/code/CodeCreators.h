#pragma once
// The factory slice of the code family: Assembler, CodeGEdit, Code and Events, one class with four kinds.
#include "registry/ComponentFactoryTable.h"

namespace korvane {

ComponentFactorySlice CodeCreators();

} // namespace korvane
