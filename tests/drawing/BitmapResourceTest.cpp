// Bitmap resources: the built-in tile of excluded modules, the chooser's cell faces and the strip's scroll arrows,
// a registered resource in its place, and numbers the program has no picture for.
#include "drawing/BitmapResource.h"
#include "platform/Resources.h"
#include "resources/BitmapResources.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

using namespace korvane;

namespace {

// The sampled pixels fit one rule: the light colour where (x + y) mod 8 is below 4, the dark one
// elsewhere. Pixel (3, 1) gives 4 and is dark, while (7, 1) gives 8, wraps to 0 and is light, so
// the stripes move one pixel left with each row and continue across tile borders.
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

graphics::ARGB PixelOf(const graphics::Bitmap& bitmap, int x, int y)
{
    graphics::ARGB pixel = 0;
    bitmap.GetPixel(x, y, &pixel);
    return pixel;
}

TEST(BitmapResourceTest, ChooserFacesAreGradientsInsideAOnePixelBorder)
{
    struct Case {
        int number;
        graphics::ARGB border;
        graphics::ARGB top;
        graphics::ARGB middle;
        graphics::ARGB bottom;
    };
    // The selected face's blue is ours; the grey face's three stops are given.
    for (const Case& c : {Case{kChooserFaceBitmap, 0xFFA9A7A7, 0xFFF6F6F6, 0xFFD8D8D8, 0xFFE6E6E6},
                          Case{kChooserSelectedFaceBitmap, 0xFF4E86E2, 0xFFDCE9FC, 0xFF9EC1F3, 0xFFBED5F7}}) {
        // The number goes into each failure message because both faces run through the same
        // checks.
        const auto face = LoadBitmapResource(c.number);
        ASSERT_TRUE(face) << c.number;
        EXPECT_EQ(face->GetWidth(), 22);
        EXPECT_EQ(face->GetHeight(), 21);
        // Two corners, one point on the right edge and one on the bottom edge stand for the whole
        // border.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{21, 5}, std::pair{5, 20}, std::pair{0, 20}})
            EXPECT_EQ(PixelOf(*face, x, y), c.border) << c.number << " " << x << "," << y;
        // Rows 0 and 20 belong to the border, so the gradient runs from row 1 to row 19 and has
        // its middle stop at row 10.
        EXPECT_EQ(PixelOf(*face, 5, 1), c.top) << c.number;
        EXPECT_EQ(PixelOf(*face, 5, 10), c.middle) << c.number;
        EXPECT_EQ(PixelOf(*face, 5, 19), c.bottom) << c.number;
        // Rows are even across.
        EXPECT_EQ(PixelOf(*face, 1, 7), PixelOf(*face, 20, 7)) << c.number;
    }
}

TEST(BitmapResourceTest, ScrollArrowsAreBlueOnMagentaAndMirrorEachOther)
{
    const auto right = LoadBitmapResource(kStripRightArrowBitmap);
    const auto left = LoadBitmapResource(kStripLeftArrowBitmap);
    ASSERT_TRUE(right && left);
    EXPECT_EQ(right->GetWidth(), 10);
    EXPECT_EQ(right->GetHeight(), 11);
    EXPECT_EQ(PixelOf(*right, 0, 0), 0xFFFF00FFu);
    // The point of the right arrow at the middle row's right, the shaft behind it.
    EXPECT_EQ(PixelOf(*right, 8, 5), 0xFF2F64C8u);
    EXPECT_EQ(PixelOf(*right, 9, 5), 0xFFFF00FFu);
    EXPECT_EQ(PixelOf(*right, 2, 5), 0xFF2F64C8u);
    EXPECT_EQ(PixelOf(*right, 2, 3), 0xFFFF00FFu);
    // Column x of the left arrow must match column 9 - x of the right one, so 0 pairs with 9 and 4
    // with 5. With this, the pixels checked above for the right arrow hold for the left one too.
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(PixelOf(*left, x, y), PixelOf(*right, 9 - x, y)) << x << "," << y;
}

TEST(BitmapResourceTest, RegisteredResourceTakesThePlaceOfTheBuiltInOneAndUnknownNumbersHaveNone)
{
    // A 1 x 1 24-bit BMP of one blue pixel.
    static constexpr std::array<std::uint8_t, 58> kBlue = {
        'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0,
        0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0};
    // The file is a 54-byte header and one row of 4 bytes: blue, green, red and a padding byte,
    // since BMP rows are filled up to a multiple of four.
    RegisterResource("BITMAP", kExcludedModuleBitmap, kBlue);
    const auto replaced = LoadBitmapResource(kExcludedModuleBitmap);
    // Unregistered before the first assertion, because a failing ASSERT leaves the test at once
    // and the replacement would stay in place for later tests. The bitmap is read only afterwards,
    // so it has to outlive its registration.
    UnregisterResource("BITMAP", kExcludedModuleBitmap);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->GetWidth(), 1);
    graphics::ARGB pixel = 0;
    replaced->GetPixel(0, 0, &pixel);
    // A 24-bit picture has no alpha of its own and reads back as opaque.
    EXPECT_EQ(pixel, 0xFF0000FFu);

    // Number 133 has no built-in picture, so the second lookup below can return null only because
    // the registered bytes do not decode.
    EXPECT_EQ(LoadBitmapResource(133), nullptr);
    static constexpr std::array<std::uint8_t, 4> kNoPicture = {1, 2, 3, 4};
    RegisterResource("BITMAP", 133, kNoPicture);
    EXPECT_EQ(LoadBitmapResource(133), nullptr);
    UnregisterResource("BITMAP", 133);
}

} // namespace
