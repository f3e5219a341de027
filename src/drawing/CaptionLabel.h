#pragma once
// The caption label that stands above a component's block in the schematic.
#include "platform/graphics/Graphics.h"

#include <cstdint>
#include <string>

namespace korvane {

// The text in Arial of the size (pixels) in a grey rounded box starting at (x, y); a text wider than the minimum
// width grows to both sides around the middle of that width. The colour takes no part in the drawing: callers
// pass 0x80FFFFFF.
void DrawCaptionLabel(graphics::Graphics& graphics, graphics::ARGB colour, const std::string& text, float x, float y,
                      float size, std::int32_t minimumWidth);

} // namespace korvane
