#pragma once
// The geometry of the front-panel editing overlay that PanelEditLayer::DrawOverlay draws (PanelEditOverlay.cpp):
// the red marks at the panel's edge for items lying outside it, and the grip ticks in the middle of each edge.
// Rectangles and strokes are panel-local pixels; s is the zoom.
#include "platform/graphics/GraphicsTypes.h"

#include <vector>

namespace korvane {

struct OverlayStroke {
    graphics::PointF from;
    graphics::PointF to;
    friend bool operator==(const OverlayStroke&, const OverlayStroke&) = default;
};

// The marks for the item rectangle r outside the panel P (0, 0, width, height), 0.125s outside its edges: one
// stroke beside an item wholly left, right, above or below the panel, a corner mark of two strokes for an item
// beyond two edges; none for an item that reaches into the panel inset by s, or that straddles an edge.
std::vector<OverlayStroke> PanelMarginMarks(const graphics::RectF& r, const graphics::RectF& P, float s);
// The ticks across the edges of the panel frame F: four per edge at -3j, -j, j and 3j from its middle
// (j = 0.125s), each 0.25s long, in the order left, right, top, bottom.
std::vector<OverlayStroke> PanelEdgeGripTicks(const graphics::RectF& F, float s);

} // namespace korvane
