// The glyph table: one glyph per index 1 to 44, its shapes and link colour, and the name lookups.
#include "registry/ConnectorGlyph.h"
#include "registry/TypeRecordShape.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(ConnectorGlyph, TableHoldsGlyphs1To44AtTheirIds)
{
    // Covers the unused slots too: index 0 and those after 44 must be empty.
    for (int index = 0; index < kGlyphTableSize; ++index) {
        const ConnectorGlyph* glyph = GetConnectorGlyph(index);
        if (index >= 1 && index <= 44) {
            // ASSERT stops the test here, since the next lines dereference the glyph.
            ASSERT_NE(glyph, nullptr) << index;
            EXPECT_EQ(glyph->GetId(), index);
            EXPECT_FALSE(glyph->GetShapes().empty()) << index;
        } else {
            EXPECT_EQ(glyph, nullptr) << index;
        }
    }
    // Indices outside the table give null instead of reading past its ends.
    EXPECT_EQ(GetConnectorGlyph(-1), nullptr);
    EXPECT_EQ(GetConnectorGlyph(100), nullptr);
}

TEST(ConnectorGlyph, NameLookups)
{
    // Glyphs 5 and 6 are both called "Poly"; the lookup by name gives the lower one, the input
    // glyph.
    EXPECT_EQ(FindGlyphIndex("Poly"), 5);
    EXPECT_EQ(FindGlyphIndex("Midi"), 4);
    EXPECT_EQ(FindGlyphIndex("ColourMatrix"), 44);
    // Matching is case-sensitive, so "MIDI" does not find "Midi". 0 stands for not found, which is
    // unambiguous because slot 0 holds no glyph.
    EXPECT_EQ(FindGlyphIndex("MIDI"), 0);
    EXPECT_EQ(FindGlyphIndex("Unknown"), 0);
    EXPECT_EQ(FindGlyphIndex(""), 0);
    // An index without a glyph gives an empty name, so callers need no range check of their own.
    EXPECT_EQ(GetGlyphName(0), "");
    EXPECT_EQ(GetGlyphName(6), "Poly");
    EXPECT_EQ(GetGlyphName(7), "Mono");
    EXPECT_EQ(GetGlyphName(44), "ColourMatrix");
    EXPECT_EQ(GetGlyphName(45), "");
    EXPECT_EQ(GetGlyphName(-1), "");
}

TEST(ConnectorGlyph, LinkColours)
{
    struct Case {
        int glyph;
        int a, r, g, b;
    };
    // Values are in the order alpha, red, green, blue. An alpha of 128 lets links show what lies
    // beneath them about half; Template with 255 is the exception in this list.
    const Case cases[] = {
        {1, 128, 0, 192, 0},     // String: data
        {4, 128, 255, 0, 0},     // Midi
        {6, 128, 255, 255, 255}, // Poly output
        {7, 128, 0, 0, 255},     // Mono
        {8, 128, 255, 255, 128}, // View: GUI
        {21, 255, 64, 64, 64},   // Template: opaque
        {31, 128, 64, 0, 0},     // Rule
        {44, 128, 255, 255, 128},
    };
    for (const Case& c : cases) {
        const ConnectorGlyph* glyph = GetConnectorGlyph(c.glyph);
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->m_linkAlpha, c.a) << c.glyph;
        EXPECT_EQ(glyph->m_linkRed, c.r) << c.glyph;
        EXPECT_EQ(glyph->m_linkGreen, c.g) << c.glyph;
        EXPECT_EQ(glyph->m_linkBlue, c.b) << c.glyph;
    }
}

// A glyph's shapes are its body, then its symbol.
TEST(ConnectorGlyph, ShapesAreBodyThenSymbol)
{
    struct Case {
        int glyph;
        std::size_t shapes;
    };
    // data body 2 + 3 lines; array body 9 + 3 lines; rule body and no symbol; Mono4 own 2 + 4.
    for (Case c : {Case{2, 5}, Case{24, 12}, Case{31, 2}, Case{29, 6}, Case{37, 8}}) {
        EXPECT_EQ(GetConnectorGlyph(c.glyph)->GetShapes().size(), c.shapes) << c.glyph;
    }

    // String uses the data body, so shape 0 is the filled disc, shape 1 its outline, and the
    // symbol starts at index 2. The GUI and bus checks further down rely on the same layout.
    const auto& stringShapes = GetConnectorGlyph(1)->GetShapes();
    auto* body = dynamic_cast<const EllipseShape*>(stringShapes[0].get());
    ASSERT_NE(body, nullptr);
    // The float suffix matters: EXPECT_DOUBLE_EQ tolerates a few units in the last place of a
    // double, and 0.9 stored as a float is further than that from the double 0.9. The disc starts
    // at -0.9 and is 1.8 wide, so it is centred on the origin.
    EXPECT_DOUBLE_EQ(body->m_x, -0.9f);
    EXPECT_DOUBLE_EQ(body->m_width, 1.8f);
    EXPECT_EQ(body->m_colour, (ShapeArgb{255, 0, 64, 0}));
    auto* outline = dynamic_cast<const OutlineEllipseShape*>(stringShapes[1].get());
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->m_colour, (ShapeArgb{255, 128, 192, 128}));
    EXPECT_DOUBLE_EQ(outline->m_lineWidth, 0.3f);
    EXPECT_EQ(outline->m_dashStyle, "dashStyleSolid");
    auto* arc = dynamic_cast<const ArcShape*>(stringShapes[2].get());
    ASSERT_NE(arc, nullptr);
    EXPECT_DOUBLE_EQ(arc->m_startAngle, 90);
    EXPECT_DOUBLE_EQ(arc->m_sweepAngle, 240);
    EXPECT_EQ(arc->m_colour, (ShapeArgb{255, 255, 255, 255}));

    // The GUI body differs from the data body only in its outline.
    auto* guiOutline = dynamic_cast<const OutlineEllipseShape*>(GetConnectorGlyph(8)->GetShapes()[1].get());
    ASSERT_NE(guiOutline, nullptr);
    EXPECT_EQ(guiOutline->m_colour, (ShapeArgb{255, 255, 255, 0}));

    // Bus strokes carry their own grey.
    auto* busLine = dynamic_cast<const LineShape*>(GetConnectorGlyph(22)->GetShapes()[2].get());
    ASSERT_NE(busLine, nullptr);
    EXPECT_EQ(busLine->m_colour, (ShapeArgb{255, 210, 210, 210}));
}

} // namespace
} // namespace korvane
