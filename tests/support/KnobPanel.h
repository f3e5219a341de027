#pragma once
// The knob example: a dark round body (kKnobBody) inside the light ring of its scale (kKnobRing), and on them a red
// line from the panel's centre, rotated by the value of a Y Drag Accumulate (10 degrees per grid unit of vertical
// motion, from 0 to 1500) with "Hide Cursor" on; a drag anywhere on the panel turns it, and every change asks for a
// redraw of the panel.
//   Module GUI -> Filled Ellipse (body), Ellipse (ring, 0.2 grid units wide), drawn before the line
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
// Areas in grid units: the body a circle of radius 3 about the centre (5, 4), the ring one of radius 3.5.
constexpr const char* kKnobBody = "2,1,6,6";
constexpr const char* kKnobRing = "1.5,0.5,7,7";

} // namespace korvane::test
