#pragma once
// A bitmap with a graphics drawing into it, for tests that check pixels where the geometry is unambiguous.
#include "platform/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <string>

namespace korvane::test {

// Colours the drawing tests paint with.
constexpr graphics::ARGB kWhite = 0xFFFFFFFF;
constexpr graphics::ARGB kBlack = 0xFF000000;
constexpr graphics::ARGB kRed = 0xFFFF0000;
constexpr graphics::ARGB kBlue = 0xFF0000FF;

class Canvas {
public:
    // A picture of the size filled with the background colour.
    Canvas(int width, int height, graphics::ARGB background = 0xFFFFFFFF,
           graphics::PixelFormat format = graphics::PixelFormat::Format32bppPARGB);

    graphics::Graphics& G() { return m_graphics; }
    graphics::Bitmap& Picture() { return m_bitmap; }
    // The straight ARGB pixel.
    graphics::ARGB At(int x, int y) const;
    // Whether every pixel of the rectangle has the colour; the failure names the first pixel that differs.
    ::testing::AssertionResult Uniform(int x, int y, int width, int height, graphics::ARGB colour) const;
    // Writes the picture as a PNG file into the folder KORVANE_TEST_PICTURES names, when it is set: for looking at
    // what a test drew.
    void Keep(const std::string& name) const;

private:
    graphics::Bitmap m_bitmap;
    graphics::Graphics m_graphics;
};

// Whether two colours differ by at most the tolerance in every channel.
::testing::AssertionResult Near(graphics::ARGB actual, graphics::ARGB expected, int tolerance);

} // namespace korvane::test
