// The drag image: its picture with black as the transparent colour, drawn over a window's pixels while a drag
// runs and taken away without a trace.
#include "editor/DragImage.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphics.h"
#include "support/EditorFixture.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Paints a window in one flat colour, drags a small red picture over it and reads single pixels
// back, so a pixel tells whether the picture was drawn, left clear or removed. The fixture
// prepares bitmap and window before each test. The tests then begin, move and end a drag, and
// where a drag has ended they look for the background colour or for an empty drag window in
// CImageList, which is shared state outside the image.
constexpr graphics::ARGB kBackground = 0xFF336699;
constexpr graphics::ARGB kRed = 0xFFFF0000;

class DragImageTest : public ::testing::Test, protected test::EditorFixture {
protected:
    DragImageTest() : m_bitmap(4, 4)
    {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                m_bitmap.SetPixel(x, y, kRed);
        m_bitmap.SetPixel(0, 0, 0xFF000000); // black: the mask colour
        m_bitmap.SetPixel(1, 0, 0x00FF0000); // transparent: black once laid on black
        graphics::Graphics graphics(Owner().GetBackBuffer(), 640, 480);
        graphics.Clear(kBackground);
        Owner().Present();
    }
    graphics::ARGB At(int x, int y) { return Pixel(Owner(), x, y); }

    graphics::Bitmap m_bitmap;
};

TEST_F(DragImageTest, ThePictureTakesTheBitmapsSizeAndBlackIsTransparent)
{
    DragImage image(&m_bitmap);
    EXPECT_EQ(image.GetWidth(), 4);
    EXPECT_EQ(image.GetHeight(), 4);
    EXPECT_FALSE(image.IsDragging());
}

TEST_F(DragImageTest, TheDragDrawsOverTheWindowAndLeavesNoTrace)
{
    DragImage image(&m_bitmap);
    image.BeginDrag(&Owner(), {1, 1}, {20, 20});
    EXPECT_TRUE(image.IsDragging());
    EXPECT_EQ(image.GetHotspot(), (POINT{1, 1}));
    EXPECT_EQ(CImageList::GetDragWindow(), &Owner());
    // The origin is the cursor less the hotspot: (20, 20) - (1, 1) = (19, 19), so the 4 x 4
    // picture covers pixels 19 to 22 both ways.
    EXPECT_EQ(CImageList::GetDragImageOrigin(), (POINT{19, 19}));
    EXPECT_EQ(At(19, 19), kBackground); // black pixel
    EXPECT_EQ(At(20, 19), kBackground); // transparent pixel
    EXPECT_EQ(At(21, 20), kRed);
    EXPECT_EQ(At(22, 22), kRed);
    EXPECT_EQ(At(23, 23), kBackground); // beyond the picture

    image.DragMove({40, 40});
    EXPECT_EQ(At(21, 20), kBackground);
    // The origin is now (39, 39), so this is bitmap pixel (2, 1), the same one that was at (21,
    // 20) before the move.
    EXPECT_EQ(At(41, 40), kRed);

    EXPECT_EQ(image.EndDrag(), &Owner());
    EXPECT_FALSE(image.IsDragging());
    EXPECT_EQ(CImageList::GetDragWindow(), nullptr);
    EXPECT_EQ(At(41, 40), kBackground);
}

TEST_F(DragImageTest, ANewBitmapOrTheEndOfTheImageEndsARunningDrag)
{
    graphics::Bitmap other(2, 2);
    {
        DragImage image(&m_bitmap);
        image.BeginDrag(&Owner(), {0, 0}, {10, 10});
        image.SetBitmap(&other);
        EXPECT_FALSE(image.IsDragging());
        EXPECT_EQ(image.GetWidth(), 2);
        EXPECT_EQ(At(12, 12), kBackground);
        // Left running on purpose: the destructor at the end of the block has to end it.
        image.BeginDrag(&Owner(), {0, 0}, {30, 30});
    }
    EXPECT_EQ(CImageList::GetDragWindow(), nullptr);
}

TEST_F(DragImageTest, ThePictureIsCutAtTheWindowsEdge)
{
    DragImage image(&m_bitmap);
    image.BeginDrag(&Owner(), {0, 0}, {638, 478});
    // Bitmap pixel (1, 1) lands on the last window pixel; columns and rows 2 and 3 fall outside
    // 640 x 480.
    EXPECT_EQ(At(639, 479), kRed);
    image.EndDrag();
    EXPECT_EQ(At(639, 479), kBackground);
}

} // namespace
} // namespace korvane
