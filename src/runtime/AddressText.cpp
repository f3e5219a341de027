/*
 * Prints the low 32 bits of an address as a signed number, so 0xFFFFFFFF becomes -1.
 */
#include "runtime/AddressText.h"

#include <cstdint>

namespace korvane::streamtext {

std::string AddressText(const void* address)
{
    return std::to_string(static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(address)));
}

} // namespace korvane::streamtext
