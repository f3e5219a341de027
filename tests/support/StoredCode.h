#pragma once
// Where a code object's machine code and a code component's program text lie in stored bytes, for tests that change
// them there.
#include "support/ArchiveBytes.h"

#include <cstddef>
#include <string>

namespace korvane {
class CCode;
}

namespace korvane::test {

// The offset of the stage's machine code in the bytes, found as a code record stores it (its 32-bit length, then the
// code); the size of the bytes when it is not there.
std::size_t StoredStageAt(const Bytes& bytes, const CCode& code, int stage);

// The bytes with the program text that a code component stores after its source (found as an archive string, then
// the edit area's size and the connector counts) replaced by the given one; the bytes unchanged when the source is
// not there.
Bytes WithStoredProgramText(const Bytes& bytes, const std::string& source, const std::string& program);

} // namespace korvane::test
