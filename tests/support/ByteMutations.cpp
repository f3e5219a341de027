#include "support/ByteMutations.h"

#include "platform/Emulation.h"

#include <cstdio>

namespace korvane::test {

Mutation Mutate(const Bytes& valid, int i, std::mt19937& random)
{
    const auto below = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    const auto anyByte = [&] { return static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 255)(random)); };
    Mutation mutation{valid, {}};
    Bytes& mutated = mutation.bytes;
    const std::size_t at = below(mutated.size());
    switch (i % 4) {
    case 0:
        mutated[at] ^= static_cast<std::uint8_t>(1u << below(8));
        mutation.what = "bit flip at ";
        break;
    case 1:
        mutated[at] = anyByte();
        mutation.what = "byte replaced at ";
        break;
    case 2:
        mutated.insert(mutated.begin() + static_cast<long>(at), anyByte());
        mutation.what = "byte inserted at ";
        break;
    default:
        mutated.erase(mutated.begin() + static_cast<long>(at));
        mutation.what = "byte deleted at ";
        break;
    }
    mutation.what += std::to_string(at) + " (mutation " + std::to_string(i) + ")";
    return mutation;
}

int MutationRounds(int rounds)
{
    if (!RunsUnderEmulation())
        return rounds;
    std::printf("Under emulation: %d of the %d mutations\n", rounds / 4, rounds);
    return rounds / 4;
}

} // namespace korvane::test
