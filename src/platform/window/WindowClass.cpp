/*
 * Builds a class name by writing the four values in hexadecimal: style 3 without cursor, brush and
 * icon gives Afx:3:0:0:0.
 */
#include "platform/window/WindowClass.h"

#include <cstdio>

namespace korvane {

std::string AfxRegisterWndClass(std::uint32_t classStyle, std::uintptr_t cursor, std::uintptr_t brush,
                                std::uintptr_t icon)
{
    char name[80];
    std::snprintf(name, sizeof name, "Afx:%x:%lx:%lx:%lx", classStyle, static_cast<unsigned long>(cursor),
                  static_cast<unsigned long>(brush), static_cast<unsigned long>(icon));
    return name;
}

} // namespace korvane
