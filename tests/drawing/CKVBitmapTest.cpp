/*
 * Checks how a picture is loaded from disk and how two pictures are compared, using small bitmaps
 * that Picture builds in memory and files written to a temporary folder. A CKVBitmap made from a
 * path decodes the file on construction; one made from a unique_ptr takes a ready bitmap, which
 * keeps the comparison tests off the disk. Comparison appears at three levels: IsSameImage on the
 * objects, BitmapImagesEqual on two existing bitmaps, and CompareDIBImages on pointers, with a
 * third answer for unreadable input. The encoder lookup by MIME type is tested here as well.
 */
#include "drawing/CKVBitmap.h"
#include "drawing/ImageEncoder.h"
#include "platform/MessageBox.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace korvane;
using graphics::ARGB;
using graphics::Bitmap;
using graphics::ImageFormat;
using graphics::PixelFormat;

namespace {

std::unique_ptr<Bitmap> Picture(int width, int height, ARGB colour)
{
    auto bitmap = std::make_unique<Bitmap>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap->SetPixel(x, y, colour);
    return bitmap;
}

TEST(CKVBitmap, LoadsAFileAsPremultipliedPicture)
{
    test::TempFolder folder;
    auto source = Picture(5, 3, 0x80FF0000);
    // An opaque pixel in the far corner keeps its value when premultiplied, so it can be compared
    // exactly after loading; its place also shows that the picture is neither flipped nor shifted.
    source->SetPixel(4, 2, 0xFF00FF00);
    ASSERT_EQ(source->Save(folder / "a.png", ImageFormat::Png), graphics::Status::Ok);
    CKVBitmap loaded(folder / "a.png");
    ASSERT_TRUE(loaded.m_pBitmap);
    EXPECT_EQ(loaded.m_pBitmap->GetPixelFormat(), PixelFormat::Format32bppPARGB);
    EXPECT_EQ(loaded.m_width, 5);
    EXPECT_EQ(loaded.m_height, 3);
    EXPECT_EQ(loaded.m_path, folder / "a.png");
    // Loading does not count as a use; the counter starts at zero.
    EXPECT_EQ(loaded.m_useCount, 0);
    ARGB c = 0;
    loaded.m_pBitmap->GetPixel(4, 2, &c);
    EXPECT_EQ(c, 0xFF00FF00u);
}

TEST(CKVBitmap, MissingAndUndecodableFiles)
{
    test::TempFolder folder;
    CKVBitmap missing(folder / "none.png");
    EXPECT_FALSE(missing.m_pBitmap);
    EXPECT_EQ(missing.m_width, 0);

    std::ofstream(folder / "junk.png") << "not a picture";
    CKVBitmap junk(folder / "junk.png");
    EXPECT_FALSE(junk.m_pBitmap);
    EXPECT_EQ(junk.m_width, 0);
    EXPECT_EQ(junk.m_height, 0);
    // A failed load stays silent: the object is left without a picture and no message box is
    // shown.
    EXPECT_TRUE(TakeShownMessages().empty());

    // Loading again from a path that names no file keeps the picture and its size.
    CKVBitmap held(Picture(4, 2, 0xFF0000FF));
    held.m_path = folder / "gone.png";
    held.LoadBitmap();
    ASSERT_TRUE(held.m_pBitmap);
    EXPECT_EQ(held.m_width, 4);
    EXPECT_EQ(held.m_height, 2);
}

TEST(CKVBitmap, SameImageComparesSizeAndPixelsOverWhite)
{
    CKVBitmap a(Picture(3, 3, 0xFF102030));
    CKVBitmap b(Picture(3, 3, 0xFF102030));
    EXPECT_TRUE(a.IsSameImage(&b));
    // One step in the blue channel of one pixel is enough to make the pictures differ.
    b.m_pBitmap->SetPixel(1, 1, 0xFF102031);
    EXPECT_FALSE(a.IsSameImage(&b));
    CKVBitmap wider(Picture(4, 3, 0xFF102030));
    EXPECT_FALSE(a.IsSameImage(&wider));
    // Transparent pixels are seen over white: their colour does not matter, and they equal opaque white.
    CKVBitmap clear1(Picture(2, 2, 0x00FF0000));
    CKVBitmap clear2(Picture(2, 2, 0x000000FF));
    CKVBitmap white(Picture(2, 2, 0xFFFFFFFF));
    EXPECT_TRUE(clear1.IsSameImage(&clear2));
    EXPECT_TRUE(clear1.IsSameImage(&white));
    // Without a picture nothing is equal, not even another object without one.
    CKVBitmap none(std::unique_ptr<Bitmap>{});
    CKVBitmap none2(std::unique_ptr<Bitmap>{});
    EXPECT_FALSE(none.IsSameImage(&none2));
    EXPECT_FALSE(a.IsSameImage(&none));
    EXPECT_FALSE(a.IsSameImage(nullptr));
    // Straight and premultiplied copies of one picture are equal.
    auto premultiplied = a.m_pBitmap->Clone(0, 0, 3, 3, PixelFormat::Format32bppPARGB);
    EXPECT_TRUE(BitmapImagesEqual(*a.m_pBitmap, *premultiplied));
}

// The answer has three values, so it cannot be used as a plain condition: -1 for an unreadable
// picture would count as true, just like 1 for equal. Two null pointers are equal here, whereas
// IsSameImage never calls anything equal to a missing picture.
TEST(CKVBitmap, CompareDIBImagesAnswersEqualDifferentOrUnreadable)
{
    const auto a = Picture(3, 2, 0xFF102030);
    const auto same = Picture(3, 2, 0xFF102030);
    const auto other = Picture(3, 2, 0xFF102031);
    const auto taller = Picture(3, 3, 0xFF102030);
    const Bitmap empty(0, 0);
    EXPECT_EQ(CompareDIBImages(nullptr, nullptr), 1);
    EXPECT_EQ(CompareDIBImages(a.get(), nullptr), 0);
    EXPECT_EQ(CompareDIBImages(nullptr, a.get()), 0);
    EXPECT_EQ(CompareDIBImages(a.get(), same.get()), 1);
    EXPECT_EQ(CompareDIBImages(a.get(), other.get()), 0);
    EXPECT_EQ(CompareDIBImages(a.get(), taller.get()), 0);
    // A bitmap of 0 x 0 has no pixels to read, which is reported as -1 and not as a difference in
    // size.
    EXPECT_EQ(CompareDIBImages(a.get(), &empty), -1);
}

TEST(ImageEncoder, FindsEncodersByExactMimeType)
{
    ImageFormat format = ImageFormat::Bmp;
    // The return value is the position of the encoder found, with -1 for no match; the format
    // comes back through the pointer.
    EXPECT_EQ(FindImageEncoder("image/png", &format), 4);
    EXPECT_EQ(format, ImageFormat::Png);
    EXPECT_EQ(FindImageEncoder("image/jpeg", &format), 1);
    EXPECT_EQ(format, ImageFormat::Jpeg);
    EXPECT_EQ(FindImageEncoder("image/PNG", &format), -1);
    EXPECT_EQ(format, ImageFormat::Jpeg); // not written when nothing matches
    EXPECT_EQ(FindImageEncoder("", &format), -1);
}

} // namespace
