#pragma once
// The one way an address enters a generated or assembled program text: the engine's summing loop and the stream
// components' programs format the addresses of their tables, buffers and fields through it.
#include <string>

namespace korvane::streamtext {

// A 32-bit address as the texts write it: the signed decimal integer of its bits.
std::string AddressText(const void* address);

} // namespace korvane::streamtext
