/*
 * Supplies BMP files as bytes by resource number, one from a constant array and the others drawn
 * at run time. Each drawn picture is a function from pixel coordinates to a 0xRRGGBB colour, which
 * MakeBmp calls for every pixel and wraps in a BMP header. BuiltInBitmapBytes draws all four on
 * its first call and keeps them in statics, so the spans it returns do not own their bytes.
 */
#include "resources/BitmapResources.h"

#include <cstdlib>
#include <functional>
#include <vector>

namespace korvane {

namespace {

// 132: an 8 x 8 tile of diagonal stripes, four pixels light red, four dark grey (24 bits per pixel).
constexpr std::uint8_t kExcludedModuleTile[] = {
    0x42, 0x4D, 0xF6, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x36, 0x00, 0x00, 0x00, 0x28, 0x00,
    0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x01, 0x00, 0x18, 0x00, 0x00, 0x00,
    0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x13, 0x0B, 0x00, 0x00, 0x13, 0x0B, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x30, 0x30, 0x30, 0x50, 0x50, 0xFF, 0x50, 0x50, 0xFF, 0x50,
    0x50, 0xFF, 0x50, 0x50, 0xFF, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30,
    0x30, 0x30, 0x30, 0x30, 0x50, 0x50, 0xFF, 0x50, 0x50, 0xFF, 0x50, 0x50, 0xFF, 0x50, 0x50, 0xFF,
    0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x50,
    0x50, 0xFF, 0x50, 0x50, 0xFF, 0x50, 0x50, 0xFF, 0x50, 0x50, 0xFF, 0x30, 0x30, 0x30, 0x30, 0x30,
    0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x50, 0x50, 0xFF, 0x50, 0x50, 0xFF,
    0x50, 0x50, 0xFF, 0x50, 0x50, 0xFF, 0x50, 0x50, 0xFF, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30,
    0x30, 0x30, 0x30, 0x30, 0x30, 0x50, 0x50, 0xFF, 0x50, 0x50, 0xFF, 0x50, 0x50, 0xFF, 0x50, 0x50,
    0xFF, 0x50, 0x50, 0xFF, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30,
    0x50, 0x50, 0xFF, 0x50, 0x50, 0xFF, 0x50, 0x50, 0xFF, 0x50, 0x50, 0xFF, 0x50, 0x50, 0xFF, 0x30,
    0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x50, 0x50, 0xFF, 0x50, 0x50,
    0xFF, 0x50, 0x50, 0xFF, 0x50, 0x50, 0xFF, 0x50, 0x50, 0xFF, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30,
    0x30, 0x30, 0x30, 0x30, 0x30, 0x30,};

// The pictures below are drawn here, pixel by pixel, into 24-bit BMP files (colours as 0xRRGGBB).
using PixelAt = std::function<std::uint32_t(int x, int y)>;

// Appends the low bytes of the value, lowest first, on a machine of either byte order. The size
// may be at most 4, as a shift by 32 is undefined. With size 3, 0x2F64C8 gives C8 64 2F: blue,
// green, red, as a 24-bit BMP stores them.
void PutLittleEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::vector<std::uint8_t> MakeBmp(int width, int height, const PixelAt& pixel)
{
    // BMP rows fill a multiple of four bytes: 22 pixels need 66 and get 68, 10 pixels need 30 and
    // get 32.
    const int stride = (width * 3 + 3) / 4 * 4;
    const auto imageSize = static_cast<std::uint32_t>(stride * height);
    std::vector<std::uint8_t> bytes;
    bytes.push_back('B');
    bytes.push_back('M');
    // Headers of 14 and 40 bytes put the pixels at offset 54, so a 22 x 21 face is 54 + 68 * 21 =
    // 1482 bytes long. The order of these calls is the file's layout.
    PutLittleEndian(bytes, 54 + imageSize, 4);
    PutLittleEndian(bytes, 0, 4);
    PutLittleEndian(bytes, 54, 4);
    PutLittleEndian(bytes, 40, 4);
    PutLittleEndian(bytes, static_cast<std::uint32_t>(width), 4);
    PutLittleEndian(bytes, static_cast<std::uint32_t>(height), 4);
    PutLittleEndian(bytes, 1, 2);
    PutLittleEndian(bytes, 24, 2);
    PutLittleEndian(bytes, 0, 4);
    PutLittleEndian(bytes, imageSize, 4);
    PutLittleEndian(bytes, 2835, 4);
    PutLittleEndian(bytes, 2835, 4);
    PutLittleEndian(bytes, 0, 4);
    PutLittleEndian(bytes, 0, 4);
    // The positive height in the header means that the bottom row is stored first, while y counts
    // from the top.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x)
            PutLittleEndian(bytes, pixel(x, y), 3);
        for (int pad = width * 3; pad < stride; ++pad)
            bytes.push_back(0);
    }
    return bytes;
}

// Mixes each colour channel by itself: step 0 gives the first colour, step equal to steps the
// second, and steps must not be 0. The difference is signed, so a channel can fall: 0xF6 to 0xD8
// at step 4 of 9 is 246 - 13 = 233.
std::uint32_t Blend(std::uint32_t from, std::uint32_t to, int step, int steps)
{
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>((from >> shift) & 0xFF);
        const int b = static_cast<int>((to >> shift) & 0xFF);
        out |= static_cast<std::uint32_t>(a + (b - a) * step / steps) << shift;
    }
    return out;
}

// A cell face: a vertical gradient from the top colour through the middle one to the bottom one inside a
// one-pixel border.
std::vector<std::uint8_t> MakeFace(std::uint32_t border, std::uint32_t top, std::uint32_t middle,
                                   std::uint32_t bottom)
{
    constexpr int kWidth = 22;
    constexpr int kHeight = 21;
    return MakeBmp(kWidth, kHeight, [=](int x, int y) {
        if (x == 0 || y == 0 || x == kWidth - 1 || y == kHeight - 1)
            return border;
        constexpr int kMiddle = kHeight / 2;
        // Inside the border y runs from 1 to 19. Row 1 is step 0 of 9, the top colour, and row 10
        // is step 9, the middle one; row 11 goes on at step 1 of 9 and row 19 reaches the bottom
        // colour.
        return y <= kMiddle ? Blend(top, middle, y - 1, kMiddle - 1) : Blend(middle, bottom, y - kMiddle,
                                                                                kHeight - 2 - kMiddle);
    });
}

// A blue arrow on magenta, 10 x 11: a head whose point is at the given side and a short shaft behind it.
std::vector<std::uint8_t> MakeArrow(bool pointsRight)
{
    constexpr std::uint32_t kMagenta = 0xFF00FF;
    constexpr std::uint32_t kBlue = 0x2F64C8;
    return MakeBmp(10, 11, [=](int x, int y) {
        // The shape is worked out pointing right; mirroring the column turns it left.
        const int column = pointsRight ? x : 9 - x;
        const int d = std::abs(y - 5);
        // The head loses one column per row away from row 5: columns 4 to 8 at d = 0, column 4
        // alone at d = 4.
        const bool head = column >= 4 && column <= 8 - d && d <= 4;
        const bool shaft = column >= 1 && column < 4 && d <= 1;
        return head || shaft ? kBlue : kMagenta;
    });
}

} // namespace

std::span<const std::uint8_t> BuiltInBitmapBytes(int number)
{
    static const std::vector<std::uint8_t> face = MakeFace(0xA9A7A7, 0xF6F6F6, 0xD8D8D8, 0xE6E6E6);
    static const std::vector<std::uint8_t> selectedFace = MakeFace(0x4E86E2, 0xDCE9FC, 0x9EC1F3, 0xBED5F7);
    static const std::vector<std::uint8_t> rightArrow = MakeArrow(true);
    static const std::vector<std::uint8_t> leftArrow = MakeArrow(false);
    switch (number) {
    case kExcludedModuleBitmap: return kExcludedModuleTile;
    case kChooserFaceBitmap: return face;
    case kChooserSelectedFaceBitmap: return selectedFace;
    case kStripRightArrowBitmap: return rightArrow;
    case kStripLeftArrowBitmap: return leftArrow;
    default: return {};
    }
}

} // namespace korvane
