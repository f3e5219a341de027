#pragma once
// The trace of a signal drawn as lines between consecutive points. A point that is not finite (a value scaled by 0,
// the logarithm of 0) breaks the trace: no line goes to or from it, so no such coordinate reaches the graphics layer.
#include "platform/graphics/Graphics.h"

#include <span>

namespace korvane {

void DrawTraceLines(graphics::Graphics& graphics, const graphics::Pen& pen, std::span<const graphics::PointF> points);

} // namespace korvane
