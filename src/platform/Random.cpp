/*
 * Steps a per-thread 32-bit state whose unsigned arithmetic wraps, so equal seeds repeat equal
 * sequences.
 */
#include "platform/Random.h"

namespace korvane {

namespace {
thread_local std::uint32_t t_state = 1;
}

void SeedRandom(std::uint32_t seed)
{
    t_state = seed;
}

int NextRandom()
{
    t_state = t_state * 214013u + 2531011u;
    return static_cast<int>((t_state >> 16) & 0x7FFFu);
}

} // namespace korvane
