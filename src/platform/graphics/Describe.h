#pragma once
// Text forms of numbers, colours and points for the recording graphics (GraphicsRecorder) and the objects'
// Describe operations: numbers as the shortest "%g" form, colours as 0xAARRGGBB.
#include "platform/graphics/GraphicsTypes.h"

#include <string>

namespace korvane::graphics {

std::string DescribeNumber(double value);
std::string DescribeColour(ARGB colour);
std::string DescribePoint(PointF p);
std::string DescribeRect(const RectF& r);
// The text in double quotes, with quotes, backslashes and control characters escaped.
std::string DescribeText(const std::string& text);

} // namespace korvane::graphics
