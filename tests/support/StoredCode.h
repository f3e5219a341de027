#pragma once
// Where a code object's machine code lies in stored bytes, for tests that change it there.
#include "support/ArchiveBytes.h"

#include <cstddef>

namespace korvane {
class CCode;
}

namespace korvane::test {

// The offset of the stage's machine code in the bytes, found as a code record stores it (its 32-bit length, then the
// code); the size of the bytes when it is not there.
std::size_t StoredStageAt(const Bytes& bytes, const CCode& code, int stage);

} // namespace korvane::test
