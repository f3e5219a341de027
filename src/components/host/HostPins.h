#pragma once
// Limits shared by the preset components' stored records.
#include "platform/Archive.h"

#include <cstdint>

namespace korvane::hostpins {

// Program counts lie within 1 to this.
constexpr int kMaxPrograms = 9999;

// A count read from a stored record whose elements take at least elementBytes each: a negative count, or one the
// bytes left cannot hold, fails the load with the archive's error before anything is allocated.
void CheckPayloadCount(CArchive& ar, std::int64_t count, std::uint32_t elementBytes, const char* what);

} // namespace korvane::hostpins
