#pragma once
// The factory slice of the data family: arrays, graphs, memory buffers, biquad responses and wave-table mipmaps.
#include "registry/ComponentFactoryTable.h"

namespace korvane {

ComponentFactorySlice DataCreators();

} // namespace korvane
