#pragma once
// Texts shortened with "..." to fit a room, by measuring them on the graphics that draws them.
#include "platform/graphics/Graphics.h"

#include <string>

namespace korvane {

// The width of the text laid out in one line of the height.
float TextWidth(graphics::Graphics& graphics, const std::string& text, const graphics::Font& font,
                const graphics::StringFormat& format, float height);

// The text as it fits the room: whole, else the longest prefix that fits with "..." behind it.
std::string FitText(graphics::Graphics& graphics, const std::string& text, const graphics::Font& font,
                    const graphics::StringFormat& format, float room, float height);

} // namespace korvane
