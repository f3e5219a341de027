#pragma once
// Window classes by name. Our windows take their class style when they are created, so a registered class is only
// its name: one per combination of class style, cursor, background brush and icon, the same name for the same
// combination.
#include <cstdint>
#include <string>

namespace korvane {

std::string AfxRegisterWndClass(std::uint32_t classStyle, std::uintptr_t cursor = 0, std::uintptr_t brush = 0,
                                std::uintptr_t icon = 0);

} // namespace korvane
