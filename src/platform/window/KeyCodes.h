#pragma once
// Virtual-key codes from X keysyms, and the US-layout character-to-key table.
#include <cstdint>

namespace korvane {

// 0 for a keysym without a virtual key.
std::uint32_t VirtualKeyFromKeysym(std::uint32_t keysym);
// The virtual key in the low byte and the shift state in the high byte (1: Shift) that type the character on a
// US keyboard; -1 when no key types it.
std::int16_t VkKeyScanA(char character);

} // namespace korvane
