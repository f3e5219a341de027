#pragma once
#include <string>

namespace korvane {

// All four lanes of out0 := the float that the counter pointer points at minus the start.
std::string SamplePositionProgramText(float* const* counterPointer, const float* start);

} // namespace korvane
