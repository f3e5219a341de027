/*
 * Lets drawing tests paint into a bitmap and check the pixels. The graphics object draws into the
 * bitmap the canvas owns, and the checks read that same bitmap back. They return assertion
 * results, so a failing test prints the offending colours in hexadecimal.
 */
#include "support/Canvas.h"

#include <cstdio>
#include <cstdlib>

namespace korvane::test {

using graphics::ARGB;

namespace {

std::string Hex(ARGB c)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(c));
    return buffer;
}

} // namespace

// The graphics is built on the bitmap, so m_bitmap must stay declared before m_graphics.
Canvas::Canvas(int width, int height, ARGB background, graphics::PixelFormat format)
    : m_bitmap(width, height, format), m_graphics(m_bitmap)
{
    m_graphics.Clear(background);
}

ARGB Canvas::At(int x, int y) const
{
    ARGB colour = 0;
    m_bitmap.GetPixel(x, y, &colour);
    return colour;
}

::testing::AssertionResult Canvas::Uniform(int x, int y, int width, int height, ARGB colour) const
{
    // Goes row by row and stops at the first mismatch; a width or height of 0 or less checks
    // nothing and succeeds.
    for (int row = y; row < y + height; ++row)
        for (int col = x; col < x + width; ++col)
            if (At(col, row) != colour)
                return ::testing::AssertionFailure() << "pixel (" << col << ", " << row << ") is " << Hex(At(col, row))
                                                     << ", not " << Hex(colour);
    return ::testing::AssertionSuccess();
}

void Canvas::Keep(const std::string& name) const
{
    const char* folder = std::getenv("KORVANE_TEST_PICTURES");
    // An unset and an empty variable both mean that nothing is saved.
    if (folder && *folder)
        m_bitmap.Save(std::string(folder) + "/" + name + ".png", graphics::ImageFormat::Png);
}

::testing::AssertionResult Near(ARGB actual, ARGB expected, int tolerance)
{
    // Compares one 8-bit channel per step, alpha last. With tolerance 2, 0xFF102030 is near
    // 0xFF122030 but not near 0xFF132030.
    for (int shift = 0; shift < 32; shift += 8) {
        int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance)
            return ::testing::AssertionFailure() << Hex(actual) << " is not within " << tolerance << " of " << Hex(expected);
    }
    return ::testing::AssertionSuccess();
}

} // namespace korvane::test
