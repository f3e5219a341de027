#pragma once
// Pictures for the bitmap component tests: made pixel by pixel, encoded as a file would hold them, and compared.
#include "platform/graphics/Bitmap.h"
#include "support/Canvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvane::test {

// A picture whose pixel (x, y) is colour(x, y).
inline std::unique_ptr<graphics::Bitmap> MakePicture(
    int width, int height, const std::function<graphics::ARGB(int, int)>& colour,
    graphics::PixelFormat format = graphics::PixelFormat::Format32bppPARGB)
{
    auto picture = std::make_unique<graphics::Bitmap>(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture->SetPixel(x, y, colour(x, y));
    return picture;
}

// A picture of one colour.
inline std::unique_ptr<graphics::Bitmap> Plain(int width, int height, graphics::ARGB colour)
{
    return MakePicture(width, height, [colour](int, int) { return colour; });
}

inline std::vector<std::uint8_t> Encoded(const graphics::Bitmap& picture,
                                         graphics::ImageFormat format = graphics::ImageFormat::Png)
{
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(picture.Save(bytes, format), graphics::Status::Ok);
    return bytes;
}

// Same size and the same straight pixels.
inline ::testing::AssertionResult SamePixels(const graphics::Bitmap* actual, const graphics::Bitmap& expected)
{
    if (!actual)
        return ::testing::AssertionFailure() << "no picture";
    if (actual->GetWidth() != expected.GetWidth() || actual->GetHeight() != expected.GetHeight())
        return ::testing::AssertionFailure() << actual->GetWidth() << " x " << actual->GetHeight() << " instead of "
                                             << expected.GetWidth() << " x " << expected.GetHeight();
    if (actual->GetPixels() != expected.GetPixels())
        return ::testing::AssertionFailure() << "the pixels differ";
    return ::testing::AssertionSuccess();
}

} // namespace korvane::test
