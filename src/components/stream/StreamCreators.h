#pragma once
// The factory slice of the stream family: stream maths and comparisons, oscillators, envelopes, host audio input and
// output.
#include "registry/ComponentFactoryTable.h"

namespace korvane {

ComponentFactorySlice StreamCreators();

} // namespace korvane
