#pragma once
// The knob example: a pointer drawn from the panel's centre, rotated by the value of a Y Drag Accumulate (10
// degrees per grid unit of vertical motion, from 0 to 1500) with "Hide Cursor" on; a drag anywhere on the panel
// turns it, and every change asks for a redraw of the panel.
//   Module GUI -> Redraw -> Translate (5, 4) -> Rotate (angle) -> pointer
//   Module GUI -> View Area -> Mouse Area -> Y Drag Accumulate: "Current Value" -> angle, "After Change" -> Redraw
// The panel is 10 x 8 grid units (module 14 x 10 at (5, 6), Module GUI at (1, 1)).
#include "support/PanelFixture.h"

namespace korvane::test {

struct KnobPanel {
    CInstCustom* accumulator;
    CInstCustom* rotate;
};

// Builds the knob in the panel schematic; the pointer is a View component whose View input the Rotate feeds.
KnobPanel BuildKnob(PanelSchematic& panel, CInstCustom& pointer);

constexpr float kKnobScale = 10.0f;
constexpr float kKnobMax = 1500.0f;

} // namespace korvane::test
