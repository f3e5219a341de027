/*
 * Makes damaged copies of a valid record, each paired with a text saying what was done to it. One
 * function cuts the record at each shorter length; the other draws positions and byte values from
 * a seeded generator, so a failing case can be repeated from its seed and number.
 */
#include "support/ByteMutations.h"

#include <random>

namespace korvane::test {

std::vector<Mutation> Truncations(const Bytes& valid)
{
    std::vector<Mutation> mutations;
    // Stops before the full length, which would be the undamaged record; an empty record gives no
    // truncations.
    for (std::size_t length = 0; length < valid.size(); ++length)
        mutations.push_back({Bytes(valid.begin(), valid.begin() + static_cast<long>(length)),
                             "truncated to " + std::to_string(length)});
    return mutations;
}

std::vector<Mutation> RandomMutations(const Bytes& valid, int count, std::uint32_t seed)
{
    std::mt19937 random(seed);
    // The distribution includes both ends, hence n - 1; n must not be 0, which the loop's check
    // for an empty record ensures.
    const auto below = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    const auto anyByte = [&] { return static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 255)(random)); };
    std::vector<Mutation> mutations;
    for (int i = 0; i < count && !valid.empty(); ++i) {
        Bytes mutated = valid;
        const std::size_t at = below(mutated.size());
        std::string what;
        switch (i % 4) {
        case 0:
            mutated[at] ^= static_cast<std::uint8_t>(1u << below(8));
            what = "bit flip at ";
            break;
        case 1:
            // The drawn byte can equal the old one, so this kind may leave the record unchanged,
            // while a bit flip changes it in every case.
            mutated[at] = anyByte();
            what = "byte replaced at ";
            break;
        case 2:
            mutated.insert(mutated.begin() + static_cast<long>(at), anyByte());
            what = "byte inserted at ";
            break;
        default:
            mutated.erase(mutated.begin() + static_cast<long>(at));
            what = "byte deleted at ";
            break;
        }
        mutations.push_back({std::move(mutated), what + std::to_string(at) + " (mutation " + std::to_string(i) + ")"});
    }
    return mutations;
}

} // namespace korvane::test
