/*
 * Checks which pixels a clip lets through, by setting clips on a canvas, painting over more than
 * they cover and then testing whole blocks for one colour. Clips are given in the coordinates of
 * the transform in force and stay fixed to the device afterwards, and several tests depend on
 * that. Sampled blocks end on whole pixels or keep clear of curved edges, so partly covered pixels
 * do not disturb the exact comparison.
 */
#include "platform/graphics/Graphics.h"
#include "support/Canvas.h"

#include <gtest/gtest.h>

#include <string>

using namespace korvane::graphics;
using namespace korvane::test;

namespace {

// Clip A = (0, 0, 20, 20) combined with B = (10, 10, 20, 20), then the whole picture filled: which of the four
// parts (only A, only B, both, neither) were painted.
struct ClipCase {
    CombineMode mode;
    bool onlyA, onlyB, both, neither;
};

// The mode is the index, so the names must stand in the numeric order of CombineMode. GoogleTest
// needs these suffixes to be unique and made of letters, digits or underscores.
std::string ModeName(const ::testing::TestParamInfo<ClipCase>& info)
{
    static const char* const names[] = {"Replace", "Intersect", "Union", "Xor", "Exclude", "Complement"};
    return names[info.param.mode];
}

class GraphicsClipCombine : public ::testing::TestWithParam<ClipCase> {};

TEST_P(GraphicsClipCombine, PaintsExactlyTheCombinedArea)
{
    const ClipCase& k = GetParam();
    for (bool rotated : {false, true}) { // the same device areas, set through a rotated transform
        Canvas c(40, 40);
        if (rotated) {
            // Together these map (x, y) to (40 - y, x). The rectangle (0, 20, 20, 20) therefore
            // lands on device (0, 0, 20, 20), and B, lying symmetrically, keeps its numbers.
            c.G().TranslateTransform(40, 0);
            c.G().RotateTransform(90);
        }
        // In device space A = (0, 0, 20, 20) and B = (10, 10, 20, 20) either way.
        RectF a = rotated ? RectF{0, 20, 20, 20} : RectF{0, 0, 20, 20};
        RectF b = rotated ? RectF{10, 10, 20, 20} : RectF{10, 10, 20, 20};
        c.G().SetClip(a);
        c.G().SetClip(b, k.mode);
        SolidBrush red(kRed);
        // Large enough to cover the whole canvas under the rotated transform too, so anything left
        // white is the work of the clip.
        c.G().FillRectangle(&red, -100, -100, 300, 300);
        auto expect = [&](bool painted) { return painted ? kRed : kWhite; };
        EXPECT_TRUE(c.Uniform(0, 0, 10, 10, expect(k.onlyA))) << "only A, rotated " << rotated;
        EXPECT_TRUE(c.Uniform(20, 20, 10, 10, expect(k.onlyB))) << "only B, rotated " << rotated;
        EXPECT_TRUE(c.Uniform(10, 10, 10, 10, expect(k.both))) << "both, rotated " << rotated;
        EXPECT_TRUE(c.Uniform(30, 0, 10, 10, expect(k.neither))) << "neither, rotated " << rotated;
    }
}

// The last column is false throughout: every mode here combines two finite rectangles, so the
// corner outside both is never painted.
INSTANTIATE_TEST_SUITE_P(Modes, GraphicsClipCombine,
                         ::testing::Values(ClipCase{CombineModeReplace, false, true, true, false},
                                           ClipCase{CombineModeIntersect, false, false, true, false},
                                           ClipCase{CombineModeUnion, true, true, true, false},
                                           ClipCase{CombineModeXor, true, true, false, false},
                                           ClipCase{CombineModeExclude, true, false, false, false},
                                           ClipCase{CombineModeComplement, false, true, false, false}),
                         ModeName);

// The line covers rows 18 to 21, where the circle of radius 10 around (20, 20) reaches from about
// x = 10.2 to 29.8. The sampled blocks stop at 9, run from 12 to 28 and start again at 31, which
// leaves out the smoothed rim.
TEST(GraphicsClip, ExcludedCircleLeavesAHoleThatLaterDrawingKeeps)
{
    Canvas c(40, 40);
    Region saved = c.G().GetClip();
    GraphicsPath circle;
    circle.AddEllipse(10, 10, 20, 20);
    c.G().SetClip(circle, CombineModeExclude);
    Pen pen(kRed, 4);
    c.G().DrawLine(&pen, 0, 20, 40, 20);
    EXPECT_TRUE(c.Uniform(0, 18, 9, 4, kRed));
    EXPECT_TRUE(c.Uniform(12, 18, 16, 4, kWhite));
    EXPECT_TRUE(c.Uniform(31, 18, 9, 4, kRed));
    // Setting the clip read before the exclusion brings the hole back into reach, so the next fill
    // must cover it as well.
    c.G().SetClip(saved);
    SolidBrush red(kRed);
    c.G().FillRectangle(&red, 0, 0, 40, 40);
    EXPECT_TRUE(c.Uniform(0, 0, 40, 40, kRed));
}

TEST(GraphicsClip, ExclusionsOfUnionsAndOfWindingPathsCutTheSameHoles)
{
    // A = (0, 0, 40, 20) less B = (5, 5, 10, 10) and C = (25, 5, 10, 10), once as one union and once through a
    // winding path holding both squares.
    GraphicsPath winding(FillModeWinding);
    // The two squares do not overlap, so the winding rule fills each of them and the path
    // describes the same area as the union below.
    winding.AddRectangle({5, 5, 10, 10});
    winding.AddRectangle({25, 5, 10, 10});
    for (bool useWinding : {false, true}) {
        Canvas c(40, 20);
        Region holes(RectF{5, 5, 10, 10});
        holes.Union(Region(RectF{25, 5, 10, 10}));
        // Starts from a finite rectangle, from which either form of the holes is then cut.
        c.G().SetClip(RectF{0, 0, 40, 20});
        if (useWinding)
            c.G().SetClip(winding, CombineModeExclude);
        else
            c.G().SetClip(holes, CombineModeExclude);
        SolidBrush red(kRed);
        c.G().FillRectangle(&red, 0, 0, 40, 20);
        EXPECT_TRUE(c.Uniform(5, 5, 10, 10, kWhite)) << useWinding;
        EXPECT_TRUE(c.Uniform(25, 5, 10, 10, kWhite)) << useWinding;
        EXPECT_TRUE(c.Uniform(15, 0, 10, 20, kRed)) << useWinding;
        EXPECT_TRUE(c.Uniform(0, 15, 40, 5, kRed)) << useWinding;
    }
}

TEST(GraphicsClip, ClipStaysWhereItWasSetWhenTheTransformChanges)
{
    Canvas c(40, 40);
    c.G().TranslateTransform(10, 10);
    c.G().SetClip(RectF{0, 0, 10, 10}); // device (10, 10, 10, 10)
    // GetClip answers in the current coordinates: the device area at (10, 10) reads as (0, 0)
    // under this translation.
    Region world = c.G().GetClip();
    EXPECT_EQ(world.GetBounds(), (RectF{0, 0, 10, 10}));
    c.G().ResetTransform();
    EXPECT_EQ(c.G().GetClipBounds(), (RectF{10, 10, 10, 10}));
    SolidBrush red(kRed);
    c.G().FillRectangle(&red, 0, 0, 40, 40);
    EXPECT_TRUE(c.Uniform(10, 10, 10, 10, kRed));
    EXPECT_TRUE(c.Uniform(0, 0, 40, 10, kWhite));
    EXPECT_TRUE(c.Uniform(20, 10, 20, 30, kWhite));
    // A clip read and set back under the same transform is the same area.
    c.G().TranslateTransform(5, 5);
    // Under the translation by 5 the device area at 10 reads as 5. The small clip set in between
    // makes sure that setting the saved one back really changes something.
    Region saved = c.G().GetClip();
    c.G().SetClip(RectF{0, 0, 1, 1});
    c.G().SetClip(saved);
    EXPECT_EQ(c.G().GetClipBounds(), (RectF{5, 5, 10, 10}));
}

// An empty clip must not be mistaken for no clip at all: the first lets nothing through, the
// second everything. The two rectangles are disjoint, so their intersection is empty.
TEST(GraphicsClip, EmptyClipDrawsNothingAndResetClipDrawsEverywhere)
{
    Canvas c(20, 20);
    c.G().SetClip(RectF{0, 0, 5, 5});
    c.G().SetClip(RectF{10, 10, 5, 5}, CombineModeIntersect);
    EXPECT_TRUE(c.G().IsClipEmpty());
    SolidBrush red(kRed);
    c.G().FillRectangle(&red, 0, 0, 20, 20);
    EXPECT_TRUE(c.Uniform(0, 0, 20, 20, kWhite));
    c.G().ResetClip();
    c.G().FillRectangle(&red, 0, 0, 20, 20);
    EXPECT_TRUE(c.Uniform(0, 0, 20, 20, kRed));
}

// The Xor clip is no single rectangle. Clear has to replace the pixels inside it, since blending a
// fully transparent colour over white would leave white, and must spare the overlap.
TEST(GraphicsClip, ClearRespectsAMaskClip)
{
    Canvas c(40, 40);
    c.G().SetClip(RectF{0, 0, 20, 20});
    c.G().SetClip(RectF{10, 10, 20, 20}, CombineModeXor);
    c.G().Clear(0x00000000);
    EXPECT_TRUE(c.Uniform(0, 0, 10, 10, 0x00000000));
    EXPECT_TRUE(c.Uniform(10, 10, 10, 10, kWhite));
    EXPECT_TRUE(c.Uniform(20, 20, 10, 10, 0x00000000));
}

// The region is taken in the coordinates of the transform, so its unpainted overlap at (10, 10)
// shows up at (15, 15) on the canvas.
TEST(GraphicsClip, FillRegionPaintsTheCombinedArea)
{
    Canvas c(40, 40);
    Region region(RectF{0, 0, 20, 20});
    region.Xor(Region(RectF{10, 10, 20, 20}));
    SolidBrush red(kRed);
    c.G().TranslateTransform(5, 5);
    EXPECT_EQ(c.G().FillRegion(&red, &region), Status::Ok);
    EXPECT_TRUE(c.Uniform(5, 5, 10, 10, kRed));
    EXPECT_TRUE(c.Uniform(15, 15, 10, 10, kWhite));
    EXPECT_TRUE(c.Uniform(25, 25, 10, 10, kRed));
}

} // namespace
