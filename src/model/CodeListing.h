#pragma once
// The program listing of a code object, as a Code output shows it as text.
#include <string>

namespace korvane {

class CCode;

// The listing of the code object; empty without one.
std::string GetCodeListing(CCode* code);

} // namespace korvane
