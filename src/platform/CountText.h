#pragma once
// A count with its noun in the form the count takes: "1 byte", "0 bytes", "544 bytes", "2 entries".
#include <string>

namespace korvane {

// The plural is the singular with an "s" unless it is given.
std::string CountText(long long count, const std::string& singular, const std::string& plural = {});

} // namespace korvane
