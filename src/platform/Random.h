#pragma once
// The C library's pseudo-random generator as the stored programs expect it: x = x * 214013 + 2531011, each value
// (x >> 16) & 0x7FFF, so 0 to 32767. The state belongs to the calling thread.
#include <cstdint>

namespace korvane {

constexpr int kRandomMax = 32767;

void SeedRandom(std::uint32_t seed);
int NextRandom();

} // namespace korvane
