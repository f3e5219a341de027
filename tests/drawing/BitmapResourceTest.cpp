// Bitmap resources: the built-in tile of excluded modules, a registered resource in its place, and numbers the
// program has no picture for.
#include "drawing/BitmapResource.h"
#include "platform/Resources.h"
#include "resources/BitmapResources.h"

#include <gtest/gtest.h>

#include <array>

using namespace korvane;

namespace {

TEST(BitmapResourceTest, ExcludedModuleTileIsAnEightPixelSquareOfDiagonalStripes)
{
    const auto tile = LoadBitmapResource(kExcludedModuleBitmap);
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->GetWidth(), 8);
    EXPECT_EQ(tile->GetHeight(), 8);
    graphics::ARGB pixel = 0;
    tile->GetPixel(0, 0, &pixel);
    EXPECT_EQ(pixel, 0xFFFF5050u);
    tile->GetPixel(3, 0, &pixel);
    EXPECT_EQ(pixel, 0xFFFF5050u);
    tile->GetPixel(4, 0, &pixel);
    EXPECT_EQ(pixel, 0xFF303030u);
    tile->GetPixel(3, 1, &pixel);
    EXPECT_EQ(pixel, 0xFF303030u);
    tile->GetPixel(7, 1, &pixel);
    EXPECT_EQ(pixel, 0xFFFF5050u);
}

TEST(BitmapResourceTest, RegisteredResourceTakesThePlaceOfTheBuiltInOneAndUnknownNumbersHaveNone)
{
    // A 1 x 1 24-bit BMP of one blue pixel.
    static constexpr std::array<std::uint8_t, 58> kBlue = {
        'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0,
        0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0};
    RegisterResource("BITMAP", kExcludedModuleBitmap, kBlue);
    const auto replaced = LoadBitmapResource(kExcludedModuleBitmap);
    UnregisterResource("BITMAP", kExcludedModuleBitmap);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->GetWidth(), 1);
    graphics::ARGB pixel = 0;
    replaced->GetPixel(0, 0, &pixel);
    EXPECT_EQ(pixel, 0xFF0000FFu);

    EXPECT_EQ(LoadBitmapResource(133), nullptr);
    static constexpr std::array<std::uint8_t, 4> kNoPicture = {1, 2, 3, 4};
    RegisterResource("BITMAP", 133, kNoPicture);
    EXPECT_EQ(LoadBitmapResource(133), nullptr);
    UnregisterResource("BITMAP", 133);
}

} // namespace
