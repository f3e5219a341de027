#pragma once
// The 44 connector glyphs as constant data: name, body, symbol strokes and link colour. BuildConnectorGlyphs
// turns each row into a ConnectorGlyph with its drawing elements. Constant-initialised, so it can be read while
// static initialisation is still running.
#include <initializer_list>
#include <span>

namespace korvane::glyphs {

struct Argb {
    int a = 255;
    int r = 255;
    int g = 255;
    int b = 255;
};

inline constexpr Argb kWhite{255, 255, 255, 255};

// The shared bodies; Own means the row lists its body shapes first among its strokes.
enum class Body { Data, Gui, Poly, Rule, ArrayLightGreen, ArrayYellow, Own };

enum class StrokeKind { FilledEllipse, FilledRect, OutlineEllipse, Line, Arc };

// One element of a glyph, in grid units around the connector's centre. Lines run from (x, y) by (w, h); arcs and
// ellipses use (x, y, w, h) as their box; arcs sweep from start over sweep degrees.
struct Stroke {
    StrokeKind kind = StrokeKind::Line;
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
    float width = 0;
    float start = 0;
    float sweep = 0;
    Argb colour = kWhite;
};

constexpr Stroke Line(float x, float y, float dx, float dy, float width, Argb colour = kWhite)
{
    return {StrokeKind::Line, x, y, dx, dy, width, 0, 0, colour};
}
constexpr Stroke Arc(float x, float y, float w, float h, float width, float start, float sweep, Argb colour = kWhite)
{
    return {StrokeKind::Arc, x, y, w, h, width, start, sweep, colour};
}
constexpr Stroke FilledEllipse(float x, float y, float w, float h, Argb colour = kWhite)
{
    return {StrokeKind::FilledEllipse, x, y, w, h, 0, 0, 0, colour};
}
constexpr Stroke FilledRect(float x, float y, float w, float h, Argb colour = kWhite)
{
    return {StrokeKind::FilledRect, x, y, w, h, 0, 0, 0, colour};
}
constexpr Stroke OutlineEllipse(float x, float y, float w, float h, float width, Argb colour)
{
    return {StrokeKind::OutlineEllipse, x, y, w, h, width, 0, 0, colour};
}

struct GlyphRow {
    int id;
    Body body;
    std::initializer_list<Stroke> strokes;
    Argb linkColour;
};

// Rows for glyphs 1 to 44, in id order.
std::span<const GlyphRow> GlyphRows();

// The shapes of a shared body, drawn before the row's own strokes.
std::span<const Stroke> BodyStrokes(Body body);

// The glyph names: index 0 is the empty string, then one name per glyph id; glyphs 5 and 6 are both "Poly".
inline constexpr int kGlyphNameCount = 45;
extern const char* const kGlyphNames[kGlyphNameCount];

} // namespace korvane::glyphs
