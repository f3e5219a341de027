/*
 * Checks bitmaps from single pixels up to whole files. Pixels are written and read back in
 * straight and premultiplied formats, pictures are encoded into byte vectors or files and decoded
 * again, and pictures are drawn onto other surfaces. A picture with computed pixels is the usual
 * source, and its decoded or drawn copy is compared either exactly or within a tolerance that
 * follows from the precision the format keeps. The failing cases expect a status or a null result.
 */
#include "platform/graphics/Graphics.h"
#include "support/Canvas.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace korvane::graphics;
using korvane::test::Canvas;
using korvane::test::Near;
using korvane::test::TempFolder;

namespace {

// Colours whose straight values do not survive premultiplication: small alphas, and colour under alpha 0.
const ARGB kAwkward[] = {0x01FF7F3F, 0x00123456, 0x7F010203, 0x80FFFFFF, 0xFE808080, 0x02030405, 0xFF000000};

// A picture whose every pixel differs, alpha included.
std::unique_ptr<Bitmap> Pattern(int width, int height, bool opaque)
{
    // At 7 x 5, the largest size compared pixel by pixel through a file, the translucent alphas
    // run from 40 to 126 (40 + 42 + 44). The tolerances of the tests below depend on that lowest
    // alpha, so changing the formula means working them out again.
    auto bitmap = std::make_unique<Bitmap>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap->SetPixel(x, y, MakeARGB(opaque ? 255 : 40 + 7 * x + 11 * y, 13 * x, 17 * y, 255 - 9 * x));
    return bitmap;
}

// The seven colours fill the first row and three pixels of the second (index 5 lands on x = 1, y =
// 1). Equality is exact because a straight format has to hand back even the colour stored under
// alpha 0.
TEST(Bitmap, StraightPixelsKeepExactValues)
{
    Bitmap bitmap(4, 4, PixelFormat::Format32bppARGB);
    for (std::size_t i = 0; i < std::size(kAwkward); ++i)
        ASSERT_EQ(bitmap.SetPixel(static_cast<int>(i % 4), static_cast<int>(i / 4), kAwkward[i]), Status::Ok);
    for (std::size_t i = 0; i < std::size(kAwkward); ++i) {
        ARGB back = 0;
        ASSERT_EQ(bitmap.GetPixel(static_cast<int>(i % 4), static_cast<int>(i / 4), &back), Status::Ok);
        EXPECT_EQ(back, kAwkward[i]);
    }
}

// The two corner pixels lie outside the filled square and hold values that a trip through
// premultiplied form would lose: 0x00123456 would come back as 0. The half-transparent red lands
// on pixels nothing was drawn on before and so reads back as it was given.
TEST(Bitmap, DrawingIntoAStraightBitmapKeepsTheUntouchedPixelsExact)
{
    Bitmap bitmap(8, 8, PixelFormat::Format32bppARGB);
    bitmap.SetPixel(0, 0, 0x01FF7F3F);
    bitmap.SetPixel(7, 7, 0x00123456);
    {
        // This scope ends the first graphics before the pixels are read; the second half of the
        // test reads while one is still open, so both moments are covered.
        Graphics g(bitmap);
        SolidBrush brush(0x80FF0000);
        g.FillRectangle(&brush, 2, 2, 4, 4);
    }
    ARGB c = 0;
    bitmap.GetPixel(0, 0, &c);
    EXPECT_EQ(c, 0x01FF7F3Fu);
    bitmap.GetPixel(7, 7, &c);
    EXPECT_EQ(c, 0x00123456u);
    bitmap.GetPixel(3, 3, &c);
    EXPECT_EQ(c, 0x80FF0000u);
    // Drawing while a graphics is still open shows in the pixels at once.
    Graphics g(bitmap);
    SolidBrush blue(0xFF0000FF);
    g.FillRectangle(&blue, 0, 0, 1, 1);
    bitmap.GetPixel(0, 0, &c);
    EXPECT_EQ(c, 0xFF0000FFu);
}

// With alpha 0x80 the green 0x80 is stored as 128 * 128 / 255, about 64, and comes back as 64 *
// 255 / 128 = 127.5, hence the tolerance of 1.
TEST(Bitmap, PremultipliedPixelsComeBackAsStraightWithinRounding)
{
    Bitmap bitmap(1, 1, PixelFormat::Format32bppPARGB);
    bitmap.SetPixel(0, 0, 0x80FF8040);
    ARGB c = 0;
    bitmap.GetPixel(0, 0, &c);
    EXPECT_TRUE(Near(c, 0x80FF8040, 1));
    bitmap.SetPixel(0, 0, 0x00123456);
    bitmap.GetPixel(0, 0, &c);
    EXPECT_EQ(c, 0u); // premultiplied pixels keep no colour under alpha 0
}

// Positions run from 0 to size - 1, so x = 2 is the first one outside a width of 2. A bitmap that
// could not be made stays a usable object: it reports a width of 0 and its status.
TEST(Bitmap, BadSizesAndPositionsAreRefused)
{
    Bitmap empty(0, 10);
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.GetLastStatus(), Status::InvalidParameter);
    EXPECT_EQ(empty.GetWidth(), 0);
    Bitmap huge(40000, 10);
    EXPECT_FALSE(huge.IsValid());
    Bitmap small(2, 2);
    ARGB c = 0;
    EXPECT_EQ(small.GetPixel(2, 0, &c), Status::InvalidParameter);
    EXPECT_EQ(small.SetPixel(-1, 0, 0), Status::InvalidParameter);
    // The rectangle would end at 3 in a 2 x 2 bitmap; Clone refuses it as a whole and does not cut
    // it down to the part that fits.
    EXPECT_EQ(small.Clone(1, 1, 2, 2, PixelFormat::Format32bppARGB), nullptr);
    Graphics onEmpty(empty);
    SolidBrush brush(0xFF000000);
    // The fill answers Ok although there is nothing to draw on; the failure is read from
    // GetLastStatus afterwards, and the fill must not have wiped it out.
    EXPECT_EQ(onEmpty.FillRectangle(&brush, 0, 0, 1, 1), Status::Ok);
    EXPECT_EQ(onEmpty.GetLastStatus(), Status::InvalidParameter);
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(empty.Save(bytes, ImageFormat::Png), Status::InvalidParameter);
}

// The rectangle covers columns 1 to 4 and rows 2 to 4, which touches the bottom edge of the source
// and is still valid. Its lowest alpha is 40 + 7 + 22 = 69, where one premultiplied step is worth
// about 255 / 69 = 3.7 straight steps; rounding to the nearest step stays within the tolerance of
// 3.
TEST(Bitmap, CloneCopiesARectangleInEitherFormat)
{
    auto source = Pattern(6, 5, false);
    auto straight = source->Clone(1, 2, 4, 3, PixelFormat::Format32bppARGB);
    auto premultiplied = source->Clone(1, 2, 4, 3, PixelFormat::Format32bppPARGB);
    ASSERT_TRUE(straight && premultiplied);
    EXPECT_EQ(straight->GetWidth(), 4);
    EXPECT_EQ(premultiplied->GetPixelFormat(), PixelFormat::Format32bppPARGB);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            ARGB expected = 0, a = 0, b = 0;
            source->GetPixel(x + 1, y + 2, &expected);
            straight->GetPixel(x, y, &a);
            premultiplied->GetPixel(x, y, &b);
            EXPECT_EQ(a, expected);
            EXPECT_TRUE(Near(b, expected, 3));
        }
}

// Only PNG gets the translucent picture here. BMP drops alpha and TIFF keeps it with premultiplied
// precision, as the next two tests show, so these two are exact for opaque pixels only.
TEST(Bitmap, LosslessFormatsRoundTripEveryPixel)
{
    struct Case {
        ImageFormat format;
        bool opaque;
    };
    for (const Case& k : {Case{ImageFormat::Png, false}, Case{ImageFormat::Tiff, true}, Case{ImageFormat::Bmp, true}}) {
        auto source = Pattern(7, 5, k.opaque);
        std::vector<std::uint8_t> bytes;
        ASSERT_EQ(source->Save(bytes, k.format), Status::Ok);
        // Starts as an error so that the Ok below can only come from FromBytes.
        Status status = Status::GenericError;
        auto back = Bitmap::FromBytes(bytes, &status);
        ASSERT_TRUE(back) << static_cast<int>(k.format);
        EXPECT_EQ(status, Status::Ok);
        EXPECT_EQ(back->GetPixelFormat(), PixelFormat::Format32bppARGB);
        EXPECT_EQ(back->GetPixels(), source->GetPixels()) << static_cast<int>(k.format);
    }
}

// At the lowest alpha, 40, one premultiplied step is 255 / 40 = 6.4 straight steps. Half a step
// plus the final rounding gives about 3.7, which is why the tolerance is 4.
TEST(Bitmap, TiffKeepsAlphaWithinPremultipliedPrecision)
{
    auto source = Pattern(7, 5, false);
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(source->Save(bytes, ImageFormat::Tiff), Status::Ok);
    auto back = Bitmap::FromBytes(bytes);
    ASSERT_TRUE(back);
    std::vector<ARGB> expected = source->GetPixels(), actual = back->GetPixels();
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(Near(actual[i], expected[i], 4)) << i;
}

TEST(Bitmap, BmpAndJpegDropAlpha)
{
    Bitmap bitmap(16, 16);
    Graphics g(bitmap);
    // The expected 0xFF204060 is the straight colour made opaque, neither darkened by its alpha
    // nor blended with a background. One flat colour keeps the JPEG loss small enough for a
    // tolerance of 4.
    g.Clear(0x80204060);
    for (ImageFormat format : {ImageFormat::Bmp, ImageFormat::Jpeg}) {
        std::vector<std::uint8_t> bytes;
        ASSERT_EQ(bitmap.Save(bytes, format), Status::Ok);
        auto back = Bitmap::FromBytes(bytes);
        ASSERT_TRUE(back);
        ARGB c = 0;
        back->GetPixel(8, 8, &c);
        EXPECT_TRUE(Near(c, 0xFF204060, format == ImageFormat::Jpeg ? 4 : 0));
    }
}

// GIF pixels are either opaque or transparent. The one low alpha, 0x10, must come back as alpha 0,
// and the few opaque colours fit into a palette without change.
TEST(Bitmap, GifKeepsFewColoursExactlyAndMakesLowAlphaTransparent)
{
    Bitmap bitmap(3, 2);
    ARGB colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x10FFFFFF, 0xFF123456, 0xFFFF0000};
    for (int i = 0; i < 6; ++i)
        bitmap.SetPixel(i % 3, i / 3, colours[i]);
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(bitmap.Save(bytes, ImageFormat::Gif), Status::Ok);
    ASSERT_GE(bytes.size(), 6u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF89a");
    auto back = Bitmap::FromBytes(bytes);
    ASSERT_TRUE(back);
    for (int i = 0; i < 6; ++i) {
        ARGB c = 0;
        back->GetPixel(i % 3, i / 3, &c);
        // Only the alpha of a transparent pixel is compared; which colour lies beneath it is left
        // open.
        if (AlphaOf(colours[i]) < 128)
            EXPECT_EQ(AlphaOf(c), 0);
        else
            EXPECT_EQ(c, colours[i]);
    }
    // Many colours go through the quantiser and still give a picture of the right size.
    auto many = Pattern(64, 64, true);
    // The vector still holds the first GIF, so the width of 64 below also shows that Save replaces
    // the contents and does not append to them.
    ASSERT_EQ(many->Save(bytes, ImageFormat::Gif), Status::Ok);
    auto quantised = Bitmap::FromBytes(bytes);
    ASSERT_TRUE(quantised);
    EXPECT_EQ(quantised->GetWidth(), 64);
}

TEST(Bitmap, FilesLoadFromNativeAndWindowsStylePaths)
{
    TempFolder folder;
    auto source = Pattern(5, 4, false);
    std::string path = folder / "picture.png";
    ASSERT_EQ(source->Save(path, ImageFormat::Png), Status::Ok);
    auto loaded = Bitmap::FromFile(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetPixels(), source->GetPixels());
    // Turns the native path into one like C:\folder\picture.png, which must open the same file.
    std::string windows = "C:" + path;
    for (char& ch : windows)
        if (ch == '/')
            ch = '\\';
    EXPECT_TRUE(Bitmap::FromFile(windows));

    // Starts as Ok so that each error below must have been written by the failing load.
    Status status = Status::Ok;
    EXPECT_FALSE(Bitmap::FromFile(folder / "missing.png", &status));
    EXPECT_EQ(status, Status::FileNotFound);
    // The temporary stream is destroyed at the end of this statement, which writes and closes the
    // file before it is loaded.
    std::ofstream(folder / "junk.png") << "this is no picture";
    EXPECT_FALSE(Bitmap::FromFile(folder / "junk.png", &status));
    EXPECT_EQ(status, Status::UnknownImageFormat);
    std::vector<std::uint8_t> truncated;
    source->Save(truncated, ImageFormat::Png);
    truncated.resize(truncated.size() / 2);
    EXPECT_FALSE(Bitmap::FromBytes(truncated, &status));
    EXPECT_FALSE(Bitmap::FromBytes({}, &status));
}

// The positions matter as well as the entries: BMP comes first and PNG last of the five.
TEST(Bitmap, EncodersAreListedByMimeType)
{
    const auto& encoders = GetImageEncoders();
    ASSERT_EQ(encoders.size(), 5u);
    EXPECT_EQ(encoders[0].mimeType, "image/bmp");
    EXPECT_EQ(encoders[4].mimeType, "image/png");
    EXPECT_EQ(encoders[4].format, ImageFormat::Png);
}

// The unscaled copy covers columns 10 to 13, so columns 9 and 14 must keep the white of the
// canvas.
TEST(Bitmap, DrawImageCopiesUnscaledAndScalesIntoRectangles)
{
    auto picture = Pattern(4, 3, true);
    Canvas c(40, 40);
    c.G().DrawImage(picture.get(), 10, 20);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            ARGB expected = 0;
            picture->GetPixel(x, y, &expected);
            EXPECT_EQ(c.At(10 + x, 20 + y), expected);
        }
    EXPECT_EQ(c.At(9, 20), 0xFFFFFFFFu);
    EXPECT_EQ(c.At(14, 20), 0xFFFFFFFFu);

    // The top-left 2 x 2 pixels scaled by 8: each source pixel becomes an 8 x 8 block, smoothly joined to its
    // neighbours (the block centres are checked).
    Canvas scaled(40, 40);
    scaled.G().DrawImage(picture.get(), RectF{0, 0, 16, 16}, RectF{0, 0, 2, 2});
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            ARGB expected = 0;
            picture->GetPixel(x, y, &expected);
            // Pixel 4 has its centre at 4.5, which maps to 0.5625 in the source, 1/16 past the
            // centre of source pixel 0. With linear blending the neighbour shifts green by 17 /
            // 16, about 1, which the tolerance of 2 covers.
            EXPECT_TRUE(Near(scaled.At(8 * x + 4, 8 * y + 4), expected, 2));
        }
    EXPECT_EQ(scaled.At(16, 5), 0xFFFFFFFFu);
    EXPECT_EQ(c.G().DrawImage(nullptr, 0, 0), Status::InvalidParameter);
}

// Rows of the matrix are the source channels, columns the results, and the fifth row is added as a
// constant. In the third case 0xFFFF8000 gets red 0.25 * 255, about 0x40, while its green 0x80
// goes to both green and blue: 0xFF408080.
TEST(Bitmap, ColourMatrixTransformsEveryPixel)
{
    Bitmap picture(2, 1);
    picture.SetPixel(0, 0, 0xFFFF8000);
    picture.SetPixel(1, 0, 0xFF0040C0);
    struct Case {
        const char* name;
        float values[25];
        ARGB first, second;
    };
    const Case cases[] = {
        {"half alpha", {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0, 1}, 0x80FF8000, 0x800040C0},
        {"red and blue swapped", {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1}, 0xFF0080FF, 0xFFC04000},
        {"green into green and blue, plus a quarter red", {0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0.25f, 0, 0, 0, 1}, 0xFF408080, 0xFF404040},
    };
    for (const Case& k : cases) {
        ImageAttributes attributes;
        attributes.SetColorMatrix(ColorMatrix::FromArray(k.values));
        EXPECT_TRUE(Near(TransformColour(ColorMatrix::FromArray(k.values), 0xFFFF8000), k.first, 1)) << k.name;
        // The canvas starts transparent, so the half-alpha result can be read back as it is; on
        // white it would be blended.
        Canvas c(4, 2, 0x00000000, PixelFormat::Format32bppARGB);
        c.G().DrawImage(&picture, RectF{0, 0, 2, 1}, RectF{0, 0, 2, 1}, UnitPixel, &attributes);
        EXPECT_TRUE(Near(c.At(0, 0), k.first, 1)) << k.name;
        EXPECT_TRUE(Near(c.At(1, 0), k.second, 1)) << k.name;
    }
    EXPECT_TRUE(ColorMatrix::Identity().IsIdentity());
    EXPECT_EQ(TransformColour(ColorMatrix::Identity(), 0x01FF7F3F), 0x01FF7F3Fu);
}

} // namespace
