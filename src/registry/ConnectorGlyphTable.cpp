// The connector glyphs: for each glyph its body and symbol strokes, and the colour of its links.
#include "registry/ConnectorGlyphTable.h"

#include <array>

namespace korvane::glyphs {

namespace {

// Channels run A, R, G, B, so 255 in front means opaque. This fill is shared by the Data and Gui
// bodies and by all five circles of the array bodies; changing it recolours all of those glyphs.
constexpr Argb kDarkGreen{255, 0, 64, 0};
// Outlines the Data body and the light green array body. The rows that use either one all give
// their links the same half-transparent green, {128, 0, 192, 0}.
constexpr Argb kPaleGreen{255, 128, 192, 128};
// Outlines the Gui body and the yellow array body, whose rows all have {128, 255, 255, 128} as
// link colour.
constexpr Argb kYellow{255, 255, 255, 0};

// The box starts at -0.9 and is 1.8 wide, which centres the circle on the connector's position
// with a radius of 0.9; DrawFitted's scale counts on that size. The fill comes before the outline
// because later strokes paint over earlier ones.
constexpr Stroke kDataBody[] = {
    FilledEllipse(-0.9, -0.9, 1.8, 1.8, kDarkGreen),
    OutlineEllipse(-0.9, -0.9, 1.8, 1.8, 0.3, kPaleGreen),
};
// Only the ring colour differs from kDataBody. Glyphs 12 and 14 draw the very same arc, so the
// body ring and the link colour are all that tells them apart.
constexpr Stroke kGuiBody[] = {
    FilledEllipse(-0.9, -0.9, 1.8, 1.8, kDarkGreen),
    OutlineEllipse(-0.9, -0.9, 1.8, 1.8, 0.3, kYellow),
};
// The symbol strokes repeat across bodies, and the body shows the family: glyph 27 has the strokes
// of glyph 3, and glyph 26 those of glyph 16, each on this grey circle instead of the green one.
constexpr Stroke kPolyBody[] = {
    FilledEllipse(-0.9, -0.9, 1.8, 1.8, {255, 96, 96, 96}),
    OutlineEllipse(-0.9, -0.9, 1.8, 1.8, 0.3, kWhite),
};
// Used by glyph 31 alone, which adds no strokes, so these two are its whole picture. Its links
// take the ring's dark red at alpha 128.
constexpr Stroke kRuleBody[] = {
    FilledEllipse(-0.9, -0.9, 1.8, 1.8, kWhite),
    OutlineEllipse(-0.9, -0.9, 1.8, 1.8, 0.3, {255, 64, 0, 0}),
};

// Four small circles in a square and a circle over their middle; the outline colour tells the two apart.
constexpr std::array<Stroke, 9> ArrayBody(Argb outline)
{
    // The order matters: four fills, their four outlines, then the middle circle, which covers the
    // inner parts of the outlines and leaves a plain ground for the symbol. Drawn earlier, it
    // would have the rings running across it. The corner circles reach from -1 to 1, a little
    // beyond the 0.9 of the single-circle bodies but still inside the two grid units that
    // DrawFitted maps to the box.
    return {FilledEllipse(-1, -1, 1, 1, kDarkGreen),      FilledEllipse(0, -1, 1, 1, kDarkGreen),
            FilledEllipse(0, 0, 1, 1, kDarkGreen),        FilledEllipse(-1, 0, 1, 1, kDarkGreen),
            OutlineEllipse(-1, -1, 1, 1, 0.3, outline),   OutlineEllipse(0, -1, 1, 1, 0.3, outline),
            OutlineEllipse(0, 0, 1, 1, 0.3, outline),     OutlineEllipse(-1, 0, 1, 1, 0.3, outline),
            FilledEllipse(-0.7, -0.7, 1.4, 1.4, kDarkGreen)};
}

// Kept as a named constant because BodyStrokes returns a span over it; a span over a temporary
// result of ArrayBody would dangle.
constexpr auto kArrayLightGreenBody = ArrayBody(kPaleGreen);
constexpr auto kArrayYellowBody = ArrayBody(kYellow);

// Each row holds the glyph id, the body, the row's own strokes and the link colour. The id decides
// the table entry, not the row's position, and a repeated id would replace the earlier glyph. Ids
// equal the connection kind up to 5 and are one higher above it, so kind 6 uses row 7. Lines give
// a start point and an extent, not an end point: in row 8 both lines end at (0, 0.4) and form a V.
// Arcs give their box, the pen width, then start angle and sweep in degrees.
constexpr GlyphRow kRows[] = {
    {1, Body::Data,
     {Arc(-0.2, -0.4, 0.4, 0.4, 0.2, 90, 240),
      Arc(-0.2, 0, 0.4, 0.4, 0.2, -90, 240)},
     {128, 0, 192, 0}},
    {2, Body::Data,
     {Line(-0.1, -0.5, 0, 1, 0.2),
      Line(-0.1, -0.5, 0.4, 0, 0.2),
      Line(-0.1, 0, 0.3, 0, 0.2)},
     {128, 0, 192, 0}},
    {3, Body::Data,
     {Line(0, -0.5, 0, 1, 0.2),
      Line(-0.2, -0.5, 0.4, 0, 0.2),
      Line(-0.2, 0.5, 0.4, 0, 0.2)},
     {128, 0, 192, 0}},
    {4, Body::Own,
     {FilledEllipse(-0.9, -0.9, 1.8, 1.8, {255, 96, 0, 0}),
      OutlineEllipse(-0.9, -0.9, 1.8, 1.8, 0.3, {255, 255, 128, 128}),
      Line(-0.3, -0.3, 0, 0.6, 0.2),
      Line(-0.3, -0.3, 0.3, 0.3, 0.2),
      Line(0, 0, 0.3, -0.3, 0.2),
      Line(0.3, -0.3, 0, 0.6, 0.2)},
     {128, 255, 0, 0}},
    {5, Body::Poly,
     {Arc(-0.6, -0.3, 0.6, 0.6, 0.2, 180, 180),
      Arc(0, -0.3, 0.5, 0.5, 0.2, 0, 180)},
     {128, 255, 255, 255}},
    {6, Body::Poly,
     {Arc(-0.6, -0.3, 0.6, 0.6, 0.2, 180, 180),
      Arc(0, -0.3, 0.5, 0.5, 0.2, 0, 180)},
     {128, 255, 255, 255}},
    {7, Body::Own,
     {FilledEllipse(-0.9, -0.9, 1.8, 1.8, {255, 0, 0, 128}),
      OutlineEllipse(-0.9, -0.9, 1.8, 1.8, 0.3, {255, 128, 128, 255}),
      FilledEllipse(-0.2, -0.2, 0.4, 0.4)},
     {128, 0, 0, 255}},
    {8, Body::Gui, {Line(-0.4, -0.4, 0.4, 0.8, 0.2), Line(0.4, -0.4, -0.4, 0.8, 0.2)}, {128, 255, 255, 128}},
    {9, Body::Gui,
     {Line(0, -0.5, -0.3, 0.7, 0.2),
      Line(0, -0.5, 0.3, 0.7, 0.2),
      Line(-0.1, 0, 0.3, 0, 0.2)},
     {128, 255, 255, 128}},
    {10, Body::Data, {Line(-0.5, 0.3, 1, 0, 0.2), Line(0, 0.3, 0, -0.6, 0.2)}, {128, 0, 192, 0}},
    {11, Body::Gui,
     {Line(-0.3, -0.3, 0, 0.3, 0.2),
      Line(0, -0.1, 0, 0.2, 0.2),
      Line(0.3, 0.1, 0, 0.3, 0.2)},
     {128, 255, 255, 128}},
    {12, Body::Data, {Arc(-0.4, -0.4, 0.8, 0.8, 0.2, 45, 270)}, {128, 0, 192, 0}},
    {13, Body::Gui, {Line(-0.5, 0.3, 1, 0, 0.2), Arc(-0.5, -0.5, 1, 1.5, 0.2, -180, 180)}, {128, 255, 255, 128}},
    {14, Body::Gui, {Arc(-0.4, -0.4, 0.8, 0.8, 0.2, 45, 270)}, {128, 255, 255, 128}},
    {15, Body::Gui,
     {Line(-0.2, -0.5, 0, 0.8, 0.2),
      Line(0.2, -0.5, 0, 0.8, 0.2),
      Line(-0.2, -0.5, 0.4, 0, 0.2),
      Line(-0.2, 0.3, 0.2, 0.2, 0.2),
      Line(0.2, 0.3, -0.2, 0.2, 0.2)},
     {128, 255, 255, 128}},
    {16, Body::Data,
     {Line(-0.5, 0.3, 0.3, 0, 0.2),
      Line(-0.2, 0.3, 0, -0.6, 0.2),
      Line(-0.2, -0.3, 0.4, 0, 0.2),
      Line(0.2, -0.3, 0, 0.6, 0.2),
      Line(0.2, 0.3, 0.3, 0, 0.2)},
     {128, 0, 192, 0}},
    {17, Body::Gui,
     {Line(-0.4, -0.4, 0.8, 0, 0.2),
      Line(-0.4, -0.4, 0, 0.8, 0.2),
      Line(0.4, 0.4, 0, -0.8, 0.2),
      Line(0.4, 0.4, -0.8, 0, 0.2)},
     {128, 255, 255, 128}},
    {18, Body::Gui,
     {Line(-0.2, 0.4, 0.4, 0, 0.2),
      Line(-0.2, -0.1, 0.4, 0, 0.2),
      Line(0, -0.4, 0, 0.8, 0.2),
      Arc(0, -0.5, 0.3, 0.3, 0.2, 180, 180)},
     {128, 255, 255, 128}},
    {19, Body::Gui,
     {Arc(-0.4, -0.4, 0.3, 0.4, 0.2, 90, 240),
      Arc(-0.4, 0, 0.3, 0.4, 0.2, -90, 240),
      Line(0.2, -0.4, 0, 0.8, 0.2),
      Line(0.2, -0.4, 0.2, 0, 0.2),
      Line(0.2, 0, 0.1, 0, 0.2)},
     {128, 255, 255, 128}},
    {20, Body::Gui,
     {Line(-0.4, 0, 0.8, 0, 0.2),
      Line(0.4, 0, -0.4, -0.4, 0.2),
      Line(0.4, 0, -0.4, 0.4, 0.2)},
     {128, 255, 255, 128}},
    {21, Body::Own,
     {FilledEllipse(-0.9, -0.9, 1.8, 1.8, {255, 64, 64, 64}),
      OutlineEllipse(-0.9, -0.9, 1.8, 1.8, 0.3, {128, 0, 0, 0})},
     {255, 64, 64, 64}},
    {22, Body::Own,
     {FilledEllipse(-0.9, -0.9, 1.8, 1.8, {255, 0, 0, 0}),
      OutlineEllipse(-0.9, -0.9, 1.8, 1.8, 0.3, {255, 225, 225, 225}),
      Line(-0.2, -0.4, 0, 0.8, 0.2, {255, 210, 210, 210}),
      Arc(-0.2, -0.4, 0.4, 0.4, 0.2, -90, 180, {255, 210, 210, 210}),
      Arc(-0.2, 0, 0.4, 0.4, 0.2, -90, 180, {255, 210, 210, 210})},
     {128, 0, 0, 0}},
    {23, Body::Poly,
     {Line(-0.3, -0.4, 0.6, 0, 0.2),
      Line(-0.3, 0, 0.6, 0, 0.2),
      Line(-0.3, 0.4, 0.6, 0, 0.2)},
     {128, 255, 255, 255}},
    {24, Body::ArrayLightGreen,
     {Line(-0.1, -0.5, 0, 1, 0.2),
      Line(-0.1, -0.5, 0.4, 0, 0.2),
      Line(-0.1, 0, 0.3, 0, 0.2)},
     {128, 0, 192, 0}},
    {25, Body::ArrayLightGreen,
     {Line(0, -0.5, 0, 1, 0.2),
      Line(-0.2, -0.5, 0.4, 0, 0.2),
      Line(-0.2, 0.5, 0.4, 0, 0.2)},
     {128, 0, 192, 0}},
    {26, Body::Poly,
     {Line(-0.5, 0.3, 0.3, 0, 0.2),
      Line(-0.2, 0.3, 0, -0.6, 0.2),
      Line(-0.2, -0.3, 0.4, 0, 0.2),
      Line(0.2, -0.3, 0, 0.6, 0.2),
      Line(0.2, 0.3, 0.3, 0, 0.2)},
     {128, 255, 255, 255}},
    {27, Body::Poly,
     {Line(0, -0.5, 0, 1, 0.2),
      Line(-0.2, -0.5, 0.4, 0, 0.2),
      Line(-0.2, 0.5, 0.4, 0, 0.2)},
     {128, 255, 255, 255}},
    {28, Body::Data, {Line(-0.1, -0.5, 0, 1, 0.2), Arc(-0.4, -0.5, 0.6, 0.6, 0.2, -90, 180)}, {128, 0, 192, 0}},
    {29, Body::Own,
     {FilledEllipse(-0.9, -0.9, 1.8, 1.8, {255, 0, 0, 128}),
      OutlineEllipse(-0.9, -0.9, 1.8, 1.8, 0.3, {255, 128, 128, 255}),
      FilledEllipse(-0.45, -0.45, 0.4, 0.4),
      FilledEllipse(0.05, -0.45, 0.4, 0.4),
      FilledEllipse(-0.45, 0.05, 0.4, 0.4),
      FilledEllipse(0.05, 0.05, 0.4, 0.4)},
     {128, 0, 0, 255}},
    {30, Body::ArrayYellow, {FilledEllipse(-0.3, -0.3, 0.6, 0.6)}, {128, 255, 255, 128}},
    {31, Body::Rule, {}, {128, 64, 0, 0}},
    {32, Body::Own,
     {FilledEllipse(-0.9, -0.9, 1.8, 1.8, {255, 0, 0, 128}),
      OutlineEllipse(-0.9, -0.9, 1.8, 1.8, 0.3, {255, 128, 128, 255}),
      Line(-0.5, 0.3, 0.3, 0, 0.2),
      Line(-0.2, 0.3, 0, -0.6, 0.2),
      Line(-0.2, -0.3, 0.4, 0, 0.2),
      Line(0.2, -0.3, 0, 0.6, 0.2),
      Line(0.2, 0.3, 0.3, 0, 0.2)},
     {128, 0, 0, 255}},
    {33, Body::ArrayYellow,
     {Line(-0.4, -0.4, 0.8, 0, 0.2),
      Line(-0.4, -0.4, 0, 0.8, 0.2),
      Line(0.4, 0.4, 0, -0.8, 0.2),
      Line(0.4, 0.4, -0.8, 0, 0.2)},
     {128, 255, 255, 128}},
    {34, Body::ArrayLightGreen,
     {Arc(-0.2, -0.4, 0.4, 0.4, 0.2, 90, 240),
      Arc(-0.2, 0, 0.4, 0.4, 0.2, -90, 240)},
     {128, 0, 192, 0}},
    {35, Body::Own,
     {FilledEllipse(-0.9, -0.9, 1.8, 1.8, {255, 0, 0, 128}),
      OutlineEllipse(-0.9, -0.9, 1.8, 1.8, 0.3, {255, 128, 128, 255}),
      Line(0, -0.5, 0, 1, 0.2),
      Line(-0.2, -0.5, 0.4, 0, 0.2),
      Line(-0.2, 0.5, 0.4, 0, 0.2)},
     {128, 0, 0, 255}},
    {36, Body::Own,
     {FilledRect(-0.9, -0.5, 1.8, 1, {255, 0, 0, 0}),
      Line(-0.9, -0.5, 1.8, 0, 0.3, {255, 128, 128, 128}),
      Line(-0.9, 0.5, 1.8, 0, 0.3, {255, 128, 128, 128}),
      Line(-0.9, -0.5, 0, 1, 0.3, {255, 128, 128, 128}),
      Line(0.9, -0.5, 0, 1, 0.3, {255, 128, 128, 128})},
     {128, 0, 0, 0}},
    {37, Body::Own,
     {FilledRect(-0.9, -0.5, 1.4, 0.8, {255, 0, 0, 0}),
      FilledRect(-0.5, -0.1, 1.4, 0.8, {255, 0, 0, 0}),
      Line(-0.9, -0.5, 1.4, 0, 0.3, {255, 128, 128, 128}),
      Line(-0.9, -0.5, 0, 0.8, 0.3, {255, 128, 128, 128}),
      Line(-0.5, -0.1, 1.4, 0, 0.3, {255, 128, 128, 128}),
      Line(-0.5, 0.7, 1.4, 0, 0.3, {255, 128, 128, 128}),
      Line(-0.5, -0.1, 0, 0.8, 0.3, {255, 128, 128, 128}),
      Line(0.9, -0.1, 0, 0.8, 0.3, {255, 128, 128, 128})},
     {128, 0, 0, 0}},
    {38, Body::Own,
     {FilledRect(-0.9, -0.5, 1.8, 1, {255, 0, 0, 0}),
      Line(-0.9, -0.5, 1.8, 0, 0.3, {255, 128, 128, 128}),
      Line(-0.9, 0.5, 1.8, 0, 0.3, {255, 128, 128, 128}),
      Line(-0.9, -0.5, 0, 1, 0.3, {255, 128, 128, 128}),
      Line(0.9, -0.5, 0, 1, 0.3, {255, 128, 128, 128}),
      FilledEllipse(-0.5, -0.2, 0.4, 0.4),
      FilledEllipse(0.1, -0.2, 0.4, 0.4)},
     {128, 0, 0, 0}},
    {39, Body::Own,
     {FilledRect(-0.9, -0.5, 1.8, 1, {255, 0, 0, 0}),
      Line(-0.9, -0.5, 1.8, 0, 0.3, {255, 128, 128, 128}),
      Line(-0.9, 0.5, 1.8, 0, 0.3, {255, 128, 128, 128}),
      Line(-0.9, -0.5, 0, 1, 0.3, {255, 128, 128, 128}),
      Line(0.9, -0.5, 0, 1, 0.3, {255, 128, 128, 128}),
      FilledEllipse(-0.2, -0.2, 0.4, 0.4)},
     {128, 0, 0, 0}},
    {40, Body::Own,
     {FilledEllipse(-0.9, -0.9, 1.8, 1.8, {255, 64, 64, 64}),
      OutlineEllipse(-0.9, -0.9, 1.8, 1.8, 0.3, {128, 0, 0, 0}),
      Arc(-0.6, -0.3, 0.6, 0.6, 0.2, 180, 180, {255, 116, 116, 116}),
      Arc(0, -0.3, 0.5, 0.5, 0.2, 0, 180, {255, 116, 116, 116})},
     {128, 0, 0, 0}},
    {41, Body::Data,
     {Arc(0.1, -0.4, 0.3, 0.4, 0.2, -90, 240),
      Arc(0.1, 0, 0.3, 0.4, 0.2, -90, 240),
      Line(-0.4, -0.4, 0, 0.8, 0.2),
      Arc(-0.4, -0.4, 0.3, 0.8, 0.2, -90, 240)},
     {128, 0, 192, 0}},
    {42, Body::Data,
     {Line(-0.4, -0.4, 0, 0.8, 0.2),
      Arc(-0.4, -0.4, 0.3, 0.4, 0.2, -90, 240),
      Line(-0.4, 0, 0.3, 0.4, 0.2)},
     {128, 0, 192, 0}},
    {43, Body::Own,
     {FilledEllipse(-0.9, -0.9, 1.8, 1.8, {255, 96, 0, 0}),
      OutlineEllipse(-0.9, -0.9, 1.8, 1.8, 0.3, {255, 255, 128, 128}),
      Line(-0.3, -0.3, 0.3, 0.6, 0.2),
      Line(0.3, -0.3, -0.3, 0.6, 0.2)},
     {128, 255, 0, 0}},
    {44, Body::Gui, {Line(-0.35, -0.3, 0, 0.6, 0.2), Line(0.35, -0.3, 0, 0.6, 0.2)}, {128, 255, 255, 128}},
};

} // namespace

// The position is the glyph index, so names must stay in step with the row ids. The repeated
// "Poly" shifts what follows by one against the connection kinds: "Mono" is entry 7 here but kind
// 6. The declared size does not force a full list; a missing name would leave a null pointer for
// FindGlyphIndex to compare with.
constinit const char* const kGlyphNames[kGlyphNameCount] = {
    "", "String", "Float", "Int", "Midi", "Poly", "Poly", "Mono", "View", "Area", "Trigger", "Graph", "Code",
    "Mouse", "Colour", "Pen", "Boolean", "Bitmap", "Font", "StringFormat", "Pointer", "Template", "Bus", "Frame",
    "FloatArray", "IntArray", "PolyBoolean", "PolyInt", "Preset", "Mono4", "PointArray", "Rule", "MonoBoolean",
    "BitmapArray", "StringArray", "MonoInt", "Mem", "MemArray", "MemStereo", "MemMono", "Stream", "DataBase",
    "RecordSet", "Voices", "ColourMatrix"
};

std::span<const GlyphRow> GlyphRows()
{
    // The rows are compile-time constants with static lifetime, so the span stays valid and can be
    // read by the registry's constructor, which runs early in static initialisation.
    return kRows;
}

// Returns a view of the shared strokes, not a copy; BuildConnectorGlyphs makes separate shapes
// from it for each glyph.
std::span<const Stroke> BodyStrokes(Body body)
{
    // Without a default label, a compiler that warns about unhandled enumerators can point out a
    // new Body value that has no case here.
    switch (body) {
    case Body::Data:
        return kDataBody;
    case Body::Gui:
        return kGuiBody;
    case Body::Poly:
        return kPolyBody;
    case Body::Rule:
        return kRuleBody;
    case Body::ArrayLightGreen:
        return kArrayLightGreenBody;
    case Body::ArrayYellow:
        return kArrayYellowBody;
    case Body::Own:
        break;
    }
    // An empty span adds no shapes, so the drawing of an Own row starts with its own strokes,
    // which therefore include their background, as the filled rectangle of glyph 36 does.
    return {};
}

} // namespace korvane::glyphs
