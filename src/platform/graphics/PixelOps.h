#pragma once
// Conversions between straight and premultiplied 32-bit ARGB pixels (Cairo keeps premultiplied pixels only).
#include "platform/graphics/GraphicsTypes.h"

#include <cstdint>

namespace korvane::graphics {

// c * a / 255, rounded to nearest.
constexpr std::uint32_t MulDiv255(std::uint32_t c, std::uint32_t a)
{
    std::uint32_t t = c * a + 128;
    return (t + (t >> 8)) >> 8;
}

constexpr std::uint32_t Premultiply(ARGB c)
{
    std::uint32_t a = c >> 24;
    if (a == 255)
        return c;
    if (a == 0)
        return 0;
    return (a << 24) | (MulDiv255((c >> 16) & 0xFF, a) << 16) | (MulDiv255((c >> 8) & 0xFF, a) << 8) |
           MulDiv255(c & 0xFF, a);
}

constexpr ARGB Unpremultiply(std::uint32_t p)
{
    std::uint32_t a = p >> 24;
    if (a == 255 || a == 0)
        return a == 0 ? 0 : p;
    auto channel = [a](std::uint32_t v) {
        std::uint32_t c = (v * 255 + a / 2) / a;
        return c > 255 ? 255u : c;
    };
    return (a << 24) | (channel((p >> 16) & 0xFF) << 16) | (channel((p >> 8) & 0xFF) << 8) | channel(p & 0xFF);
}

} // namespace korvane::graphics
