#pragma once
// Deterministic damage to a valid stored record, for tests that a loader ends every damaged input in a clean
// format error or a valid load: every truncation, and a fixed-seed series of flipped bits and replaced, inserted
// and deleted bytes.
#include "support/ArchiveBytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvane::test {

struct Mutation {
    Bytes bytes;
    // What was done, for failure messages ("bit flip at 12 (mutation 40)", "truncated to 3").
    std::string what;
};

// Every prefix shorter than the record, from the empty one up.
std::vector<Mutation> Truncations(const Bytes& valid);

// count mutations of the record from the seed, cycling through a bit flip, a replaced byte, an inserted byte and a
// deleted byte, each at a random place.
std::vector<Mutation> RandomMutations(const Bytes& valid, int count, std::uint32_t seed);

} // namespace korvane::test
