#pragma once
// Rounded rectangles as every component drawing makes them: one figure of four quarter arcs of diameter d in the
// corners, joined by straight lines, starting at the top-left arc. A 10 x 10 box with d = 10 is a circle.
#include "platform/graphics/Graphics.h"

namespace korvane {

// The rounded rectangle's figure.
graphics::GraphicsPath RoundRectPath(float x, float y, float width, float height, float diameter);
// A label tab: square on the left, a half circle of the box's height on the right.
graphics::GraphicsPath LabelTabPath(float x, float y, float width, float height);

// The outline of the rounded rectangle with the pen.
void DrawRoundRect(graphics::Graphics& graphics, const graphics::Pen* pen, float x, float y, float width,
                   float height, float diameter);
// The rounded rectangle filled with the brush.
void FillRoundRect(graphics::Graphics& graphics, const graphics::Brush* brush, float x, float y, float width,
                   float height, float diameter);
// The same, filled with a solid brush of the colour made for the call.
void FillRoundRectColour(graphics::Graphics& graphics, graphics::ARGB colour, float x, float y, float width,
                         float height, float diameter);

} // namespace korvane
