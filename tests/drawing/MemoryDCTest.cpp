// Off-screen painting: drawn with the target's coordinates, shown on the target only when the context ends, and
// only inside its rectangle.
#include "drawing/MemoryDC.h"
#include "platform/graphics/Brush.h"
#include "support/Canvas.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;
using namespace korvane::graphics;

namespace {

TEST(MemoryDCTest, PaintsOffScreenAndCopiesTheRectangleWhenItEnds)
{
    Canvas canvas(40, 40);
    const RectF rect{10, 10, 20, 20};
    {
        MemoryDC memory(canvas.G(), &rect, kBlue);
        const SolidBrush red(kRed);
        memory.GetGraphics().FillRectangle(&red, 0, 0, 15, 15);
        EXPECT_EQ(canvas.At(12, 12), kWhite);
    }
    // Target coordinates: the fill covers (10, 10)-(15, 15) of the rectangle; the rest shows the background.
    EXPECT_TRUE(canvas.Uniform(10, 10, 5, 5, kRed));
    EXPECT_TRUE(canvas.Uniform(15, 15, 15, 15, kBlue));
    EXPECT_EQ(canvas.At(5, 5), kWhite);
    EXPECT_EQ(canvas.At(31, 31), kWhite);
}

TEST(MemoryDCTest, WithoutARectangleTheTargetsClipIsTheArea)
{
    Canvas canvas(40, 40);
    canvas.G().SetClip(RectF{0, 20, 40, 20});
    {
        MemoryDC memory(canvas.G(), nullptr, kBlue);
    }
    EXPECT_TRUE(canvas.Uniform(0, 20, 40, 20, kBlue));
    EXPECT_EQ(canvas.At(5, 5), kWhite);
}

} // namespace
