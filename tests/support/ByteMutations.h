#pragma once
// Deterministic damage to stored bytes, for tests that check a reader either loads or fails with the archive's
// error, whatever it is given.
#include "support/ArchiveBytes.h"

#include <random>
#include <string>

namespace korvane::test {

struct Mutation {
    Bytes bytes;
    // What was done, for failure messages.
    std::string what;
};

// Mutation number i of the bytes (not empty): by i modulo 4 a bit flipped, a byte replaced, a byte inserted or a
// byte deleted, at a place the generator picks.
Mutation Mutate(const Bytes& valid, int i, std::mt19937& random);

// How many mutations a test runs: the given number, a quarter of it under user-mode emulation (where each costs
// some twenty times as much); the reduction is announced on stdout.
int MutationRounds(int rounds);

} // namespace korvane::test
