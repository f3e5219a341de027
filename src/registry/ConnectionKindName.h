#pragma once
// The names of the connection kinds, as a person reads them.
#include <string>

namespace korvane {

// "Float", "Poly", "MonoBoolean", ...; "None" for 0, "kind N" for a number that is no kind.
std::string ConnectionKindName(int kind);

} // namespace korvane
