#pragma once
// Expected bytes and lane access for tests of the summing code that junctions append in code stage 1.
#include "support/ArchiveBytes.h"
#include "support/CodeRunner.h"

#include <array>
#include <initializer_list>

namespace korvane::test {

// movaps xmm0,[ebp+first]; addps xmm0,[ebp+next] ...; movaps [ebp+target],xmm0, written out byte by byte.
Bytes SummingBytes(std::initializer_list<int> sources, int target);

// The four lanes of the 16-byte slot at the offset of the runner's data block.
std::array<float, 4> LanesAt(CodeRunner& runner, int offset);
void SetLanes(CodeRunner& runner, int offset, std::array<float, 4> lanes);

} // namespace korvane::test
