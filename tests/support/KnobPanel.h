#pragma once
// The knob example: a red line from the panel's centre, rotated by the value of a Y Drag Accumulate (10 degrees
// per grid unit of vertical motion, from 0 to 1500) with "Hide Cursor" on; a drag anywhere on the panel turns it,
// and every change asks for a redraw of the panel.
//   Module GUI -> Redraw -> Translate (5, 4) -> Rotate (angle) -> Line (0, 0, 3, 0), 0.4 grid units wide
//   Module GUI -> View Area -> Mouse Area -> Y Drag Accumulate: "Current Value" -> angle, "After Change" -> Redraw
// The panel is 10 x 8 grid units (module 14 x 10 at (5, 6), Module GUI at (1, 1)).
#include "support/PanelFixture.h"

namespace korvane::test {

struct KnobPanel {
    CInstCustom* accumulator;
    CInstCustom* rotate;
};

KnobPanel BuildKnob(PanelSchematic& panel);

constexpr float kKnobScale = 10.0f;
constexpr float kKnobMax = 1500.0f;
constexpr std::uint32_t kKnobColour = 0xFFFF0000;

} // namespace korvane::test
