#pragma once
// The labels of component drawings: the caption label above a block in the schematic and the value tag of the
// signal displays.
#include "platform/graphics/Graphics.h"

#include <cstdint>
#include <string>

namespace korvane {

// The colour every caption label is given.
inline constexpr graphics::ARGB kCaptionColour = 0x80FFFFFF;

// The text in Arial of the size (pixels) in a grey rounded box starting at (x, y); a text wider than the minimum
// width grows to both sides around the middle of that width. The colour takes no part in the drawing: callers
// pass kCaptionColour.
void DrawCaptionLabel(graphics::Graphics& graphics, graphics::ARGB colour, const std::string& text, float x, float y,
                      float size, std::int32_t minimumWidth);

// The value tag: a rounded box (x - 2s, y, 4s, s), red-tinted when highlighted, else white, with the text in black
// Arial of size s centred on x, laid out in that box when highlighted and over (x - 4s, y, 8s, s) otherwise. Leaves
// the graphics' text rendering anti-aliased.
void DrawValueLabel(graphics::Graphics& graphics, const std::string& text, float x, float y, float size,
                    bool highlighted);

} // namespace korvane
