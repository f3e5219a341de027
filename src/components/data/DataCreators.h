#pragma once
// The factory slice of the data family: the value components (the variable forms 117, 118 and 119 made with
// their instance-variable flag set) and the module components, parser rules, the State Machine, trigger flow,
// switches, selects and sample-and-hold, float stack and history, debugging components, string components, text
// files, programs, file search and databases, arrays, graphs, memory buffers, biquad responses and wave-table
// mipmaps, the typed and generic arithmetic, the functions, comparisons and logic, the converters and text
// utilities, Message Box, Multi-line Edit, the Selector, the Multiplexer and the buses.
#include "registry/ComponentFactoryTable.h"

namespace korvane {

ComponentFactorySlice DataCreators();

} // namespace korvane
