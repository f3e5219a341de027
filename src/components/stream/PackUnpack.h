#pragma once
// Pack moves lane 0 of four Mono signals into the four lanes of one Mono4 signal; Unpack moves them back, so that
// mono processing can use all four lanes.
#include <string>

namespace korvane {

std::string PackProgramText();
std::string UnpackProgramText();

} // namespace korvane
