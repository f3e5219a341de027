// Drawing of elements, glyphs, connectors and blocks: the calls on the recording graphics, and pixels where the
// geometry is unambiguous.
#include "platform/graphics/Graphics.h"
#include "registry/ComponentTypeRecord.h"
#include "registry/ComponentTypeRegistry.h"
#include "registry/ConnectorGlyph.h"
#include "registry/TypeRecordShape.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using graphics::ARGB;
using graphics::Bitmap;
using graphics::Graphics;
using graphics::GraphicsRecorder;

// Drawing goes to a recorder that turns each graphics call into a line of text, and the tests
// compare those lines. Calls pile up until Clear is used, so a test with several stages clears
// between them. The recorder is declared before the graphics object because members are built in
// that order and the graphics object needs it.
class Recording : public ::testing::Test {
protected:
    std::vector<std::string> Lines() const { return m_recorder.Lines(); }

    GraphicsRecorder m_recorder;
    Graphics m_graphics{m_recorder};
};

// Reads one pixel as ARGB. A failed read is reported as a test failure and gives 0, the same value
// as an untouched transparent pixel.
ARGB PixelAt(const Bitmap& bitmap, int x, int y)
{
    ARGB colour = 0;
    EXPECT_EQ(bitmap.GetPixel(x, y, &colour), graphics::Status::Ok);
    return colour;
}

constexpr ShapeArgb kRed{255, 255, 0, 0};

TEST_F(Recording, BoxElementsPlaceTheirOwnOriginAtTheGridPositionOrAPixel)
{
    // Draw takes a grid position and scales the sum: x is (1 + 2) * 10 = 30 and y is (0.5 + 3) *
    // 10 = 35. DrawAt takes pixels and scales just the shape's own part: 1 * 10 + 20 = 30 and 0.5
    // * 10 + 30 = 35. The numbers are picked so that both give the same rectangle.
    const RectShape rect(1, 0.5, 4, 2, kRed);
    rect.Draw(m_graphics, 10, 2, 3);
    rect.DrawAt(m_graphics, 10, 20, 30);
    const EllipseShape ellipse(1, 1, 2, 2, kRed);
    // A fractional scale and a negative position are kept exact: (1 - 4) * 2.5 = -7.5, with no
    // rounding to whole pixels.
    ellipse.Draw(m_graphics, 2.5f, -4, 0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "FillRectangle(SolidBrush(0xFFFF0000), 30, 35, 40, 20)",
                           "FillRectangle(SolidBrush(0xFFFF0000), 30, 35, 40, 20)",
                           "FillEllipse(SolidBrush(0xFFFF0000), -7.5, 2.5, 5, 5)",
                       }));
}

TEST_F(Recording, ShadowsAreGreyAtHalfAlphaFourTenthsOfAUnitAway)
{
    // The shift is part of the scaled sum: (1 + 2 + 0.4) * 10 = 34 and (1 + 3 + 0.4) * 10 = 44.
    // Alpha is halved in whole numbers: 255 gives 127 (0x7F), 128 gives 64 (0x40) and 1 gives 0,
    // which is still drawn.
    EllipseShape(1, 1, 2, 2, {255, 0, 0, 255}).DrawShadow(m_graphics, 10, 2, 3);
    EllipseShape(1, 1, 2, 2, {128, 0, 0, 255}).DrawShadow(m_graphics, 10, 2, 3);
    RectShape(0, 0, 1, 1, {1, 0, 0, 0}).DrawShadow(m_graphics, 10, 0, 0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "FillEllipse(SolidBrush(0x7F808080), 34, 44, 20, 20)",
                           "FillEllipse(SolidBrush(0x40808080), 34, 44, 20, 20)",
                           "FillRectangle(SolidBrush(0x00808080), 4, 4, 10, 10)",
                       }));
}

TEST_F(Recording, LinesAndArcsCastNoShadow)
{
    LineShape(0, 0, 1, 1, 0.2, kRed).DrawShadow(m_graphics, 10, 1, 1);
    ArcShape(0, 90, 0, 0, 1, 1, 0.2, kRed).DrawShadow(m_graphics, 10, 1, 1);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(Recording, LinesHaveRoundCapsAndArcsFlatOnes)
{
    // The second pair of numbers is an extent, not an end point: the line ends at x (1 + 0.5 + 2)
    // * 10 = 35 and y (1 - 1) * 10 = 0. The pen width scales too, 0.2 * 10 = 2.
    LineShape(0.5, 1, 2, -1, 0.2, kRed).Draw(m_graphics, 10, 1, 0);
    // The box is moved and scaled, 100 - 0.4 * 10 = 96, but the angles 45 and 270 pass through
    // unchanged.
    ArcShape(45, 270, -0.4, -0.4, 0.8, 0.8, 0.2, kRed).DrawAt(m_graphics, 10, 100, 50);
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "DrawLine(Pen(0xFFFF0000, 2, start=2, end=2), 15, 10, 35, 0)",
                           "DrawArc(Pen(0xFFFF0000, 2), 96, 46, 8, 8, 45, 270)",
                       }));
}

TEST_F(Recording, OutlineDashesOnlyInDrawAndByExactName)
{
    // "dot" sets a dash style in Draw, while DrawAt and DrawShadow use a plain pen for the same
    // shape. "Dot" with a capital is not recognised and draws solid, as "dashStyleSolid" does.
    const OutlineEllipseShape dotted(0, 0, 2, 2, 0.3, kRed, "dot");
    dotted.Draw(m_graphics, 10, 0, 0);
    dotted.DrawAt(m_graphics, 10, 0, 0);
    dotted.DrawShadow(m_graphics, 10, 0, 0);
    OutlineEllipseShape(0, 0, 2, 2, 0.3, kRed, "dashStyleSolid").Draw(m_graphics, 10, 0, 0);
    OutlineEllipseShape(0, 0, 2, 2, 0.3, kRed, "Dot").Draw(m_graphics, 10, 0, 0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "DrawEllipse(Pen(0xFFFF0000, 3, dash=2), 0, 0, 20, 20)",
                           "DrawEllipse(Pen(0xFFFF0000, 3), 0, 0, 20, 20)",
                           "DrawEllipse(Pen(0x7F808080, 3), 4, 4, 20, 20)",
                           "DrawEllipse(Pen(0xFFFF0000, 3), 0, 0, 20, 20)",
                           "DrawEllipse(Pen(0xFFFF0000, 3), 0, 0, 20, 20)",
                       }));
}

TEST_F(Recording, TextIsCentredAFractionLowerThanItsBackground)
{
    // At scale 10 the font size is 0.8 * 10 = 8 and the box is 50 by 15 at (5, 0). The text is
    // placed in a box of the same size whose top is 0.6 instead of 0.
    const TypeRecordText text("Add", "Arial", 0.8, 0.5, 0, 5, 1.5, {255, 255, 255, 255}, {255, 0, 0, 0});
    text.DrawAt(m_graphics, 10, 0, 0);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "FillRectangle(SolidBrush(0xFFFFFFFF), 5, 0, 50, 15)");
    // rfind with position 0 returns 0 only if the line starts with the given text. The rest of the
    // line is left open, apart from the two pieces searched for below.
    EXPECT_EQ(lines[1].rfind("DrawString(\"Add\", Font(\"Arial\", 8", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find("5, 0.6, 50, 15"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("SolidBrush(0xFF000000)"), std::string::npos) << lines[1];

    m_recorder.Clear();
    // Draw fills a path where DrawAt fills a plain rectangle, because its background has a rounded
    // right end.
    text.Draw(m_graphics, 10, 1, 1);
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Lines()[0].rfind("FillPath(SolidBrush(0xFFFFFFFF), Path(", 0), 0u) << Lines()[0];
    m_recorder.Clear();
    // The shadow is a single path without any text. Unlike the shadows of the box shapes, it keeps
    // the full alpha of this opaque background, 0xFF instead of 0x7F.
    text.DrawShadow(m_graphics, 10, 1, 1);
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0].rfind("FillPath(SolidBrush(0xFF808080), Path(", 0), 0u) << Lines()[0];
}

// Pixels: opaque drawing into a fresh bitmap, read away from anti-aliased edges.
class Pixels : public ::testing::Test {
protected:
    // Must come before m_graphics, which is built on it. Its pixels start out as 0, the value the
    // tests expect wherever nothing was drawn.
    Bitmap m_bitmap{64, 32};
    Graphics m_graphics{m_bitmap};
};

TEST_F(Pixels, RoundRectCornerIsOneGridUnitSquare)
{
    // 4 by 1.2 units at scale 10: corner arcs of radius 5 pixels; at scale 20, 10 pixels.
    RoundRectShape(0, 0, 4, 1.2, kRed).DrawAt(m_graphics, 10, 0, 0);
    // The corner's arc is centred at (5, 5) with radius 5. The middle of pixel (0, 0) is about 6.4
    // pixels away and stays empty, while that of (3, 3) is about 2.1 away and is filled.
    EXPECT_EQ(PixelAt(m_bitmap, 0, 0), 0u);
    EXPECT_EQ(PixelAt(m_bitmap, 3, 3), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(m_bitmap, 20, 1), 0xFFFF0000u);

    Bitmap large(96, 32);
    Graphics g(large);
    // Doubling the scale doubles the radius to 10. Pixel (2, 2) is now empty, although a radius
    // fixed at 5 pixels would have filled it.
    RoundRectShape(0, 0, 4, 1.2, kRed).DrawAt(g, 20, 0, 0);
    EXPECT_EQ(PixelAt(large, 1, 1), 0u);
    EXPECT_EQ(PixelAt(large, 2, 2), 0u);
    EXPECT_EQ(PixelAt(large, 6, 6), 0xFFFF0000u);
}

TEST_F(Pixels, TextBackgroundHasARoundRightEndInDrawOnly)
{
    // The text is empty, so the background is all that gets painted: 60 by 16 pixels in
    // 0xFF006000.
    const TypeRecordText label("", "Arial", 0.8, 0, 0, 6, 1.6, {255, 0, 96, 0}, {255, 255, 255, 255});
    label.Draw(m_graphics, 10, 0, 0);
    EXPECT_EQ(PixelAt(m_bitmap, 0, 0), 0xFF006000u) << "square left end";
    // (59, 0) is the top right corner pixel of the background, cut away by the rounding in Draw
    // and filled by the plain rectangle of DrawAt below.
    EXPECT_EQ(PixelAt(m_bitmap, 59, 0), 0u) << "round right end";
    EXPECT_EQ(PixelAt(m_bitmap, 40, 8), 0xFF006000u);

    Bitmap plain(64, 32);
    Graphics g(plain);
    label.DrawAt(g, 10, 0, 0);
    EXPECT_EQ(PixelAt(plain, 0, 0), 0xFF006000u);
    EXPECT_EQ(PixelAt(plain, 59, 0), 0xFF006000u);
}

TEST_F(Pixels, MonoGlyphFittedIntoABox)
{
    // A 20 by 20 box at (10, 5): scale 10 around (20, 15); a navy body of 18 pixels and a white dot of 4.
    GetConnectorGlyph(7)->DrawFitted(m_graphics, 10, 5, 20, 20);
    EXPECT_EQ(PixelAt(m_bitmap, 20, 15), 0xFFFFFFFFu);
    // Five pixels above the centre is outside the white dot, whose radius is 2, and inside the
    // body, whose radius is 9. The box corner at (10, 5) lies outside the circle.
    EXPECT_EQ(PixelAt(m_bitmap, 20, 10), 0xFF000080u);
    EXPECT_EQ(PixelAt(m_bitmap, 14, 15), 0xFF000080u);
    EXPECT_EQ(PixelAt(m_bitmap, 10, 5), 0u);
}

TEST_F(Recording, GlyphFitsItsBodyIntoTheSmallerSide)
{
    // 10 by 20 pixels: scale 5 around the box's centre; the body circle (1.8 units) is 9 pixels wide.
    GetConnectorGlyph(7)->DrawFitted(m_graphics, 100, 200, 10, 20);
    ASSERT_FALSE(Lines().empty());
    // The smaller side, 10, spans two grid units, which gives scale 5. The box's centre is (105,
    // 210), so the body starts at 105 - 0.9 * 5 = 100.5 and 210 - 4.5 = 205.5 and is 1.8 * 5 = 9
    // wide.
    EXPECT_EQ(Lines()[0], "FillEllipse(SolidBrush(0xFF000080), 100.5, 205.5, 9, 9)");
    EXPECT_EQ(Lines().size(), GetConnectorGlyph(7)->GetShapes().size());

    m_recorder.Clear();
    // A box without width draws nothing at all, not even shapes of size zero. The same goes for
    // the indices 0 and 45, which have no glyph.
    GetConnectorGlyph(7)->DrawFitted(m_graphics, 100, 200, 0, 20);
    DrawConnectorGlyph(m_graphics, 0, 0, 0, 20, 20);
    DrawConnectorGlyph(m_graphics, 45, 0, 0, 20, 20);
    EXPECT_TRUE(Lines().empty());

    DrawConnectorGlyph(m_graphics, 6, 0, 0, 20, 20);
    EXPECT_EQ(Lines().size(), GetConnectorGlyph(6)->GetShapes().size());
}

TEST_F(Recording, ConnectorDrawsItsGlyphAtItsGridPosition)
{
    const InputConnectionTypeRecord* mono = GetInputPrototype(kKindMono);
    // The glyph is centred on the grid position: (5 - 0.9) * 10 = 41 and (2 - 0.9) * 10 = 11, with
    // a diameter of 1.8 * 10 = 18.
    mono->Draw(m_graphics, 10, 5, 2);
    ASSERT_EQ(Lines().size(), 3u);
    EXPECT_EQ(Lines()[0], "FillEllipse(SolidBrush(0xFF000080), 41, 11, 18, 18)");
    m_recorder.Clear();
    mono->DrawShadow(m_graphics, 10, 5, 2);
    // The body casts shadows; the outline too; the white dot as well.
    EXPECT_EQ(Lines().size(), 3u);
    // Four tenths of a unit at scale 10 is 4 pixels, which moves the body from (41, 11) to (45,
    // 15).
    EXPECT_EQ(Lines()[0], "FillEllipse(SolidBrush(0x7F808080), 45, 15, 18, 18)");

    m_recorder.Clear();
    // A default-built pin record has no glyph yet; drawing it or its shadow must do nothing and
    // not fail.
    InputConnectionTypeRecord withoutGlyph;
    withoutGlyph.Draw(m_graphics, 10, 5, 2);
    withoutGlyph.DrawShadow(m_graphics, 10, 5, 2);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(Recording, BlockDrawsEveryElementInOrder)
{
    const ComponentTypeRecord& record = *GetComponentTypeRecord(53); // caption box "FRRect"
    record.Draw(m_graphics, 10, 2, 1);
    const auto lines = Lines();
    // A text element makes two calls, its background and its string, and the other elements make
    // one. ASSERT is used because fixed positions in the list are read next.
    ASSERT_EQ(lines.size(), record.m_elements.size() + 4) << "the caption and three labels draw twice";
    // The order of elements is the painting order, so later ones cover earlier ones. The path
    // starts at x 20, grid column 2 at scale 10.
    EXPECT_EQ(lines[0].rfind("FillPath(SolidBrush(0xFF606060), Path(M 20,15", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("FillPath(SolidBrush(0xFFFFFFFF), Path(M 20,15", 0), 0u) << lines[1];
    EXPECT_EQ(lines[3].rfind("DrawString(\"FRRect\"", 0), 0u) << lines[3];
}

TEST_F(Pixels, BlockAndShadowOfAConverter)
{
    // Converter look: a body-grey bar (0, 0.4, 4, 1.2); drawn at grid position (1, 0) and scale 8.
    const ComponentTypeRecord& record = *GetComponentTypeRecord(7);
    // The shadow has to be drawn first, so that the block covers the part of it that lies
    // underneath.
    record.DrawShadow(m_graphics, 8, 1, 0);
    record.Draw(m_graphics, 8, 1, 0);
    // The bar spans x from 8 to 40 and y from 3.2 to 12.8, so this pixel is well inside it.
    EXPECT_EQ(PixelAt(m_bitmap, 24, 8), 0xFF606060u);
    // Below the bar only the shadow shows: grey at half alpha (stored premultiplied, so the grey may round).
    const ARGB shadow = PixelAt(m_bitmap, 30, 15);
    // The shadow is moved by 0.4 * 8 = 3.2 pixels and reaches down to y 16, so at y 15 it shows
    // below the bar. The last pixel checked, at y 1, is above both.
    EXPECT_EQ(graphics::AlphaOf(shadow), 127);
    EXPECT_NEAR(graphics::RedOf(shadow), 128, 2);
    EXPECT_EQ(graphics::RedOf(shadow), graphics::BlueOf(shadow));
    EXPECT_EQ(PixelAt(m_bitmap, 24, 1), 0u);
}

TEST_F(Recording, SelectionFrameTruncatesTowardZero)
{
    ComponentTypeRecord record;
    // The bounds are x, y, width and height in grid units, relative to the block's position. The x
    // of -1 makes the frame start one unit to its left.
    record.SetBounds(-1, 0, 6, 2);
    // The left edge is (10 - 1) * 1.5 = 13.5, cut to 13, and the right edge is 13.5 + 6 * 1.5 =
    // 22.5, cut to 22. The fifth point repeats the first to close the frame.
    record.DrawSelection(m_graphics, 1.5f, 10, 10);
    // Left of the origin the frame truncates toward zero: -1.5 gives -1, not -2.
    record.DrawSelection(m_graphics, 1.5f, -3, -3);
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "DrawLines(Pen(0xFF00FF00, 3), [13,15 22,15 22,18 13,18 13,15])",
                           "DrawLines(Pen(0xFF00FF00, 3), [-6,-4 3,-4 3,-1 -6,-1 -6,-4])",
                       }));
}

} // namespace
} // namespace korvane
