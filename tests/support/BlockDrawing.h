#pragma once
// A component's block as the schematic draws it, recorded, and its screen rectangle.
#include "model/CInstCustom.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/GraphicsRecorder.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace korvane::test {

// Every call drawn for the component's block at the zoom.
inline std::vector<std::string> DrawnBlock(CInstCustom& component, float zoom)
{
    graphics::GraphicsRecorder recorder;
    graphics::Graphics graphics(recorder);
    component.Draw(&graphics, zoom, nullptr, nullptr);
    return recorder.Lines();
}

// Left, top, width and height of the component's block at the zoom.
inline std::array<int, 4> BlockScreenRect(CInstCustom& component, float zoom)
{
    std::array<int, 4> rect{};
    component.GetScreenRect(rect[0], rect[1], rect[2], rect[3], zoom);
    return rect;
}

inline int CountContaining(const std::vector<std::string>& lines, const std::string& text)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

} // namespace korvane::test
