#pragma once
// Calls a block of generated code the way the engine does: edi holds the data block base, ecx the running sample
// counter. The caller's ebx, esi, edi and ebp are saved around the call (generated code may change every register
// but esp), and the stack is 16-byte aligned at the call.
#include <cstdint>

namespace korvane {

void CallGeneratedCode(const void* code, void* dataBlock, std::int32_t sampleCounter);

} // namespace korvane
