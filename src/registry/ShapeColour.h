#pragma once
// The four-float value the block builders pass around: either a colour (A, R, G, B, each 0 to 255) or the box of a
// text item (x, y, width, height, in grid units). It is never stored: elements keep integer colours and doubles.

namespace korvane {

struct ShapeColour {
    float a = 0;
    float r = 0;
    float g = 0;
    float b = 0;

    // The same four values read as a box.
    constexpr float X() const { return a; }
    constexpr float Y() const { return r; }
    constexpr float Width() const { return g; }
    constexpr float Height() const { return b; }

    friend constexpr bool operator==(const ShapeColour&, const ShapeColour&) = default;
};

constexpr ShapeColour ShapeBox(float x, float y, float width, float height) { return {x, y, width, height}; }

// The colours of the standard block looks.
namespace palette {
inline constexpr ShapeColour White{255, 255, 255, 255};
inline constexpr ShapeColour Black{255, 0, 0, 0};
inline constexpr ShapeColour BodyGrey{255, 96, 96, 96};
inline constexpr ShapeColour LabelGrey{255, 128, 128, 128};
inline constexpr ShapeColour Green{255, 0, 96, 0};
inline constexpr ShapeColour Olive{255, 96, 96, 0};
inline constexpr ShapeColour DarkRed{255, 96, 0, 0};
inline constexpr ShapeColour Slate{255, 64, 64, 128};
inline constexpr ShapeColour DarkGrey{255, 64, 64, 64};
inline constexpr ShapeColour Transparent{0, 0, 0, 0};
// Colours of some hand-drawn blocks.
inline constexpr ShapeColour Blue{255, 0, 0, 255};
inline constexpr ShapeColour Navy{255, 0, 0, 32};
inline constexpr ShapeColour RuleBrown{255, 64, 0, 0};
} // namespace palette

} // namespace korvane
